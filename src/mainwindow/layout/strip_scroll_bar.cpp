#include "mainwindow/layout/strip_scroll_bar.h"

#include <QSignalBlocker>

#include <algorithm>

namespace trinkora {

StripScrollBar::StripScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

void StripScrollBar::SetStripRange(int minimum, int maximum, int largeChange) {
  const int before = StripValue();
  const int kept = std::clamp(before, std::min(minimum, maximum), std::max(minimum, maximum));
  {
    // Qt's value changes sign with the range; only a change of the strip's value is reported.
    const QSignalBlocker quiet(this);
    sign_ = maximum < minimum ? -1 : 1;
    setRange(sign_ * minimum, sign_ * maximum);
    setValue(sign_ * kept);
  }
  setPageStep(std::max(1, largeChange));
  if (kept != before) Q_EMIT valueChanged(value());
}

void StripScrollBar::SetStripValue(int value) { setValue(sign_ * value); }

}  // namespace trinkora
