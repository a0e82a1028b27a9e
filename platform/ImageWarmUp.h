#pragma once
// The first picture a program loads pays for finding the toolkit's image
// format plugins and for starting the PNG decoder, about a millisecond. The
// frame's first pictures (the tool bar's) come soon after the application
// object exists: WarmUpImageDecoder pays that meanwhile, as the work of a
// StartUpThread made once the application object exists.
namespace ov {

void WarmUpImageDecoder();

}  // namespace ov
