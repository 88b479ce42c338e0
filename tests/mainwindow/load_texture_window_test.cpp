// The load writes the current slice's texture file from the one decode of its picture, through
// the real window offscreen: an unturned slice's texture file decodes to what the editor would
// write of the picture, and the editor, handed the picture, writes nothing again (only the
// transparent twin, in transparent mode); a turned slice's files are still the editor's.

#include "document/ornament_file.h"
#include "editing/slice_editor.h"
#include "document/document_files.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"
#include "test_home.h"
#include "window_program.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>

namespace trinkora {
namespace {

using testing::Program;
using testing::ReadAll;
using testing::TestPath;

QImage Noisy(int width, int height, std::uint32_t seed) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) line[x] = (seed = seed * 1664525u + 1013904223u) | 0xFF000000u;
  }
  return image;
}

// A document of two slices as another program leaves it: each picture a PNG, each texture a
// small JPEG of one colour (not what the picture gives), slice 1 current and turned by rot;
// "Pure Green is Transparent" on when transparent.
QString WriteDocument(const QString& name, float rot, bool transparent) {
  const QString folder = TestPath(QStringLiteral("making"));
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  OrnamentDocument d;
  d.SliceCount = 2;
  d.CurrentSlice = 1;
  d.Info.InfoName = transparent ? QStringLiteral("*Outside") : QStringLiteral("Outside");
  d.Slices.resize(3);
  for (int n = 1; n <= 2; ++n) {
    const QImage picture = Noisy(640, 480, static_cast<std::uint32_t>(n));
    EXPECT_TRUE(picture.save(folder + "/" + SlicePictureName(n), "PNG"));
    QImage texture(32, 24, QImage::Format_RGB32);
    texture.fill(qRgb(10, 200, 30));
    EXPECT_TRUE(texture.save(folder + "/" + SliceTextureName(n), "JPEG", 90));
    EXPECT_TRUE(WriteThumbPicture(folder, n, picture.scaled(64, 48)));
    d.Slices[static_cast<std::size_t>(n)] = {640, 480, 0.5f, 0.5f, n == 1 ? rot : 0, 1, 300,
                                             0, 0, 0, 0, 0};
    d.Thumb2Slice.push_back(static_cast<std::int16_t>(n));
  }
  for (int k = 0; k < OrnamentFaces; ++k)
    d.TextureInfo[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k % 2 + 1);
  EXPECT_TRUE(WriteOrnamentFolder(folder, d));
  const QString path = TestPath(name);
  EXPECT_TRUE(PackOrnament(folder, path));
  return path;
}

// What the editor writes of its turned picture, as the texture file.
QByteArray EditorsJpeg(const SliceEditor& editor) {
  imaging::KitImage turned;
  turned.LoadPicture(editor.ImgX_Rotate);
  const QString path = TestPath(QStringLiteral("editors.jpg"));
  turned.SaveFile(path, imaging::SaveFormat::Jpeg);
  return ReadAll(path);
}

TEST(LoadTexture, AnUnturnedSlicesTextureIsWrittenOnceByTheLoad) {
  struct Case {
    const char* what;
    float rot;
    bool transparent;
    int editorWrites;  // texture writes of the editor during the load
  } cases[] = {{"unturned", 0, false, 0}, {"turned", 30, false, 1}, {"transparent", 0, true, 0}};
  Program p;
  p.Start();
  DocumentFiles* document = Inside(p.window).Document();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = WriteDocument(QStringLiteral("%1.orn").arg(c.what), c.rot, c.transparent);
    SliceEditor* editor = Inside(p.window).Editor();
    const int writes = editor->TextureWriteCount;
    ASSERT_TRUE(document->LoadOrnament(path)) << p.prompts.MessageTexts().join('|').toStdString();
    const SliceTable& table = Inside(p.window).Slices();
    ASSERT_EQ(table.CurrentSlice, 1);
    EXPECT_EQ(editor->TextureWriteCount - writes, c.editorWrites);
    // The load's JPEG is encoded in bands joined with restart markers: the editor's pixels.
    EXPECT_EQ(QImage::fromData(ReadAll(table.CurrentTextureFile), "JPEG"),
              QImage::fromData(EditorsJpeg(*editor), "JPEG"));
    EXPECT_EQ(imaging::DecodePictureFile(table.CurrentTextureFile).size(),
              editor->ImgX_Rotate.size());
    if (c.transparent) {
      ASSERT_TRUE(QFileInfo::exists(table.CurrentTexturePNG));
      EXPECT_EQ(imaging::DecodePictureFile(table.CurrentTexturePNG), editor->ImgX_Rotate);
    }
    // The other slice's texture is the document's own.
    QImage other = imaging::DecodePictureFile(Inside(p.window).Folders().InstanceFolder + "/" +
                                              SliceTextureName(2));
    EXPECT_EQ(other.size(), QSize(32, 24));
  }
}

// The texture member is still checked as the document brought it: a damaged one refuses the
// document, though the load would have written that file anew.
TEST(LoadTexture, ADamagedTextureMemberStillRefusesTheDocument) {
  const QString folder = TestPath(QStringLiteral("damaged"));
  const QString good = WriteDocument(QStringLiteral("good.orn"), 0, false);
  ReadError error;
  ASSERT_TRUE(StageOrnamentFile(good, folder, &error));
  QFile texture(folder + "/" + SliceTextureName(1));
  ASSERT_TRUE(texture.open(QIODevice::ReadWrite));
  ASSERT_TRUE(texture.resize(texture.size() / 2));
  texture.close();
  QDir(folder + "/" + QLatin1String(OtherMembersFolder)).removeRecursively();
  const QString damaged = TestPath(QStringLiteral("damaged.orn"));
  ASSERT_TRUE(PackOrnament(folder, damaged));

  Program p;
  p.Start();
  const QByteArray before = ReadAll(Inside(p.window).Slices().CurrentTextureFile);
  EXPECT_FALSE(Inside(p.window).Document()->LoadOrnament(damaged));
  const QStringList messages = p.prompts.MessageTexts();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("The texture of slice 1 cannot be used.")))
      << messages[0].toStdString();
  EXPECT_EQ(ReadAll(Inside(p.window).Slices().CurrentTextureFile), before);
}

}  // namespace
}  // namespace trinkora
