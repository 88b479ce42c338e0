#pragma once
// The thumbnail strip's scroll bar. The strip's value is the left edge of the sliding panel:
// it starts at the strip's minimum (18, the first thumbnail just right of the left end block)
// at the bar's left end and runs to the maximum at its right end. With more thumbnails than
// fit, that maximum is the smaller number. A Qt range must ascend, and a reversed range
// merely shown inverted leaves Qt's arrows, trough clicks and wheel stepping against the
// picture (the right arrow brought back the first thumbnails). So a reversed range is held
// negated: Qt's own value then grows from left to right like the strip's position along it,
// every way of moving the bar moves the thumbnails the same way, and the strip reads and sets
// its value through StripValue and SetStripValue. valueChanged reports every change of the
// strip's value, a change of range that moves it included.

#include <QScrollBar>

namespace trinkora {

class StripScrollBar final : public QScrollBar {
  Q_OBJECT
 public:
  explicit StripScrollBar(QWidget* parent = nullptr);

  // minimum at the bar's left end, maximum at its right end, in either order; a page step
  // below 1 becomes 1. The strip's value is kept, clamped to the new range.
  void SetStripRange(int minimum, int maximum, int largeChange);
  int StripMinimum() const { return sign_ * minimum(); }
  int StripMaximum() const { return sign_ * maximum(); }
  int StripValue() const { return sign_ * value(); }
  // Clamped to the range, as QScrollBar::setValue does.
  void SetStripValue(int value);
  // The range runs from a larger minimum down to a smaller maximum.
  bool Reversed() const { return sign_ < 0; }

 private:
  int sign_ = 1;  // Qt's value is sign_ times the strip's
};

}  // namespace trinkora
