#pragma once
// The system clipboard: pictures and text. The real one is QtClipboard (qt_clipboard.h).

#include <QImage>
#include <QString>

namespace trinkora::desktop {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual QImage Image() const = 0;  // null when the clipboard holds no picture
  virtual void SetImage(const QImage& image) = 0;
  virtual QString Text() const = 0;
  virtual void SetText(const QString& text) = 0;
};

}  // namespace trinkora::desktop
