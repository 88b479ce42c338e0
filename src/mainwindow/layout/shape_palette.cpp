/*
 * Places the icon pairs in a grid filled column by column, 29 design pixels apart at the icons'
 * display scale, and fits the panel's height to the grid. Arrange stores the icons and the scale,
 * and SetColumns switches between one and two columns. Both end in Place, which moves every icon
 * and then sets the height from HeightFor.
 */
#include "mainwindow/layout/shape_palette.h"

#include "common/rounding.h"

#include <algorithm>

namespace trinkora {

namespace {

// Designed at 96 dots per inch: icons 29 apart, 2.5 from the left and 4 from the top.
constexpr double kPitch = 29, kLeft = 2.5, kTop = 4;

}  // namespace

ShapePalette::ShapePalette(QWidget* parent) : QWidget(parent) {}

void ShapePalette::Arrange(std::vector<IconPair*> pairs, double scale) {
  pairs_ = std::move(pairs);
  scale_ = scale;
  Place();
}

void ShapePalette::SetColumns(int columns) {
  const int clamped = std::clamp(columns, 1, 2);
  if (clamped == columns_) return;
  // The one-column width is read before columns_ changes, because OneColumnWidth subtracts the
  // extra column only while two show. At scale 1, a panel 30 wide becomes 30 + 29 = 59 wide for
  // two columns.
  const int oneColumn = OneColumnWidth();
  columns_ = clamped;
  resize(oneColumn + (columns_ - 1) * ExtraColumnWidth(), height());
  Place();
}

int ShapePalette::ExtraColumnWidth() const { return RoundToInt(kPitch * scale_); }

int ShapePalette::HeightFor(int columns) const {
  const int count = static_cast<int>(pairs_.size());
  // Rows round up: eight icons in two columns make 4 rows, so at scale 1 the height is 4 + 29 * 4
  // = 120.
  const int rows = (count + std::max(1, columns) - 1) / std::max(1, columns);
  return RoundToInt((kTop + kPitch * rows) * scale_);
}

void ShapePalette::Place() {
  const int rows = (static_cast<int>(pairs_.size()) + columns_ - 1) / columns_;
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    // Column by column: with eight icons in two columns (4 rows), icon 5 goes to column 5 / 4 = 1
    // and row 5 % 4 = 1.
    const int column = static_cast<int>(i) / std::max(1, rows);
    const int row = static_cast<int>(i) % std::max(1, rows);
    pairs_[i]->move(RoundToInt((kLeft + kPitch * column) * scale_),
                    RoundToInt((kTop + kPitch * row) * scale_));
  }
  resize(width(), HeightFor(columns_));
}

}  // namespace trinkora
