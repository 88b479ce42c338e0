#include "platform/desktop/qt_clipboard.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

namespace trinkora::desktop {

namespace {

// A PNG file's picture on the clipboard: its bytes read when another program asks for them,
// the other formats' bytes made from the file only then, and decoded only when this program
// pastes it. The toolkit's own picture format is not offered: with it the toolkit would offer
// every format it can write, each answered from the whole picture decoded (some 700 MB and
// more for a picture at the picture limits). The file goes with the data.
class PngFileData final : public QMimeData {
 public:
  PngFileData(QString path, std::vector<PictureFileFormat> others)
      : path_(std::move(path)), others_(std::move(others)) {}
  ~PngFileData() override { QFile::remove(path_); }
  PngFileData(const PngFileData&) = delete;
  PngFileData& operator=(const PngFileData&) = delete;

  QStringList formats() const override {
    QStringList types{QStringLiteral("image/png")};
    for (const PictureFileFormat& format : others_) types.append(format.mimeType);
    return types;
  }
  bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }
  QImage Picture() const { return QImage(path_, "PNG"); }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType) const override {
    if (mimeType == QLatin1String("image/png")) {
      QFile file(path_);
      if (!file.open(QIODevice::ReadOnly)) return {};
      return file.readAll();
    }
    for (const PictureFileFormat& format : others_) {
      if (format.mimeType != mimeType) continue;
      // Asked from the event loop, which must not see an exception: no bytes instead.
      try {
        return format.bytes(path_);
      } catch (...) {
        return {};
      }
    }
    return {};
  }

 private:
  QString path_;
  std::vector<PictureFileFormat> others_;
};

}  // namespace

QImage QtClipboard::Image() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return {};
  // Our own picture file, while this program holds the clipboard.
  if (const auto* file = dynamic_cast<const PngFileData*>(data)) return file->Picture();
  if (!data->hasImage()) return {};
  return qvariant_cast<QImage>(data->imageData());
}

void QtClipboard::SetImage(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }

void QtClipboard::SetPictureFile(const QString& png, std::vector<PictureFileFormat> others) {
  QGuiApplication::clipboard()->setMimeData(new PngFileData(png, std::move(others)));
}

QString QtClipboard::Text() const { return QGuiApplication::clipboard()->text(); }

void QtClipboard::SetText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

}  // namespace trinkora::desktop
