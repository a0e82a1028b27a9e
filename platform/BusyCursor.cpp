/*
 * Holders share one count: the installed indicator hears true when the count leaves zero and false
 * when it returns there.
 */
#include "platform/BusyCursor.h"

namespace ov {
namespace {
int holders = 0;
BusyIndicator indicator = nullptr;
}  // namespace

BusyCursor::BusyCursor() {
  if (holders++ == 0 && indicator) indicator(true);
}

BusyCursor::~BusyCursor() {
  if (--holders == 0 && indicator) indicator(false);
}

bool BusyCursor::active() { return holders > 0; }

void setBusyIndicator(BusyIndicator busyIndicator) { indicator = busyIndicator; }

}  // namespace ov
