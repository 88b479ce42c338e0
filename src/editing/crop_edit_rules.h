#pragma once
// The size and mapping rules of the crop and edit dialog, without widgets or files, so each
// can be checked against a table.

#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace trinkora {

// The display copy's size: the picture scaled (down or up) to fit the picture area, by the
// larger of the two ratios. Empty for an empty picture or area.
QSize CropDisplaySize(QSize picture, QSize area);

// A rubber band rectangle in picture-area pixels, left <= right, top <= bottom.
struct CropBox {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// Maps the box from the display copy to the picture and limits it to the picture. A box that
// keeps no pixel of the picture gives nullopt (the command is refused, the picture kept).
std::optional<QRect> MapCropBox(const CropBox& box, QSize display, QSize picture);

// Add Border: the new canvas (1.25 times each side) and where the picture sits on it.
struct BorderCanvas {
  QSize size;
  int x = 0, y = 0;
};
BorderCanvas AddBorderCanvas(QSize picture);

// OK in slice mode: the slice picture's size (widened to 600 pixels, proportions kept) and the
// thumbnail: the picture scaled into a side x side black square at (x, y).
struct SliceOkSizes {
  QSize written;
  QSize thumbPicture;
  int thumbX = 0, thumbY = 0;
};
SliceOkSizes SliceOkSizesFor(QSize picture, int thumbSide);

// Save in photo mode: at most 800 pixels wide, proportions kept.
QSize PhotoSaveSize(QSize picture);

// The thumbnail written beside a slice picture: ".../Picture12.png" gives
// ".../ThumbPic12.jpg". A name that is not Picture<n>.png gives ThumbPic0.jpg.
QString ThumbPathFor(const QString& picturePath);

// The caption while a band is dragged ("Rectangle Size: 120 x 80   Ratio:  1.5"); nullopt for
// a band without height, where the caption stays as it was.
std::optional<QString> BandCaption(float width, float height);

}  // namespace trinkora
