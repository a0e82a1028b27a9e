#pragma once
// The explorer's images, drawn in code at 16 (small) or 32 (large) pixels,
// in the order the tree and the list use them by index.
#include <QPixmap>

#include <vector>

namespace ov {

enum ExplorerImage {
  kClosedFolderImage = 0,
  kOpenFolderImage = 1,
  kClosedEnvelopeImage = 2,
  kOpenEnvelopeImage = 3,
  kPageImage = 4,
  kPaperClipImage = 5,
};

std::vector<QPixmap> ExplorerImages(int size);

}  // namespace ov
