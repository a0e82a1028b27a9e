#pragma once
// TResolutionFix records, on a form, the screen resolution (pixels per
// inch) at which the form was laid out. Nothing reads it at run time: Qt
// lays forms out for the screen itself.
#include <QObject>

namespace ov {

class TResolutionFix : public QObject {
  Q_OBJECT
  Q_PROPERTY(int DesignRes READ DesignRes WRITE setDesignRes)

 public:
  static constexpr int kDefaultDesignRes = 120;

  explicit TResolutionFix(QObject* parent = nullptr, int designRes = kDefaultDesignRes)
      : QObject(parent), designRes_(designRes) {
    setObjectName("ResolutionFix1");
  }

  int DesignRes() const { return designRes_; }
  void setDesignRes(int resolution) { designRes_ = resolution; }

 private:
  int designRes_;
};

}  // namespace ov
