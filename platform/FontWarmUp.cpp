#include "platform/FontWarmUp.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>

#include <system_error>

namespace ov {
namespace {

FontWarmUp* running = nullptr;  // made, waited for and ended on the GUI thread

void LoadFonts() {
  (void)QFontDatabase::families();
  // The default font is a family name that fontconfig resolves by sorting
  // every font: the sorted list is kept for all threads, so the GUI thread
  // finds it done.
  (void)QFontMetrics(QGuiApplication::font()).height();
}

}  // namespace

FontWarmUp::FontWarmUp() {
  try {
    loaded_ = std::async(std::launch::async, LoadFonts);
  } catch (const std::system_error&) {
    return;
  }
  running = this;
}

FontWarmUp::~FontWarmUp() {
  if (running == this) running = nullptr;
  wait();
}

void FontWarmUp::wait() const {
  if (loaded_.valid()) loaded_.wait();
}

void WaitForFontConfiguration() {
  if (running) running->wait();
}

}  // namespace ov
