#pragma once
// Where the reader's start-up spends its time. With the environment variable
// OVQWK_STARTUP_TRACE set, each step writes one line to the standard error,
// "ovqwk32-startup <step> <ns>", the time on the machine's monotonic clock,
// which a process that started the reader can compare with its own. Without
// it every call returns at once. The benchmark reads these lines.
class QWidget;

namespace ov {

bool StartupTraceOn();
void TraceStartup(const char* step);
// Traces the step when the widget is first painted.
void TraceFirstPaint(QWidget* widget, const char* step);

}  // namespace ov
