#pragma once
// The two blocks drawn on pieces before the page layout: the title block (a snapshot of the
// 3D model with the title above and the author below it, in the top left quadrant) and the
// QR block (the program's stored QR picture, in the bottom right quadrant).
// Size codes: 1 Standard, 2 Medium, 3 Large.

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace trinkora::imaging {
class KitImage;
}

namespace trinkora::sheets {

// Measures text with the image's current font; the title block's shrink loop asks it.
using TextMeasurer = std::function<QSize(const imaging::KitImage&, const QString&)>;
// Writes a snapshot of the 3D model on white as a BMP file; false when none was written.
using SnapshotWriter = std::function<bool(const QString& bmpFile)>;

struct TitleBlockInput {
  QString title;           // OrnamentTitle
  QString author;          // OrnamentAuthor
  QString snapshotFile;    // the temporary Pic3D.bmp, removed before the block returns
  QString publishPrefix;   // when set, the trimmed snapshot is also saved as prefix + "O.png"
  SnapshotWriter snapshot;
  TextMeasurer measure;    // empty: the image's own MeasureText
};

// Every blank as the letter i, so that blanks measure with a letter's width.
QString NoSpace(const QString& text);

void AddTitleBlock(imaging::KitImage& image, int code, const TitleBlockInput& input);

// How the title block sets the title in the white square above the snapshot: its pixel size
// and its lines, one or two, each with a blank before and after its words. A title shrinks,
// and breaks onto a second line, until it fits; it is cut short with an ellipsis only where
// it would otherwise be smaller than can be read on the printed sheet (about 6 points).
struct TitleLines {
  int size = 0;
  QStringList lines;
};
TitleLines FitTitleLines(imaging::KitImage& image, int code, const TitleBlockInput& input);
// How the author line ("by", two blanks, the author) is set in the white square below the
// snapshot: it starts at four fifths of the title's base size and then fits as the title does.
TitleLines FitAuthorLines(imaging::KitImage& image, int code, const TitleBlockInput& input);
// qrPicture is the stored QR picture (resources/qr_block.png).
void AddQRBlock(imaging::KitImage& image, int code, const QImage& qrPicture);

// The stored QR picture, from the program's resources.
QImage QRPicture();

}  // namespace trinkora::sheets
