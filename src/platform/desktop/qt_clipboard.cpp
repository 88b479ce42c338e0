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
