#pragma once
// ThgResourceGauge: a bar showing a memory figure of the machine as a
// percentage, refreshed by its own timer.
#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>

class QTimer;

namespace ov {

class ThgResourceGauge : public QWidget {
  Q_OBJECT

 public:
  // mtGDI shows the share of memory in use; mtSystem and mtUser the share
  // still available.
  enum TMonitorType { mtGDI, mtSystem, mtUser };
  Q_ENUM(TMonitorType)

  static constexpr int kTimerInterval = 1000;

  explicit ThgResourceGauge(QWidget* parent = nullptr);

  uint16_t Interval() const { return interval_; }
  // A new value becomes the timer's period; 0 stops the refresh.
  void setInterval(uint16_t interval);
  TMonitorType Monitor() const { return monitor_; }
  void setMonitor(TMonitorType monitor) { monitor_ = monitor; }
  int Progress() const { return progress_; }
  // Kept within 0 to 100.
  void setProgress(int percent);
  bool TimerRunning() const;

  // The memory status file ("/proc/meminfo" unless set otherwise).
  void setMemInfoFile(const QString& path) { memInfoFile_ = path; }

  // One refresh: reads the memory status and shows the monitored figure.
  void Tick();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  uint16_t interval_ = 0;
  TMonitorType monitor_ = mtGDI;
  int progress_ = 0;
  QString memInfoFile_;
  QTimer* timer_;
};

}  // namespace ov
