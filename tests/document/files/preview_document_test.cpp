// What a document load restores in, and a save reads of, the real 3D preview.

#include "../../preview/preview_fakes.h"
#include "common/colors.h"
#include "fake_services.h"
#include "document/document_files.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "platform/archive/zip_archive.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QWidget>

namespace trinkora {
namespace {

using testing::TestPath;

TEST(PreviewForDocuments, FaceTexturesTexCoordsAndTheModelSnapshot) {
  testing::PreviewRig rig;
  ASSERT_TRUE(rig.Start());
  rig.view.backColor = 0x00C0FFEE;
  PreviewServices& services = rig.preview;

  const QString folder = TestPath("Instance1");
  QDir().mkpath(folder);
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(folder + "/Texture1.jpg", "JPEG"));
  std::vector<std::int16_t> faces(24, 0);
  faces[0] = faces[1] = 1;
  faces[2] = 2;  // no Texture2.jpg
  services.SetFaceTextures(faces, folder);
  EXPECT_EQ(services.FaceSlices(), faces);
  ASSERT_NE(rig.preview.Model().FaceTexture[0], nullptr);
  EXPECT_EQ(rig.preview.Model().FaceTexture[1],
            rig.preview.Model().FaceTexture[0]);  // one file, one texture
  EXPECT_EQ(rig.preview.Model().FaceTexture[2], nullptr);
  EXPECT_EQ(rig.preview.Model().FaceTexture[3], nullptr);

  std::vector<float> pairs = services.TexCoords();
  ASSERT_EQ(pairs.size(), 192u);
  const auto positions = rig.preview.Model().ModelMesh->GetVertices();
  pairs[2 * 5] = 0.125f;
  pairs[2 * 95 + 1] = 0.875f;
  services.SetTexCoords(pairs);
  EXPECT_EQ(services.TexCoords(), pairs);
  const auto after = rig.preview.Model().ModelMesh->GetVertices();
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].x, positions[i].x);

  services.SetModelBackColor(0x00123456);
  ASSERT_TRUE(services.SaveModelSnapshot(folder + "/BackBuf.bmp"));
  EXPECT_FALSE(QImage(folder + "/BackBuf.bmp", "BMP").isNull());
  EXPECT_EQ(services.ModelBackColor(), SwapRedBlue(0x00C0FFEE));  // the view's own colour again
  EXPECT_EQ(QImage(folder + "/BackBuf.bmp", "BMP").pixel(0, 0), qRgb(0, 0, 0));

  // The sheet's snapshot is taken on white.
  ASSERT_TRUE(services.SaveSheetSnapshot(folder + "/Pic3D.bmp"));
  EXPECT_EQ(QImage(folder + "/Pic3D.bmp", "BMP").pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(services.ModelBackColor(), SwapRedBlue(0x00C0FFEE));
}

// The real preview under a document, with the slices and the strip of a window.
struct DocumentRig {
  testing::PreviewRig rig;
  PreviewServices& preview = rig.preview;
  AppFolders folders = MakeAppFolders(TestPath("data"), TestPath("docs"), 1);
  QStringList log;
  testing::FakeEditorServices editor{log};
  QWidget client;
  SliceTable table{QString(), rig.prompts};
  SliceThumbs thumbs;
  ThumbnailStrip strip{&client, thumbs};
  SliceDocument slices{table, thumbs, editor, rig.prompts};
  BusyState busy;
  SheetState sheet;
  DocumentFiles document{slices, preview, editor, rig.prompts, busy, sheet};

  bool Start() {
    for (const QString& f : {folders.DataFolder, folders.InstanceFolder, folders.OrnamentsFolder})
      QDir().mkpath(f);
    document.SetFolders(folders);
    rig.view.backColor = 0x00FFFFFF;
    return rig.Start();
  }
};

TEST(PreviewForDocuments, ALoadAndASaveGoThroughTheRealMeshAndFaces) {
  DocumentRig r;
  ASSERT_TRUE(r.Start());
  testing::PreviewRig& rig = r.rig;
  const AppFolders& folders = r.folders;
  DocumentFiles& document = r.document;

  const QString path = folders.OrnamentsFolder + "/Tree.orn";
  ASSERT_TRUE(QFile::copy(testing::FixturePath("document/v11_basic.orn"), path));
  ASSERT_TRUE(document.LoadOrnament(path));
  EXPECT_EQ(rig.preview.Model().TextureInfo[0], 1);
  EXPECT_EQ(rig.preview.Model().TextureInfo[12], 2);
  EXPECT_NE(rig.preview.Model().FaceTexture[0], nullptr);
  EXPECT_EQ(rig.preview.Model().FaceTexture[23], nullptr);  // slice 0: no texture
  const auto vertices = rig.preview.Model().ModelMesh->GetVertices();
  EXPECT_EQ(vertices[6].tu, 0.25f);
  EXPECT_EQ(vertices[6].tv, 6 / 128.0f);
  EXPECT_EQ(rig.preview.Scene().ModelBackColor, 0x00332825);

  const QString copy = folders.OrnamentsFolder + "/Copy.orn";
  ASSERT_TRUE(document.SaveOrnament(copy));
  EXPECT_FALSE(QImage(folders.OrnamentsFolder + "/Copy.jpg").isNull());
  EXPECT_EQ(rig.preview.Scene().ModelBackColor, 0x00FFFFFF);  // the view's colour after the snapshot
  archive::ZipReader reader;
  ASSERT_TRUE(reader.OpenArchive(copy));
  EXPECT_TRUE(reader.HasMember("Model.jpg"));
  ReadError error;
  const auto staged = StageOrnamentFile(copy, TestPath("check"), &error);
  ASSERT_TRUE(staged) << error.message.toStdString();
  ASSERT_TRUE(staged->document->TexCoords);
  EXPECT_EQ((*staged->document->TexCoords)[6], (TexCoord{0.25f, 6 / 128.0f}));
  EXPECT_EQ(staged->document->TextureInfo[23], 0);
  EXPECT_EQ(staged->document->Info.BackColor, 0x00332825);  // the colour the document had
}

// Writes one of the heavy documents of the fixtures' script into the test's folder.
QString HeavyDocument(const QString& name) {
  const QString folder = TestPath("heavy");
  const int code = QProcess::execute(
      QStringLiteral("python3"),
      {testing::FixturePath("document/make_heavy_documents.py"), folder, name});
  EXPECT_EQ(code, 0) << name.toStdString();
  return folder + '/' + name;
}

TEST(PreviewForDocuments, HugeTexturesShowScaledDownAndEachFileIsDecodedOnce) {
  // 6 slices whose textures are one-colour pictures of 8192 and 9000 pixels, shown on all 24
  // faces: every face shows its slice at the texture size, the faces of a slice share one
  // texture, and the document's own files stay as they were.
  struct Case {
    const char* document;
    int slices, width, height;
  } cases[] = {{"huge_textures.orn", 6, 1024, 1024}, {"nine_thousand.orn", 1, 1024, 68}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    DocumentRig r;
    ASSERT_TRUE(r.Start());
    const QString path = HeavyDocument(c.document);
    ASSERT_TRUE(r.document.LoadOrnament(path));
    EXPECT_TRUE(r.rig.prompts.shown.empty());
    std::set<const render3d::Texture*> distinct;
    for (int k = 0; k < 24; ++k) {
      const auto& texture = r.rig.preview.Model().FaceTexture[static_cast<std::size_t>(k)];
      ASSERT_TRUE(texture) << k;
      EXPECT_EQ(texture->Width(), c.width);
      EXPECT_EQ(texture->Height(), c.height);
      EXPECT_EQ(texture, r.rig.preview.Model().FaceTexture[static_cast<std::size_t>(k % c.slices)]);
      distinct.insert(texture.get());
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(c.slices));
    EXPECT_EQ(imaging::KitImage::FileInfo(r.folders.InstanceFolder + "/Texture1.jpg").width,
              c.document == std::string("nine_thousand.orn") ? 9000 : 8192);
    // The nine-thousand picture is red on the left and blue on the right.
    if (c.slices == 1) {
      const auto& pixels = r.rig.preview.Model().FaceTexture[0]->Pixels();
      EXPECT_GT(qRed(pixels[34 * 1024 + 10]), 180);
      EXPECT_GT(qBlue(pixels[34 * 1024 + 1010]), 180);
    }
  }
}

TEST(PreviewForDocuments, BigThumbnailsShowAndAreSavedAtTheStripSize) {
  // Thumbnails of 4000 x 3000 and 3000 x 4000 pixels (PNG) and 2000 x 1500 (BMP): the strip
  // shows each at most 64 pixels on its longer side, and a save writes them back at that size
  // instead of the whole pictures.
  DocumentRig r;
  ASSERT_TRUE(r.Start());
  ASSERT_TRUE(r.document.LoadOrnament(HeavyDocument("big_thumbnails.orn")));
  EXPECT_TRUE(r.rig.prompts.shown.empty());
  ASSERT_EQ(r.strip.ThumbCount(), 3);
  const QSize sizes[] = {{64, 48}, {48, 64}, {64, 48}};
  for (int t = 1; t <= 3; ++t) {
    const QPixmap shown = r.strip.Thumb(t)->pixmap();
    EXPECT_EQ(shown.size(), sizes[t - 1]) << t;
  }
  EXPECT_EQ(r.strip.Thumb(2)->pixmap().toImage().pixelColor(20, 30), QColor(30, 200, 30));

  const QString copy = r.folders.OrnamentsFolder + "/Small Thumbs.orn";
  ASSERT_TRUE(r.document.SaveOrnament(copy));
  EXPECT_LT(QFileInfo(copy).size(), 200'000);
  const QString out = TestPath("saved");
  ASSERT_TRUE(UnpackOrnament(copy, out));
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(ReadPictureByContent(out + QStringLiteral("/ThumbPic%1.jpg").arg(n)).size(), sizes[n - 1])
        << n;
}

TEST(PreviewForDocuments, ADocumentOfTooManyPixelsIsRefusedByNameAndTheOpenOneStays) {
  // 99 slices of 120-megapixel pictures: refused from the pictures' headers, without decoding.
  DocumentRig r;
  ASSERT_TRUE(r.Start());
  const QString tree = r.folders.OrnamentsFolder + "/Tree.orn";
  ASSERT_TRUE(QFile::copy(testing::FixturePath("document/v11_basic.orn"), tree));
  ASSERT_TRUE(r.document.LoadOrnament(tree));
  const auto before = r.rig.preview.Model().FaceTexture;
  const QString path = HeavyDocument("huge_pictures.orn");
  EXPECT_FALSE(r.document.LoadOrnament(path));
  ASSERT_EQ(r.rig.prompts.MessageTexts().size(), 1);
  const QString message = r.rig.prompts.MessageTexts().front();
  EXPECT_TRUE(message.contains("\"huge_pictures.orn\" holds more picture data than can be loaded"))
      << message.toStdString();
  EXPECT_TRUE(message.contains("The open ornament is unchanged.")) << message.toStdString();
  EXPECT_EQ(r.rig.preview.Model().FaceTexture, before);
  EXPECT_EQ(r.document.OrnamentPath(), tree);
}

}  // namespace
}  // namespace trinkora
