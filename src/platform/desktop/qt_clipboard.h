/*
 * Declares the Clipboard over Qt's application clipboard; a picture file set with SetPictureFile
 * is served only on request and deleted once the clipboard lets it go.
 */
#pragma once
// The system clipboard of the running application.

#include "platform/desktop/clipboard.h"

namespace trinkora::desktop {

class QtClipboard final : public Clipboard {
 public:
  QImage Image() const override;
  void SetImage(const QImage& image) override;
  void SetPictureFile(const QString& png, std::vector<PictureFileFormat> others = {}) override;
  bool SavePictureFile(const QString& path) const override;
  QString Text() const override;
  void SetText(const QString& text) override;
};

}  // namespace trinkora::desktop
