#pragma once
// Window updates locked for a scope: what is built or changed inside it is
// drawn once, when the scope ends.
#include <QWidget>

namespace ov {

class UpdatesLocked {
 public:
  explicit UpdatesLocked(QWidget* window) : window_(window) { window_->setUpdatesEnabled(false); }
  ~UpdatesLocked() { window_->setUpdatesEnabled(true); }
  UpdatesLocked(const UpdatesLocked&) = delete;
  UpdatesLocked& operator=(const UpdatesLocked&) = delete;

 private:
  QWidget* window_;
};

}  // namespace ov
