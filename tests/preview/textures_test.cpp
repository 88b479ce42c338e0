#include "preview/texture_files.h"
#include "preview_fakes.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QImage>

namespace trinkora::testing {
namespace {

// A 4 x 2 picture: the left half pure green, the right half red.
QString WritePicture(const QString& name, const char* format) {
  QImage image(4, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) image.setPixel(x, y, x < 2 ? 0xFF00FF00 : 0xFFFF0000);
  const QString path = TestPath(name);
  EXPECT_TRUE(image.save(path, format, 100));
  return path;
}

TEST(FaceTextures, TransparentModeTakesThePngTwinWithTheKey) {
  PreviewRig rig;
  rig.preview.SetTransparentMode(true);
  rig.slices.png = WritePicture(QStringLiteral("Texture1.png"), "PNG");
  const QString jpg = WritePicture(QStringLiteral("Texture1.jpg"), "JPG");
  ASSERT_TRUE(rig.preview.AssignFace(0, jpg, false));
  const auto& t = rig.preview.Model().FaceTexture[0];
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Pixels()[0], 0u);           // green: transparent
  EXPECT_EQ(t->Pixels()[3], 0xFFFF0000u);  // red stays
}

TEST(FaceTextures, MissingPngTwinFallsBackToThePlainFileWithoutKey) {
  PreviewRig rig;
  rig.preview.SetTransparentMode(true);
  rig.slices.png = TestPath(QStringLiteral("missing.png"));
  const QString plain = WritePicture(QStringLiteral("Texture1.bmp"), "BMP");
  ASSERT_TRUE(rig.preview.AssignFace(0, plain, false));
  const auto& t = rig.preview.Model().FaceTexture[0];
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Pixels()[0], 0xFF00FF00u);
}

TEST(FaceTextures, WithTransparencyOffThePlainFileIsUsed) {
  PreviewRig rig;
  rig.slices.png = WritePicture(QStringLiteral("Texture1.png"), "PNG");
  QImage blue(2, 2, QImage::Format_RGB32);
  blue.fill(0xFF0000FF);
  const QString plain = TestPath(QStringLiteral("Texture2.png"));
  blue.save(plain);
  ASSERT_TRUE(rig.preview.AssignFace(0, plain, false));
  const auto& t = rig.preview.Model().FaceTexture[0];
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Pixels()[0], 0xFF0000FFu);
}

TEST(FaceTextures, SetAllTexturesSharesOneTextureAndTheCurrentSlice) {
  PreviewRig rig;
  rig.slices.current = 4;
  const QString file = WritePicture(QStringLiteral("Texture4.png"), "PNG");
  rig.preview.SetAllTextures(file, 9);
  for (int k = 0; k < 24; ++k) {
    EXPECT_EQ(rig.preview.Model().FaceTexture[k], rig.preview.Model().FaceTexture[0]);
    EXPECT_EQ(rig.preview.Model().TextureInfo[k], 4);
  }
  EXPECT_TRUE(rig.preview.Model().FaceTexture[0]);
  EXPECT_FALSE(rig.preview.Model().FaceTexture[24]);
  // A file that cannot be read changes nothing.
  auto before = rig.preview.Model().FaceTexture[0];
  rig.slices.current = 5;
  WriteFile(TestPath(QStringLiteral("broken.jpg")), "not a picture");
  rig.preview.SetAllTextures(TestPath(QStringLiteral("broken.jpg")), 5);
  rig.preview.SetAllTextures(TestPath(QStringLiteral("none.jpg")), 5);
  EXPECT_EQ(rig.preview.Model().FaceTexture[3], before);
  EXPECT_EQ(rig.preview.Model().TextureInfo[3], 4);
}

// The editor's turned picture goes onto the faces that show its slice, and only those; a
// large photo is halved for them, keeping its colours.
TEST(FaceTextures, SliceTextureReachesOnlyTheFacesOfItsSlice) {
  PreviewRig rig;
  OrnamentPreview& services = rig.preview;
  std::vector<std::int16_t> faces(24);
  for (std::size_t k = 0; k < faces.size(); ++k) faces[k] = static_cast<std::int16_t>(k % 3 == 0 ? 2 : 1);
  services.SetFaceTextures(faces, TestPath(QStringLiteral("no-textures")));
  const auto other = rig.preview.Model().FaceTexture[1];
  QImage picture(5000, 10, QImage::Format_RGB32);
  picture.fill(qRgb(200, 100, 50));
  services.SetSliceTexture(picture, 2, false);
  ASSERT_TRUE(rig.preview.Model().FaceTexture[0]);
  EXPECT_EQ(rig.preview.Model().FaceTexture[3], rig.preview.Model().FaceTexture[0]);
  EXPECT_EQ(rig.preview.Model().FaceTexture[1], other);
  EXPECT_EQ(rig.preview.Model().FaceTexture[0]->Width(), kFaceTextureSide);  // at most the texture size
  EXPECT_EQ(rig.preview.Model().FaceTexture[0]->LevelAt(0).pixels[7] | 0xFF000000u, qRgb(200, 100, 50));
}

// A picture a little too wide is halved once, in several bands on the worker threads: every
// texel is the rounded mean of its 2 x 2 block, in every band, and the odd last column goes.
TEST(FaceTextures, HalvingAveragesEveryTwoByTwoBlockInEveryBand) {
  QImage picture(2049, 601, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y, qRgb((x * 7 + y * 3) & 0xFF, (x ^ y) & 0xFF, (y * 5 + x) & 0xFF));
  const auto texture = OpaqueFaceTexture(picture);
  ASSERT_TRUE(texture);
  ASSERT_EQ(texture->Width(), 1024);
  ASSERT_EQ(texture->Height(), 300);  // 300 rows of 1024: more than one band
  const auto& texels = texture->LevelAt(0).pixels;
  auto mean = [&](int x, int y, int shift) {
    int sum = 2;
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) sum += (picture.pixel(2 * x + dx, 2 * y + dy) >> shift) & 0xFF;
    return sum / 4;
  };
  int wrong = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 1024; ++x) {
      const std::uint32_t t = texels[static_cast<std::size_t>(y) * 1024 + static_cast<std::size_t>(x)];
      for (int shift : {0, 8, 16})
        if (static_cast<int>((t >> shift) & 0xFF) != mean(x, y, shift)) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

// A texture made ahead for a picture is taken only for that very picture, opaque, and once;
// otherwise the faces get a texture made from what they are handed.
TEST(FaceTextures, AnOfferedTextureServesOnlyItsOwnPictureOnce) {
  PreviewRig rig;
  OrnamentPreview& services = rig.preview;
  services.ShowSliceOnAllFaces(1);
  QImage picture(64, 32, QImage::Format_RGB32);
  picture.fill(qRgb(0, 200, 0));
  QImage lookalike = picture.copy();  // the same pixels, another picture
  const auto offered = OpaqueFaceTexture(picture);
  struct Case {
    const char* what;
    QImage handed;
    bool transparent;
    bool takesOffer;
  } cases[] = {{"the same picture", picture, false, true},
               {"a copy of it", lookalike, false, false},
               {"in transparent mode", picture, true, false}};
  for (const Case& c : cases) {
    services.OfferFaceTexture(picture, offered);
    services.SetSliceTexture(c.handed, 1, c.transparent);
    ASSERT_TRUE(rig.preview.Model().FaceTexture[0]) << c.what;
    EXPECT_EQ(rig.preview.Model().FaceTexture[0] == offered, c.takesOffer) << c.what;
    EXPECT_EQ(rig.preview.Model().FaceTexture[0]->Width(), 64) << c.what;
    // The offer is gone either way: the next texture is made afresh.
    services.SetSliceTexture(picture, 1, false);
    EXPECT_NE(rig.preview.Model().FaceTexture[0], offered) << c.what;
  }
}

// A width x height picture, its left half red and its right half blue.
QImage RedBlue(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(0xFFFF0000);
  for (int y = 0; y < height; ++y)
    std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)) + width / 2, width - width / 2, 0xFF0000FFu);
  return image;
}

TEST(FaceTextures, PicturesOfAnySizeShowOnTheirFacesAtTheTextureSize) {
  PreviewRig rig;
  OrnamentPreview& services = rig.preview;
  const QString folder = TestPath(QStringLiteral("Instance1"));
  QDir().mkpath(folder);
  // A 9000-pixel JPEG, and a PNG under a texture's name (pictures are known by content).
  ASSERT_TRUE(RedBlue(9000, 600).save(folder + QStringLiteral("/Texture1.jpg"), "JPEG", 95));
  ASSERT_TRUE(RedBlue(500, 9000).save(folder + QStringLiteral("/Texture2.jpg"), "PNG"));
  ASSERT_TRUE(RedBlue(40, 20).save(folder + QStringLiteral("/Texture3.jpg"), "PNG"));
  std::vector<std::int16_t> faces(24);
  for (std::size_t k = 0; k < faces.size(); ++k) faces[k] = static_cast<std::int16_t>(k % 3 + 1);
  services.SetFaceTextures(faces, folder);

  struct Expect {
    int slice, width, height;
  };
  for (const Expect& e : {Expect{1, 1024, 68}, Expect{2, 57, 1024}, Expect{3, 40, 20}}) {
    SCOPED_TRACE(e.slice);
    const auto& texture = rig.preview.Model().FaceTexture[static_cast<std::size_t>(e.slice - 1)];
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), e.width);
    EXPECT_EQ(texture->Height(), e.height);
    EXPECT_GT(texture->LevelCount(), 1);  // with its halved copies
    const auto& pixels = texture->Pixels();
    const QRgb left = pixels[static_cast<std::size_t>(e.height / 2) * e.width + 2];
    const QRgb right = pixels[static_cast<std::size_t>(e.height / 2) * e.width + e.width - 3];
    EXPECT_GT(qRed(left), 200);
    EXPECT_LT(qBlue(left), 50);
    EXPECT_GT(qBlue(right), 200);
    EXPECT_LT(qRed(right), 50);
    // Every face of the slice, near or far apart, shares the one texture made from its file.
    for (std::size_t k = 0; k < faces.size(); ++k) {
      if (faces[k] == e.slice) {
        EXPECT_EQ(rig.preview.Model().FaceTexture[k], texture);
      }
    }
  }
}

TEST(FaceTextures, PicturesDecodedAlreadyAreUsedAndNotDecodedAgain) {
  PreviewRig rig;
  OrnamentPreview& services = rig.preview;
  const QString folder = TestPath(QStringLiteral("Instance1"));
  QDir().mkpath(folder);
  ASSERT_TRUE(RedBlue(16, 8).save(folder + QStringLiteral("/Texture1.jpg"), "PNG"));
  ASSERT_TRUE(RedBlue(16, 8).save(folder + QStringLiteral("/Texture2.jpg"), "PNG"));
  QImage decoded(4, 4, QImage::Format_RGB32);
  decoded.fill(0xFF00FF00);
  std::vector<std::int16_t> faces(24, 1);
  faces[7] = 2;
  faces[8] = 3;  // no file: no texture
  services.SetDecodedFaceTextures(faces, folder, {{folder + QStringLiteral("/Texture1.jpg"), decoded}});
  ASSERT_TRUE(rig.preview.Model().FaceTexture[0]);
  EXPECT_EQ(rig.preview.Model().FaceTexture[0]->Width(), 4);  // the picture handed in, not the file
  EXPECT_EQ(rig.preview.Model().FaceTexture[0]->Pixels()[0], 0xFF00FF00u);
  EXPECT_EQ(rig.preview.Model().FaceTexture[23], rig.preview.Model().FaceTexture[0]);
  ASSERT_TRUE(rig.preview.Model().FaceTexture[7]);
  EXPECT_EQ(rig.preview.Model().FaceTexture[7]->Width(), 16);  // decoded from its file
  EXPECT_FALSE(rig.preview.Model().FaceTexture[8]);
  EXPECT_EQ(services.FaceSlices(), faces);
}

TEST(FaceTextures, PicturesBeyondTheImagingLimitsAreRefused) {
  // A PNG header that claims 100000 x 100000 pixels.
  QImage small(1, 1, QImage::Format_RGB32);
  const QString path = TestPath(QStringLiteral("huge.png"));
  small.save(path);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QByteArray bytes = f.readAll();
  const char size[8] = {0, 1, static_cast<char>(0x86), static_cast<char>(0xA0),
                        0, 1, static_cast<char>(0x86), static_cast<char>(0xA0)};
  bytes.replace(16, 8, QByteArray(size, 8));
  f.seek(0);
  f.write(bytes);
  f.close();
  EXPECT_FALSE(LoadTextureFile(path));
}

TEST(FaceTextures, BackBufferSnapshotCoversTheWholeBuffer) {
  PreviewRig rig(64);
  ASSERT_TRUE(rig.Start());
  rig.view.backColor = 0x00402010;  // the 3D view's own colour, blue-green-red
  const std::int32_t viewColour = rig.preview.Scene().ModelBackColor;
  const QString file = TestPath(QStringLiteral("BackBuf.bmp"));
  EXPECT_TRUE(rig.preview.SaveSheetSnapshot(file));
  const QImage saved(file, "BMP");
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), QSize(64, 64));
  EXPECT_EQ(saved.pixel(0, 0), 0xFFFFFFFFu);  // the sheet's white
  // The model has the view's background again, and the view shows it.
  EXPECT_EQ(rig.preview.Scene().ModelBackColor, viewColour);
  EXPECT_EQ(rig.view.last.pixels[0], 0xFF000000u | static_cast<std::uint32_t>(viewColour));
  // A folder that does not exist: nothing written, nothing said.
  EXPECT_FALSE(rig.preview.SaveModelSnapshot(TestPath(QStringLiteral("no/such/folder/Pic3D.bmp"))));
  EXPECT_FALSE(QFile::exists(TestPath(QStringLiteral("no/such/folder/Pic3D.bmp"))));
  EXPECT_TRUE(rig.prompts.shown.empty());
}

TEST(FaceTextures, SelectionCoordinatesAskForARedraw) {
  PreviewRig rig;
  ASSERT_TRUE(rig.Start());
  rig.slices.current = 2;
  std::vector<std::int16_t> faces(24, 0);
  faces[7] = 2;
  rig.preview.SetFaceTextures(faces, TestPath(QStringLiteral("no-textures")));
  RoleTexCoords coords;
  coords.bu = 0.25f;
  const int before = rig.view.frames;
  rig.preview.ModifyOrnamentSelection(
      {coords.cu, coords.cv, coords.mu, coords.mv, coords.au, coords.av, coords.bu, coords.bv});
  EXPECT_EQ(rig.preview.Model().ModelMesh->GetVertices()[29].tu, 0.25f);
  EXPECT_EQ(rig.preview.Model().ModelMesh->GetVertices()[1].tu, 1.0f);
  EXPECT_EQ(rig.view.frames, before + 1);
}

}  // namespace
}  // namespace trinkora::testing
