#include "platform/desktop/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace trinkora::desktop {

QImage QtClipboard::Image() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasImage()) return {};
  return qvariant_cast<QImage>(data->imageData());
}

void QtClipboard::SetImage(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }

QString QtClipboard::Text() const { return QGuiApplication::clipboard()->text(); }

void QtClipboard::SetText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

}  // namespace trinkora::desktop
