#include "document/slice_table.h"
#include "document/slice_files.h"
#include "platform/imaging/kit_image.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QFile>
#include <QImageWriter>


namespace trinkora {
namespace {

using imaging::KitImage;
using testing::ScriptedPrompts;
using testing::TestPath;

constexpr imaging::BgrColor kFill = 0x30C0E0;  // a light orange, far from black

// A picture of one colour, written as PNG.
QString MakePicture(const QString& name, int width, int height,
                    imaging::BgrColor color = kFill) {
  KitImage image;
  image.NewImage(width, height, color);
  const QString path = TestPath(QStringLiteral("pictures/") + name);
  QDir().mkpath(TestPath(QStringLiteral("pictures")));
  image.SaveFile(path, imaging::SaveFormat::Png);
  return path;
}

bool NearBlack(imaging::BgrColor c) {
  return ((c >> 16) & 0xFF) < 40 && ((c >> 8) & 0xFF) < 40 && (c & 0xFF) < 40;
}
bool NearFill(imaging::BgrColor c) {
  auto near = [](int a, int b) { return std::abs(a - b) < 40; };
  return near((c >> 16) & 0xFF, (kFill >> 16) & 0xFF) && near((c >> 8) & 0xFF, (kFill >> 8) & 0xFF) &&
         near(c & 0xFF, kFill & 0xFF);
}

class SliceTableTest : public ::testing::Test {
 protected:
  void SetUp() override { QDir().mkpath(folder); }
  QStringList FolderFiles() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

  QString folder = TestPath(QStringLiteral("Instance1"));
  ScriptedPrompts prompts;
  SliceTable table{folder, prompts};
};

struct SizeCase {
  int width, height;          // source picture
  int storedW, storedH;       // Picture<n>.png and Texture<n>.jpg
  QRect band;                 // the picture inside the 64 x 64 thumbnail
};

TEST_F(SliceTableTest, StoredPictureAndThumbnailSizes) {
  const SizeCase cases[] = {
      {1000, 500, 1000, 500, QRect(0, 16, 64, 32)},
      {1001, 400, 1000, 400, QRect(0, 19, 64, 26)},   // 1000 / 2.5025 = 399.6
      {2000, 500, 1000, 250, QRect(0, 24, 64, 16)},
      {300, 200, 300, 200, QRect(0, 11, 64, 43)},     // small pictures are not enlarged
      {500, 2000, 500, 2000, QRect(24, 0, 16, 64)},
      {200, 300, 200, 300, QRect(11, 0, 43, 64)},
      {640, 640, 640, 640, QRect(0, 0, 64, 64)},      // square: no border at all
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.width).arg(c.height).toStdString());
    const int n = table.AddASlice(MakePicture(QStringLiteral("p.png"), c.width, c.height), false, 0);
    ASSERT_EQ(n, table.SliceCount);
    EXPECT_EQ(table.Slices[n].Width, c.storedW);
    EXPECT_EQ(table.Slices[n].Height, c.storedH);
    for (const QString& file : {SlicePictureFile(folder, n), SliceTextureFile(folder, n)}) {
      const imaging::PictureInfo info = KitImage::FileInfo(file);
      EXPECT_EQ(QSize(info.width, info.height), QSize(c.storedW, c.storedH)) << file.toStdString();
    }
    EXPECT_EQ(KitImage::FileInfo(SlicePictureFile(folder, n)).format, "png");
    EXPECT_EQ(KitImage::FileInfo(SliceTextureFile(folder, n)).format, "jpeg");

    KitImage thumb;
    thumb.LoadFile(SliceThumbFile(folder, n));
    ASSERT_EQ(QSize(thumb.Width(), thumb.Height()), QSize(64, 64));
    EXPECT_EQ(KitImage::FileInfo(SliceThumbFile(folder, n)).format, "jpeg");
    // Every pixel well inside the band shows the picture, every pixel well outside is black
    // (one pixel of slack at the edges for the JPEG).
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const QRect inner = c.band.adjusted(1, 1, -1, -1);
        const QRect outer = c.band.adjusted(-1, -1, 1, 1);
        if (inner.contains(x, y)) {
          ASSERT_TRUE(NearFill(thumb.Pixel(x, y))) << x << "," << y;
        } else if (!outer.contains(x, y)) {
          ASSERT_TRUE(NearBlack(thumb.Pixel(x, y))) << x << "," << y;
        }
      }
    }
  }
  EXPECT_TRUE(prompts.shown.empty());
}

// A thumbnail made for a picture without one (a document from outside) reads the picture
// reduced, never whole, and comes out as the whole picture made it: the band in the same
// place, its pixels within a few levels.
TEST(MakeThumbnailFile, ALargePictureGivesTheThumbnailOfThePictureReadWhole) {
  QImage shading(3001, 1003, QImage::Format_RGB32);
  for (int y = 0; y < shading.height(); ++y)
    for (int x = 0; x < shading.width(); ++x)
      shading.setPixel(x, y, qRgb(x * 255 / 3000, y * 255 / 1002,
                                  128 + static_cast<int>(100 * std::sin((x + y) / 300.0))));
  KitImage picture;
  picture.LoadPicture(shading);
  const QString file = TestPath(QStringLiteral("large.png"));
  picture.SaveFile(file, imaging::SaveFormat::Png);

  MakeThumbnailFile(file, TestPath(QStringLiteral("thumb.jpg")));
  KitImage made;
  made.LoadFile(TestPath(QStringLiteral("thumb.jpg")));
  // As it was made before: the whole picture resampled, then written.
  KitImage whole;
  whole.LoadPicture(shading);
  MakeThumbnail(whole);
  whole.SaveFile(TestPath(QStringLiteral("whole.jpg")), imaging::SaveFormat::Jpeg);
  whole.LoadFile(TestPath(QStringLiteral("whole.jpg")));
  ASSERT_EQ(QSize(made.Width(), made.Height()), QSize(64, 64));
  int most = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const QRgb a = imaging::BgrToRgb(made.Pixel(x, y)), b = imaging::BgrToRgb(whole.Pixel(x, y));
      most = std::max({most, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                       std::abs(qBlue(a) - qBlue(b))});
    }
  EXPECT_LE(most, 8);  // the two averagings differ by a level or two, which the JPEG can grow
  // 3001 / 1003 = 2.992: a band about 21 high from row 21, black above and below.
  EXPECT_TRUE(NearBlack(made.Pixel(32, 18)));
  EXPECT_FALSE(NearBlack(made.Pixel(32, 23)));
  EXPECT_FALSE(NearBlack(made.Pixel(32, 39)));
  EXPECT_TRUE(NearBlack(made.Pixel(32, 45)));
}

// A picture decoded already makes the slice without its file being read, and the picture the
// slice's picture file was written from comes back: scaled to the slice width, as the file.
TEST_F(SliceTableTest, APictureDecodedAlreadyMakesTheSliceAndComesBackAsWritten) {
  QImage decoded(2000, 500, QImage::Format_RGB32);
  decoded.fill(qRgb(10, 200, 30));
  QImage made;
  const int n = table.AddASlice(TestPath(QStringLiteral("not-there.png")), false, 0, decoded, &made);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(made.size(), QSize(1000, 250));
  EXPECT_EQ(QImage(SlicePictureFile(folder, n)).convertToFormat(QImage::Format_RGB32),
            made.convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(table.Slices[n].Width, 1000);
  // The stock picture's files are copied: nothing comes back, and the caller reads the file.
  QImage stock;
  ASSERT_EQ(table.AddASlice(QString::fromLatin1(kStockPicturePath), false, 0, QImage(), &stock), 2);
  EXPECT_TRUE(stock.isNull());
  EXPECT_TRUE(prompts.shown.empty());
}

// A large picture of each kind is read at the slice's size as it is decoded, never whole: the
// picture file holds what the slice was made from (it reads back the same), and it is the
// whole picture scaled down, to within the rounding of reducing while reading.
TEST_F(SliceTableTest, ALargePictureOfEveryKindIsReadAtTheSliceSizeAndReadsBack) {
  QImage photo(2400, 1800, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x) {
      const unsigned grain = (unsigned(x * 7919 + y * 104729) * 2654435761u) >> 27;
      photo.setPixel(x, y, qRgb(x / 10 % 256, y / 8 % 256, int((x + y) / 20 % 200 + grain)));
    }
  const QImage expected = photo.scaled(1000, 750, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QDir().mkpath(TestPath(QStringLiteral("kinds")));
  struct Kind {
    const char* name;
    const char* format;
    bool progressive;
  } kinds[] = {{"photo.png", "PNG", false}, {"photo.jpg", "JPEG", false},
               {"progressive.jpg", "JPEG", true}, {"photo.bmp", "BMP", false}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const QString path = TestPath(QStringLiteral("kinds/") + QLatin1String(k.name));
    QImageWriter writer(path, k.format);
    writer.setQuality(95);
    writer.setProgressiveScanWrite(k.progressive);
    ASSERT_TRUE(writer.write(photo));
    QImage made;
    const int n = table.AddASlice(path, false, 0, QImage(), &made);
    ASSERT_NE(n, 0);
    EXPECT_EQ(QSize(int(table.Slices[n].Width), int(table.Slices[n].Height)), QSize(1000, 750));
    ASSERT_EQ(made.size(), QSize(1000, 750));
    EXPECT_EQ(QImage(SlicePictureFile(folder, n)).convertToFormat(QImage::Format_RGB32),
              made.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(KitImage::FileInfo(SliceTextureFile(folder, n)).width, 1000);
    double sum = 0;
    for (int y = 0; y < 750; ++y)
      for (int x = 0; x < 1000; ++x) {
        const QRgb a = made.pixel(x, y), b = expected.pixel(x, y);
        sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b));
      }
    EXPECT_LT(sum / (1000.0 * 750 * 3), 3.0);
  }
  EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SliceTableTest, StockPictureOnlyForTheExactName) {
  EXPECT_EQ(table.AddASlice(QString::fromLatin1(kStockPicturePath), false, 0), 1);
  EXPECT_GT(table.Slices[1].Width, 0);
  EXPECT_TRUE(QFile::exists(SlicePictureFile(folder, 1)));
  // Any other spelling is a file name, here one that does not exist.
  EXPECT_EQ(table.AddASlice(QStringLiteral("xxxstockxxx"), false, 0), 0);
  EXPECT_EQ(table.SliceCount, 1);
  EXPECT_EQ(prompts.MessageTexts().size(), 1);
}

TEST_F(SliceTableTest, TheStockSliceHasTheFilesItsPictureMakesAndTheyCanBeChanged) {
  // Made when the program was built and copied at start-up: the same bytes as making them now.
  const QString made = TestPath(QStringLiteral("made"));
  QDir().mkpath(made);
  const QSize size = MakeSliceFiles(QString::fromLatin1(kStockPictureResource), made + "/Picture.png",
                                    made + "/Texture.jpg", made + "/ThumbPic.jpg");
  ASSERT_EQ(table.AddASlice(QString::fromLatin1(kStockPicturePath), false, 0), 1);
  EXPECT_EQ(table.Slices[1].Width, size.width());
  EXPECT_EQ(table.Slices[1].Height, size.height());
  auto bytes = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const QString copies[] = {SlicePictureFile(folder, 1), SliceTextureFile(folder, 1),
                            SliceThumbFile(folder, 1)};
  const char* const names[] = {"/Picture.png", "/Texture.jpg", "/ThumbPic.jpg"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_FALSE(bytes(copies[i]).isEmpty());
    EXPECT_EQ(bytes(copies[i]), bytes(made + names[i]));
    // Copies of their own: the editor may write over them.
    QFile copy(copies[i]);
    EXPECT_TRUE(copy.open(QIODevice::ReadWrite));
  }
}

TEST_F(SliceTableTest, TheHundredthSliceNumberIsRefused) {
  const QString picture = MakePicture(QStringLiteral("small.png"), 8, 6);
  table.SliceCount = 98;  // numbers handed out, deleted slices included
  EXPECT_EQ(table.AddASlice(picture, false, 0), 99);
  const QStringList before = FolderFiles();
  EXPECT_EQ(table.AddASlice(picture, false, 0), 0);
  EXPECT_EQ(prompts.beeps, 1);
  EXPECT_EQ(table.SliceCount, 99);
  EXPECT_EQ(FolderFiles(), before);  // nothing written
  EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SliceTableTest, ARefusedPictureLeavesNoHoleAndChangesNothing) {
  const QString damaged = testing::WriteFile(TestPath(QStringLiteral("damaged.jpg")),
                                             QByteArray("\xFF\xD8\xFF\xE0 not really", 15));
  // 100000 x 100000 pixels by its header: more than the imaging kit decodes.
  const QString huge = testing::FixturePath(QStringLiteral("imaging/huge_header.png"));
  const QString missing = TestPath(QStringLiteral("missing.png"));
  for (const QString& path : {damaged, huge, missing}) {
    SCOPED_TRACE(path.toStdString());
    const SliceRecord before = table.Slices[1];
    EXPECT_EQ(table.AddASlice(path, false, 0), 0);
    EXPECT_EQ(table.SliceCount, 0);
    EXPECT_EQ(table.Slices[1], before);
    EXPECT_TRUE(FolderFiles().isEmpty());
  }
  const QStringList messages = prompts.MessageTexts();
  ASSERT_EQ(messages.size(), 3);
  EXPECT_TRUE(messages[1].contains(QStringLiteral("too large"))) << messages[1].toStdString();
  // The next good picture takes number 1.
  EXPECT_EQ(table.AddASlice(MakePicture(QStringLiteral("ok.png"), 20, 10), false, 0), 1);
}

TEST_F(SliceTableTest, Placement) {
  const QString picture = MakePicture(QStringLiteral("p.png"), 40, 30);
  ASSERT_EQ(table.AddASlice(picture, false, 0), 1);
  const SliceRecord fresh = table.Slices[1];
  EXPECT_EQ(fresh.X, 0.5f);
  EXPECT_EQ(fresh.Y, 0.5f);
  EXPECT_EQ(fresh.Rot, 0.0f);
  EXPECT_EQ(fresh.Zoom, 1.0f);
  EXPECT_EQ(fresh.SquareSize, 800);
  EXPECT_EQ(fresh.Type, 0);
  EXPECT_EQ(fresh.Width, 40);
  EXPECT_EQ(fresh.Height, 30);

  table.Slices[1].X = 12;
  table.Slices[1].Y = -3;
  table.Slices[1].Rot = 30;
  table.Slices[1].Zoom = 2.5f;
  table.Slices[1].Type = 4;
  table.Slices[1].SquareSize = 5;
  ASSERT_EQ(table.AddASlice(picture, true, 1), 2);  // the placement of slice 1
  const SliceRecord copied = table.Slices[2];
  EXPECT_EQ(copied.X, 12);
  EXPECT_EQ(copied.Y, -3);
  EXPECT_EQ(copied.Rot, 30);
  EXPECT_EQ(copied.Zoom, 2.5f);
  EXPECT_EQ(copied.Type, 4);
  EXPECT_EQ(copied.SquareSize, 800);

  // A cleared document reuses record 1: with source 0 its placement and Deleted stay.
  table.Slices[1].Deleted = -1;
  table.Clear();
  ASSERT_EQ(table.AddASlice(MakePicture(QStringLiteral("q.png"), 50, 10), true, 0), 1);
  const SliceRecord kept = table.Slices[1];
  EXPECT_EQ(kept.X, 12);
  EXPECT_EQ(kept.Rot, 30);
  EXPECT_EQ(kept.SquareSize, 5);
  EXPECT_EQ(kept.Type, 4);
  EXPECT_EQ(kept.Deleted, -1);
  EXPECT_EQ(kept.Width, 50);
  EXPECT_EQ(kept.Height, 10);
}

TEST_F(SliceTableTest, CleanUpFiles) {
  auto put = [&](const char* name, const QByteArray& bytes = "x") {
    testing::WriteFile(QDir(folder).filePath(QLatin1String(name)), bytes);
  };
  const char* deleted[] = {"PicButton1.bmp", "picbutton.txt", "ThumbPic3.jpg", "Texture4.jpg",
                           "Texture4.png",   "TEXTURE5.JPG",  "Picture10.png"};
  const char* kept[] = {"ThumbPic2.jpg", "thumbpic1.jpg", "Picture3.png", "Picture.png",
                        "TextureInfo.dat", "Texture3.jpg", "Other7.jpg"};
  for (const char* name : deleted) put(name);
  for (const char* name : kept) put(name);
  put("Picture9.png", QByteArray());  // empty files are left alone
  table.SliceCount = 3;
  table.CleanUpFiles(2);
  QStringList expected;
  for (const char* name : kept) expected << QLatin1String(name);
  expected << QStringLiteral("Picture9.png");
  expected.sort();
  EXPECT_EQ(FolderFiles(), expected);
}

TEST(SliceTableCleanUp, WithoutAnInstanceFolderDeletesNothing) {
  // A relative or empty folder would mean the current folder.
  const QString here = TestPath(QStringLiteral("here"));
  const QString file = testing::WriteFile(here + QStringLiteral("/Picture7.png"), "x");
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(here));
  ScriptedPrompts prompts;
  for (const QString& folder : {QString(), QStringLiteral("."), QStringLiteral("Instance1")}) {
    SliceTable table{folder, prompts};
    table.CleanUpFiles(0);
  }
  QDir::setCurrent(saved);
  EXPECT_TRUE(QFile::exists(file));
}

TEST(SliceFileNumber, ReadsTheLeadingNumber) {
  EXPECT_EQ(SliceFileNumber(QStringLiteral("Picture12.png"), 7), 12);
  EXPECT_EQ(SliceFileNumber(QStringLiteral("Picture.png"), 7), 0);
  EXPECT_EQ(SliceFileNumber(QStringLiteral("TextureInfo.dat"), 7), 0);
  EXPECT_EQ(SliceFileNumber(QStringLiteral("Picture3 (copy).png"), 7), 3);
  EXPECT_EQ(SliceFileNumber(QStringLiteral("ThumbPic2.5.jpg"), 8), 2);  // halves to even
  EXPECT_EQ(SliceFileNumber(QStringLiteral("Tex"), 7), 0);
}

}  // namespace
}  // namespace trinkora
