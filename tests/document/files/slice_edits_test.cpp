#include "document/slice_edits.h"

#include <gtest/gtest.h>

#include <QImage>

namespace trinkora {
namespace {

// What the slice commands do through the window is slice_commands_test.cpp's.
TEST(CellForClipboardTest, TheCutLinesEndBesideTheTopMiddle) {
  QImage cell(640, 320, QImage::Format_RGB32);
  cell.fill(Qt::white);
  const QImage out = CellForClipboard(cell, qRgb(255, 0, 0));
  ASSERT_EQ(out.size(), QSize(1280, 640));
  EXPECT_EQ(out.pixel(636, 1), qRgb(255, 0, 0));
  EXPECT_EQ(out.pixel(644, 1), qRgb(255, 0, 0));
  EXPECT_EQ(out.pixel(640, 1), qRgb(255, 255, 255));  // between the two tips
  EXPECT_EQ(out.pixel(1, 636), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace trinkora
