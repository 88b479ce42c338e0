#pragma once
// The system clipboard: pictures and text. The real one is QtClipboard (qt_clipboard.h).

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace trinkora::desktop {

// A format besides PNG in which the clipboard offers a picture file to other programs: its
// type ("image/jpeg") and what makes its bytes from the PNG file when one of them asks (empty
// when they cannot be made).
struct PictureFileFormat {
  QString mimeType;
  std::function<QByteArray(const QString& png)> bytes;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual QImage Image() const = 0;  // null when the clipboard holds no picture
  virtual void SetImage(const QImage& image) = 0;
  // The picture of a PNG file, which the clipboard takes over (and removes once it holds
  // another): the real clipboard hands the file's bytes on when asked, makes the bytes of the
  // other formats from the file only when asked for them, and decodes the file only for a
  // paste here, so a picture of any size is copied without being held decoded.
  virtual void SetPictureFile(const QString& png, std::vector<PictureFileFormat> others = {}) {
    (void)others;
    SetImage(QImage(png, "PNG"));
    QFile::remove(png);
  }
  // Writes the clipboard's picture into the file path without decoding it where the clipboard
  // offers it as a file's bytes (PNG, JPEG or BMP, as they came, whatever path's extension),
  // else as a PNG of its picture: a paste that keeps the picture reduced reads it from there,
  // never holding it whole. False when the clipboard holds no picture or the file cannot be
  // written.
  virtual bool SavePictureFile(const QString& path) const {
    const QImage picture = Image();
    return !picture.isNull() && picture.save(path, "PNG");
  }
  virtual QString Text() const = 0;
  virtual void SetText(const QString& text) = 0;
};

}  // namespace trinkora::desktop
