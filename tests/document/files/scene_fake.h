#pragma once
// Shared by the document tests: a file reader, and a 3D preview that keeps what a document load restores and a save reads (the faces' slices,
// the texture coordinates, the model's background) and can hand out a model snapshot.

#include "still_preview.h"
#include "test_home.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QStringList>

namespace trinkora::testing {

class FakeScene final : public StillPreview {
 public:
  void ShowSliceOnAllFaces(int slice) override {
    log << QStringLiteral("ShowSliceOnAllFaces %1").arg(slice);
    faces.assign(24, static_cast<std::int16_t>(slice));
  }
  void SetAllTextures(const QString& file, int slice) override {
    log << QStringLiteral("SetAllTextures %1").arg(slice);
    (void)file;
    faces.assign(24, static_cast<std::int16_t>(slice));
  }

  std::vector<std::int16_t> FaceSlices() const override { return faces; }
  void SetFaceTextures(const std::vector<std::int16_t>& f, const QString& folder) override {
    faces = f;
    textureFolder = folder;
  }
  std::vector<float> TexCoords() const override { return coords; }
  void SetTexCoords(const std::vector<float>& pairs) override { coords = pairs; }
  std::int32_t ModelBackColor() const override { return backColor; }
  void SetModelBackColor(std::int32_t color) override { backColor = color; }
  bool SaveModelSnapshot(const QString& bmpFile) override {
    ++snapshots;
    if (!hasView) return false;
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    return picture.save(bmpFile, "BMP");
  }

  std::vector<std::int16_t> faces = std::vector<std::int16_t>(24, 0);
  std::vector<float> coords = std::vector<float>(192, 0.5f);
  std::int32_t backColor = 0;
  bool hasView = true;
  int snapshots = 0;
  QString textureFolder;
  QStringList log;
};

}  // namespace trinkora::testing
