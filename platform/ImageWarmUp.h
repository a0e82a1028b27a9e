#pragma once
// The first picture a program loads pays for finding the toolkit's image
// format plugins and for starting the PNG decoder, about a millisecond. The
// frame's first pictures (the tool bar's) come soon after the application
// object exists: ImageWarmUp pays that on a thread of its own meanwhile.
#include "platform/StartUpThread.h"

namespace ov {

class ImageWarmUp {
 public:
  // Starts the thread; the application object must exist.
  ImageWarmUp();
  // Waits for the thread: it must end before the application object does.
  ~ImageWarmUp();
  ImageWarmUp(const ImageWarmUp&) = delete;
  ImageWarmUp& operator=(const ImageWarmUp&) = delete;

 private:
  StartUpThread thread_;
};

}  // namespace ov
