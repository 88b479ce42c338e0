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
  bool CopyTo(const QString& path) const {
    if (path == path_) return true;
    QFile::remove(path);
    return QFile::copy(path_, path);
  }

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

bool QtClipboard::SavePictureFile(const QString& path) const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return false;
  // Our own picture file, while this program holds the clipboard: its bytes as they are.
  if (const auto* own = dynamic_cast<const PngFileData*>(data)) return own->CopyTo(path);
  // The encoded bytes the owner offers, as they came: a picture of any size is then read
  // reduced from the file, never decoded whole here.
  for (const char* type : {"image/png", "image/jpeg", "image/bmp"}) {
    const QString mime = QLatin1String(type);
    if (!data->hasFormat(mime)) continue;
    const QByteArray bytes = data->data(mime);
    if (bytes.isEmpty()) continue;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
  }
  const QImage picture = Image();
  return !picture.isNull() && picture.save(path, "PNG");
}

void QtClipboard::SetImage(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }

void QtClipboard::SetPictureFile(const QString& png, std::vector<PictureFileFormat> others) {
  QGuiApplication::clipboard()->setMimeData(new PngFileData(png, std::move(others)));
}

QString QtClipboard::Text() const { return QGuiApplication::clipboard()->text(); }

void QtClipboard::SetText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

}  // namespace trinkora::desktop
