#pragma once
// TSummery: what setup is about to do: where, which group, how much space
// it needs and how much the destination's file system has. Install stays
// off when the space is not there.
#include <cstdint>
#include <string>

#include "installer/WizardPage.h"

namespace ov {

// Bytes the user may still write on the file system that holds the path
// (or its nearest existing parent); -1 when unknown.
int64_t FreeSpaceFor(const std::string& path);

class TSummery : public TWizardPage {
  Q_OBJECT

 public:
  TSummery(SetupEngine& engine, QWidget* parent);

  QPushButton* InstallBtn;
};

}  // namespace ov
