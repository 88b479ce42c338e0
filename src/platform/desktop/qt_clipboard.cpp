#include "platform/desktop/qt_clipboard.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

namespace trinkora::desktop {

QImage QtClipboard::Image() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasImage()) return {};
  return qvariant_cast<QImage>(data->imageData());
}

bool QtClipboard::SavePictureFile(const QString& path) const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasImage()) return false;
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

namespace {

// A PNG file's picture on the clipboard: its bytes read when another program asks for them,
// decoded only when this one pastes it. The file goes with the data.
class PngFileData final : public QMimeData {
 public:
  explicit PngFileData(QString path) : path_(std::move(path)) {}
  ~PngFileData() override { QFile::remove(path_); }
  PngFileData(const PngFileData&) = delete;
  PngFileData& operator=(const PngFileData&) = delete;

  QStringList formats() const override {
    return {QStringLiteral("image/png"), QStringLiteral("application/x-qt-image")};
  }
  bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
    QFile file(path_);
    if (!hasFormat(mimeType) || !file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    if (mimeType == QLatin1String("image/png") && type.id() != QMetaType::QImage) return bytes;
    return QImage::fromData(bytes, "PNG");
  }

 private:
  QString path_;
};

}  // namespace

void QtClipboard::SetPictureFile(const QString& png) {
  QGuiApplication::clipboard()->setMimeData(new PngFileData(png));
}

QString QtClipboard::Text() const { return QGuiApplication::clipboard()->text(); }

void QtClipboard::SetText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

}  // namespace trinkora::desktop
