#pragma once
// The triangle-shape palette (SelectionShapeRaft): the eight shape icons down one column, or,
// in a window too low for that column, in two columns of four, so the palette stays clear of
// the thumbnail strip and its command bar. The layout chooses the columns
// (LayoutResult::ShapePaletteColumns) from the heights of both arrangements, which the palette
// gives whichever one shows.

#include "mainwindow/layout/icon_pair.h"

#include <QWidget>

#include <vector>

namespace trinkora {

class ShapePalette final : public QWidget {
  Q_OBJECT
 public:
  explicit ShapePalette(QWidget* parent = nullptr);

  // The icons it holds, placed at the icons' display scale in the columns chosen last.
  void Arrange(std::vector<IconPair*> pairs, double scale);
  // One or two columns; the panel takes the height they need, and the second column's width
  // beside its width for one.
  void SetColumns(int columns);
  int HeightFor(int columns) const;
  // The panel's width with the shapes in one column, whichever arrangement shows.
  int OneColumnWidth() const { return columns_ == 1 ? width() : width() - ExtraColumnWidth(); }
  int ExtraColumnWidth() const;

 private:
  void Place();

  std::vector<IconPair*> pairs_;
  double scale_ = 1;
  int columns_ = 1;
};

}  // namespace trinkora
