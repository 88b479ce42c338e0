// Loading, probing, saving and the clipboard. The fixtures were written by other encoders
// (tests/fixtures/imaging/make_fixtures.py), so the decoders are not only read their own output.

#include "disk_full.h"
#include "fake_desktop.h"
#include "kit_test_pictures.h"
#include "named_pipe.h"
#include "platform/imaging/picture_decoder.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QLoggingCategory>

#include <limits>
#include <thread>
#include <vector>

namespace trinkora::imaging {
namespace {

using trinkora::testing::FixturePath;
using trinkora::testing::NamedPipe;
using trinkora::testing::TestHome;
using trinkora::testing::TestPath;
using trinkora::testing::WriteFile;
using namespace trinkora::imaging::testing;

QString Fixture(const char* name) { return FixturePath(QStringLiteral("imaging/") + name); }

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

// The message of the ImagingError that act raises, or "" when it raises none.
template <typename Act>
QString ErrorOf(Act act) {
  try {
    act();
  } catch (const ImagingError& e) {
    return e.Message();
  }
  return {};
}

// The JPEG with its compressed picture data (from the end of the start-of-scan header to the
// end-of-image marker) overwritten by a repeated two-byte pattern: same length, same markers,
// only the entropy-coded data is wrong.
QByteArray WithScanDataReplaced(const QByteArray& jpeg, char first, char second) {
  const qsizetype scan = jpeg.indexOf("\xFF\xDA");
  const qsizetype end = jpeg.lastIndexOf("\xFF\xD9");
  EXPECT_TRUE(scan > 0 && end > scan);
  const qsizetype data = scan + 2 + ((uchar(jpeg[scan + 2]) << 8) | uchar(jpeg[scan + 3]));
  QByteArray damaged = jpeg;
  for (qsizetype i = data; i < end; ++i) damaged[i] = (i - data) % 2 == 0 ? first : second;
  return damaged;
}

// Damaged JPEGs of full length that the decoder only warns about. FF 00 is a stuffed FF, so the
// data reads as all one bits, which no Huffman code is; all zero bits are valid codes, but too
// many of them are needed, so the decoder runs into the end marker.
QString BadHuffmanJpeg() {
  return WriteFile(TestPath("bad-huffman.jpg"),
                   WithScanDataReplaced(ReadAll(Fixture("red_blue_16x8.jpg")), '\xFF', '\0'));
}
QString ZeroedScanJpeg() {
  return WriteFile(TestPath("zeroed-scan.jpg"),
                   WithScanDataReplaced(ReadAll(Fixture("red_blue_16x8.jpg")), '\0', '\0'));
}

// The 3 × 2 test pattern of the fixtures, in blue-green-red.
constexpr BgrColor kPattern[2][3] = {{kRed, kGreen, kBlue}, {kWhite, kBlack, 0x1E140A}};

TEST(KitImageLoad, ReadsForeignPngAndBmpExactlyWhateverTheirNames) {
  // Content decides the format: a PNG named .bmp and a BMP named .jpg load all the same.
  const QString pngAsBmp = WriteFile(TestPath("png.bmp"), ReadAll(Fixture("rgb_3x2.png")));
  const QString bmpAsJpg = WriteFile(TestPath("bmp.jpg"), ReadAll(Fixture("rgb_3x2.bmp")));
  for (const QString& path :
       {Fixture("rgb_3x2.png"), Fixture("rgb_3x2.bmp"), Fixture("rgb_3x2_rle8.bmp"),
        Fixture("rgb_3x2_rle4.bmp"), Fixture("rgb_3x2_topdown.bmp"), pngAsBmp, bmpAsJpg, QStringLiteral(":/imaging/rgb_3x2.png")}) {
    SCOPED_TRACE(path.toStdString());
    KitImage image;
    image.LoadFile(path);
    ASSERT_EQ(image.Width(), 3);
    ASSERT_EQ(image.Height(), 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(image.Pixel(x, y), kPattern[y][x]) << x << "," << y;
    EXPECT_EQ(image.Picture().format(), QImage::Format_RGB32);
  }
  EXPECT_EQ(KitImage::FileInfo(pngAsBmp).format, "png");
  EXPECT_EQ(KitImage::FileInfo(bmpAsJpg).format, "bmp");
}

TEST(KitImageLoad, ReadsForeignJpegWithinTolerance) {
  KitImage image;
  image.LoadFile(Fixture("red_blue_16x8.jpg"));
  ASSERT_EQ(image.Width(), 16);
  ASSERT_EQ(image.Height(), 8);
  const QColor left = BgrToQColor(image.Pixel(2, 4)), right = BgrToQColor(image.Pixel(13, 4));
  EXPECT_GT(left.red(), 230);
  EXPECT_LT(left.blue(), 30);
  EXPECT_GT(right.blue(), 230);
  EXPECT_LT(right.red(), 30);
}

TEST(KitImageLoad, AppliesJpegOrientationAndProbeAgrees) {
  // Orientation 6: the stored 16 × 8 picture is shown turned a quarter clockwise, so its left
  // (red) half comes out on top.
  const PictureInfo info = KitImage::FileInfo(Fixture("exif_rotated_16x8.jpg"));
  EXPECT_EQ(info.width, 8);
  EXPECT_EQ(info.height, 16);
  KitImage image;
  image.LoadFile(Fixture("exif_rotated_16x8.jpg"));
  ASSERT_EQ(image.Width(), 8);
  ASSERT_EQ(image.Height(), 16);
  EXPECT_GT(BgrToQColor(image.Pixel(4, 2)).red(), 230);
  EXPECT_GT(BgrToQColor(image.Pixel(4, 13)).blue(), 230);
}

TEST(KitImageLoad, TransparencyIsLaidOntoWhite) {
  KitImage image;
  image.LoadFile(Fixture("rgba_2x1.png"));
  EXPECT_EQ(image.Pixel(0, 0), kWhite);                // fully transparent red
  const QColor half = BgrToQColor(image.Pixel(1, 0));  // half-transparent blue
  EXPECT_EQ(half.blue(), 255);
  EXPECT_NEAR(half.red(), 127, 2);
  EXPECT_NEAR(half.green(), 127, 2);
}

TEST(KitImageLoad, ProbeReadsTheHeaderOnly) {
  const PictureInfo png = KitImage::FileInfo(Fixture("rgb_3x2.png"));
  EXPECT_EQ(png.width, 3);
  EXPECT_EQ(png.height, 2);
  EXPECT_EQ(png.format, "png");
  EXPECT_EQ(KitImage::FileInfo(Fixture("red_blue_16x8.jpg")).format, "jpeg");
  // A truncated file still has its header: the probe reads it, loading refuses.
  EXPECT_EQ(KitImage::FileInfo(Fixture("truncated.png")).width, 64);
  // A BMP stored top down has a negative height in its header: the picture is 2 rows tall.
  const PictureInfo topDown = KitImage::FileInfo(Fixture("rgb_3x2_topdown.bmp"));
  EXPECT_EQ(topDown.width, 3);
  EXPECT_EQ(topDown.height, 2);
  EXPECT_EQ(ProbePictureStart(ReadAll(Fixture("rgb_3x2_topdown.bmp"))), QSize(3, 2));
  EXPECT_EQ(DecodePictureFile(Fixture("rgb_3x2_topdown.bmp"), 1).size(), QSize(1, 1));
}

// A pipe, a folder or a device named as a picture is refused at once, the pipe without waiting
// for a writer (which would hold the window for good).
TEST(KitImageLoad, APictureThatIsNoRegularFileIsRefusedAtOnce) {
  NamedPipe pipe(TestPath("photo.jpg"));
  ASSERT_TRUE(pipe.Made());
  struct Case {
    QString path;
    const char* says;
  };
  for (const Case& c : {Case{pipe.Path(), "it is a named pipe, not a regular file"},
                        Case{TestHome(), "it is a folder"},
                        Case{QStringLiteral("/dev/null"), "it is a device"}}) {
    SCOPED_TRACE(c.path.toStdString());
    QString probe, load, check;
    EXPECT_TRUE(pipe.ReturnsAtOnce([&] {
      probe = ErrorOf([&] { KitImage::FileInfo(c.path); });
      load = ErrorOf([&] { DecodePictureFile(c.path); });
      check = ErrorOf([&] { CheckPictureFile(c.path, 100); });
    }));
    for (const QString& message : {probe, load, check})
      EXPECT_TRUE(message.contains("cannot be read: " + QString::fromUtf8(c.says)))
          << message.toStdString();
  }
}

// The size check multiplies the header's fields; none of them may overflow, whatever they say.
TEST(KitImageLoad, BmpSizeCheckHoldsAgainstHugeHeaderFields) {
  auto header = [](qint32 width, qint32 height, quint16 bits) {
    QByteArray bmp(54, '\0');
    auto put32 = [&bmp](int at, quint32 v) {
      for (int i = 0; i < 4; ++i) bmp[at + i] = char(v >> (8 * i));
    };
    bmp[0] = 'B', bmp[1] = 'M';
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    bmp[26] = 1;
    bmp[28] = char(bits), bmp[29] = char(bits >> 8);
    return bmp;
  };
  auto complete = [](const QByteArray& bytes) {
    return BmpLooksComplete(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
  };
  constexpr qint32 kMost = std::numeric_limits<qint32>::max();
  constexpr qint32 kLeast = std::numeric_limits<qint32>::min();
  EXPECT_FALSE(complete(header(kMost, kMost, 32)));
  EXPECT_FALSE(complete(header(kLeast, kLeast, 0xFFFF)));
  EXPECT_FALSE(complete(header(kMost, -kMost, 0xFFFF)));
  EXPECT_FALSE(complete(header(1, kLeast, 24)));
  // Small pictures are judged by their length as before, stored either way up.
  EXPECT_TRUE(complete(header(1, 1, 24) + QByteArray(4, '\0')));
  EXPECT_TRUE(complete(header(1, -1, 24) + QByteArray(4, '\0')));
  EXPECT_FALSE(complete(header(1, -2, 24) + QByteArray(4, '\0')));
  // The pixel data cannot begin inside the header, however long the file is after it.
  QByteArray inside = header(1, 1, 24) + QByteArray(4, '\0');
  inside[10] = 50;
  EXPECT_FALSE(complete(inside));
  EXPECT_FALSE(complete(inside + QByteArray(64, '\0')));
  for (const char* name : {"rgb_3x2.bmp", "rgb_3x2_topdown.bmp"})
    EXPECT_TRUE(complete(ReadAll(Fixture(name)))) << name;
}

TEST(KitImageLoad, BadFilesRaiseReadableErrors) {
  struct Case {
    QString path;
    const char* says;
  };
  const QString empty = WriteFile(TestPath("empty.png"), {});
  const Case cases[] = {
      {TestPath("missing.png"), "does not exist"},
      {Fixture("not_a_picture.png"), "is not a BMP, JPEG or PNG picture"},
      {empty, "is not a BMP, JPEG or PNG picture"},
      {Fixture("huge_header.png"), "is too large (100000 × 100000 pixels)"},
      {Fixture("truncated.png"), "is damaged or incomplete"},
      {Fixture("truncated.jpg"), "is damaged or incomplete"},
      {Fixture("truncated_rle8.bmp"), "is damaged or incomplete"},
      // Long enough by its pixel-data offset, which points inside the palette.
      {Fixture("offset_in_palette.bmp"), "is damaged or incomplete"},
      {BadHuffmanJpeg(), "is damaged or incomplete"},
      {ZeroedScanJpeg(), "is damaged or incomplete"},
      {TestHome(), "cannot be read"},  // a folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    KitImage image;
    image.NewImage(4, 4, kRed);
    const QString message = ErrorOf([&] { image.LoadFile(c.path); });
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
    // A failed load leaves the picture as it was.
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(image.Pixel(0, 0), kRed);
  }
  // The probe refuses what loading refuses up to the header.
  for (const char* name : {"not_a_picture.png", "huge_header.png"})
    EXPECT_THROW(KitImage::FileInfo(Fixture(name)), ImagingError) << name;
}

TEST(KitImageLoad, ReducedDecodesKeepProportionsAndStillFindDamage) {
  // JPEGs are decoded straight to the reduced size, turned upright as a full decode would be.
  for (const char* name : {"red_blue_16x8.jpg", "exif_rotated_16x8.jpg", "rgb_3x2.png"}) {
    SCOPED_TRACE(name);
    const PictureInfo info = KitImage::FileInfo(Fixture(name));
    const QSize full(info.width, info.height);
    for (int side : {4, 8, 1000}) {
      const QImage reduced = DecodePictureFile(Fixture(name), side);
      EXPECT_EQ(reduced.size(), ReducedSize(full, side));
      EXPECT_LE(std::max(reduced.width(), reduced.height()), std::max(side, 3));
      EXPECT_EQ(reduced.format(), QImage::Format_RGB32);
    }
  }
  EXPECT_EQ(ReducedSize({9000, 600}, 1024), QSize(1024, 68));
  EXPECT_EQ(ReducedSize({10, 100000}, 1024), QSize(1, 1024));
  EXPECT_EQ(ReducedSize({800, 600}, 1024), QSize(800, 600));
  // The colours survive the reduction: the fixture's left half is red, its right half blue.
  const QImage small = DecodePictureFile(Fixture("red_blue_16x8.jpg"), 4);
  EXPECT_GT(qRed(small.pixel(0, 1)), 200);
  EXPECT_GT(qBlue(small.pixel(3, 1)), 200);
  for (const QString& damaged : {BadHuffmanJpeg(), ZeroedScanJpeg(), Fixture("truncated.jpg"),
                                 Fixture("truncated.png")}) {
    SCOPED_TRACE(damaged.toStdString());
    EXPECT_TRUE(ErrorOf([&] { DecodePictureFile(damaged, 4); }).contains(u"is damaged or incomplete"));
    // A check alone finds the same damage, at full or reduced size.
    for (int side : {0, 4})
      EXPECT_TRUE(ErrorOf([&] { CheckPictureFile(damaged, side); }).contains(u"is damaged or incomplete"));
  }
  for (const char* name : {"red_blue_16x8.jpg", "rgb_3x2.png", "rgb_3x2_rle4.bmp"})
    EXPECT_TRUE(ErrorOf([&] { CheckPictureFile(Fixture(name), 4); }).isEmpty()) << name;
}

// A picture to be shown at most 1024 pixels a side is read at the largest of libjpeg's
// reductions that keeps three quarters of that, so nothing is decoded at twice the size and
// then scaled; where none does, at the reduced size.
TEST(KitImageLoad, PicturesToShowAreReadAtTheDecodersOwnReduction) {
  const struct {
    QSize full, shown;
  } cases[] = {
      {{4000, 3000}, {1000, 750}},   // a quarter, where the cap alone gives 1024 x 768
      {{8000, 6000}, {1000, 750}},   // an eighth
      {{3264, 2448}, {816, 612}},    // a quarter of a phone's photo
      {{1600, 1200}, {800, 600}},    // a half
      {{4001, 3001}, {1000, 750}},   // rounded down, so libjpeg still reads at a quarter
      {{3000, 4000}, {750, 1000}},   // upright
      {{4964, 4598}, {1024, 948}},   // a quarter is too large, an eighth too small
      {{1100, 300}, {1024, 279}},    // a half is too small
      {{1000, 800}, {1000, 800}},    // already within
  };
  for (const auto& c : cases) EXPECT_EQ(ReducedForShowing(c.full, 1024), c.shown) << c.full.width();
  // Decoded at that size, a JPEG has it.
  const QString file = TestPath("show.jpg");
  ASSERT_TRUE(QImage(1600, 1200, QImage::Format_RGB32).save(file, "JPEG"));
  EXPECT_EQ(DecodePictureFileScaled(file, [](QSize full) { return ReducedForShowing(full, 1024); }).size(),
            QSize(800, 600));
}

TEST(KitImageLoad, PngsOfEveryKindAreReadStraightToTheReducedSizeAndStillFindDamage) {
  // A 2400 x 1800 picture, red on the left and blue on the right, in each form; what a decode
  // to 64 x 48 holds at its peak follows from whether the decoder can scale while it reads.
  QImage picture(2400, 1800, QImage::Format_RGB32);
  picture.fill(Qt::red);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 1200; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
  const qint64 whole = 2400 * 1800, kept = 64 * 48;
  struct Case {
    const char* name;
    QImage image;
    const char* format;
    bool scaled;
    qint64 peak;      // at 64 x 48
    qint64 fullPeak;  // at full size
  } cases[] = {
      // Read row by row, averaged in blocks of 37 pixels (65 x 49 of them), then scaled; a PNG
      // of another kind the same way through libpng, but decoded whole and converted at full size.
      {"rgb.png", picture, "PNG", true, kept + 65 * 49 + 4 * 2400, whole},
      {"rgba.png", picture.convertToFormat(QImage::Format_ARGB32), "PNG", true, kept + 65 * 49 + 4 * 2400, whole},
      {"grey.png", picture.convertToFormat(QImage::Format_Grayscale8), "PNG", true, kept + 65 * 49 + 4 * 2400,
       2 * whole},
      {"deep.png", picture.convertToFormat(QImage::Format_RGBA64), "PNG", true, kept + 65 * 49 + 4 * 2400,
       2 * whole},
      // A plain 24-bit BMP is read row by row from its bytes and averaged as the PNGs are.
      {"plain.bmp", picture, "BMP", true, kept + 65 * 49 + 4 * 2400, whole},
      {"photo.jpg", picture, "JPEG", true, 300 * 225 + kept, whole},  // libjpeg's eighth first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = TestPath(c.name);
    ASSERT_TRUE(c.image.save(path, c.format));
    const QByteArray start = ReadAll(path).left(64);
    EXPECT_EQ(ReadsScaled(start), c.scaled);
    EXPECT_EQ(DecodePeakPixels(start, {2400, 1800}, {64, 48}), c.peak);
    EXPECT_EQ(DecodePeakPixels(start, {2400, 1800}, {2400, 1800}), c.fullPeak);
    const QImage reduced = DecodePictureFile(path, 64);
    ASSERT_EQ(reduced.size(), QSize(64, 48));
    EXPECT_EQ(reduced.format(), QImage::Format_RGB32);
    if (std::string(c.name) != "grey.png") {
      EXPECT_GT(qRed(reduced.pixel(2, 24)), 200);
      EXPECT_GT(qBlue(reduced.pixel(61, 24)), 200);
    }
  }
  // Damage in the middle of the row data is found by a reduced decode and a reduced check: the
  // decoder reads every row.
  QByteArray bytes = ReadAll(TestPath("rgb.png"));
  const qsizetype data = bytes.indexOf("IDAT") + 4;
  bytes[data + (bytes.size() - data) / 2] = static_cast<char>(bytes[data + (bytes.size() - data) / 2] ^ 0x55);
  const QString damaged = WriteFile(TestPath("damaged.png"), bytes);
  EXPECT_TRUE(ErrorOf([&] { DecodePictureFile(damaged, 64); }).contains(u"is damaged or incomplete"));
  EXPECT_TRUE(ErrorOf([&] { CheckPictureFile(damaged, 300); }).contains(u"is damaged or incomplete"));
}

TEST(KitImageLoad, EveryCutOfAValidFileIsRefusedWithoutCrashing) {
  // Every strict prefix of a picture file raises the kit's error, except where the cut only
  // takes the closing marker after all picture data: then the whole picture comes out.
  for (const char* name : {"rgb_3x2.png", "rgb_3x2.bmp", "rgb_3x2_rle8.bmp", "rgb_3x2_rle4.bmp",
                           "rgb_3x2_topdown.bmp", "red_blue_16x8.jpg"}) {
    const QByteArray whole = ReadAll(Fixture(name));
    KitImage reference;
    reference.LoadFile(Fixture(name));
    for (qsizetype length = 0; length < whole.size(); ++length) {
      const QString path =
          WriteFile(TestPath(QStringLiteral("cut-%1").arg(length)), whole.left(length));
      KitImage image;
      try {
        image.LoadFile(path);
      } catch (const ImagingError&) {
        continue;
      }
      EXPECT_EQ(image.Picture(), reference.Picture())
          << name << " cut to " << length << " of " << whole.size() << " bytes";
      EXPECT_GE(length, whole.size() - 12) << name << ": more than the end marker is missing";
    }
  }
}

TEST(KitImageLoad, JpegWithExtraneousBytesStillLoads) {
  // Many cameras leave stray bytes before a marker; the decoder warns ("Corrupt JPEG data: 93
  // extraneous bytes before marker 0xd9") but the picture is whole.
  const QByteArray jpeg = ReadAll(Fixture("red_blue_16x8.jpg"));
  QByteArray stray(100, '\0');
  for (int i = 0; i < stray.size(); ++i) stray[i] = char(i + 1);
  const qsizetype end = jpeg.lastIndexOf("\xFF\xD9");
  const qsizetype firstTable = jpeg.indexOf("\xFF\xDB");
  const QString beforeEnd =
      WriteFile(TestPath("stray-end.jpg"), QByteArray(jpeg).insert(end, stray));
  const QString inHeader =
      WriteFile(TestPath("stray-header.jpg"), QByteArray(jpeg).insert(firstTable, "\1\2\3"));
  KitImage reference;
  reference.LoadFile(Fixture("red_blue_16x8.jpg"));
  for (const QString& path : {beforeEnd, inHeader}) {
    SCOPED_TRACE(path.toStdString());
    KitImage image;
    image.LoadFile(path);
    EXPECT_EQ(image.Picture(), reference.Picture());
  }
}

TEST(KitImageLoad, DamagedJpegIsRefusedWhateverTheLoggingRules) {
  // The decoder reports damage only through its logging category; switching that category
  // off must not let a broken picture through.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg.warning=false"));
  const QString damaged = BadHuffmanJpeg();
  KitImage image;
  EXPECT_THROW(image.LoadFile(damaged), ImagingError);
  image.LoadFile(Fixture("red_blue_16x8.jpg"));
  EXPECT_EQ(image.Width(), 16);
  QLoggingCategory::setFilterRules(QString());
  EXPECT_THROW(image.LoadFile(damaged), ImagingError);
}

TEST(KitImageLoad, DamageFoundOnOneThreadDoesNotRefuseAnothersPicture) {
  const QString damaged = BadHuffmanJpeg();
  const QString good = Fixture("red_blue_16x8.jpg");
  constexpr int kThreads = 4, kRounds = 25;
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        // Half the threads start with the damaged file, so both kinds overlap all the time.
        const bool expectDamage = (round + t) % 2 == 0;
        bool refused = false;
        try {
          refused = DecodePictureFile(expectDamage ? damaged : good).isNull();
        } catch (const ImagingError&) {
          refused = true;
        }
        wrong[t] += refused != expectDamage;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(KitImageLoad, JpegEndCheckFollowsSegmentsAndEntropyData) {
  const QByteArray jpeg = ReadAll(Fixture("red_blue_16x8.jpg"));
  auto complete = [](const QByteArray& bytes) {
    return JpegLooksComplete(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
  };
  EXPECT_TRUE(complete(jpeg));
  EXPECT_TRUE(complete(jpeg + QByteArray(100, '\0')));  // padding after the end is common
  EXPECT_FALSE(complete(jpeg.left(jpeg.size() - 2)));
  EXPECT_FALSE(complete(jpeg.left(jpeg.size() - 10)));
  EXPECT_TRUE(complete(QByteArray("not a jpeg at all")));  // left to the decoder
}

TEST(KitImageLoad, FromImagePictureClipboardAndScreenArea) {
  KitImage source = Marked(5, 4, kBlue, {{4, 3, kRed}});
  KitImage copy;
  copy.SetPenColor(kGreen);
  copy.LoadImage(source);
  EXPECT_EQ(copy.Picture(), source.Picture());
  EXPECT_EQ(copy.PenColor(), kGreen);  // settings belong to the image, not to the picture

  QImage transparent(2, 2, QImage::Format_ARGB32);
  transparent.fill(Qt::transparent);
  copy.LoadPicture(transparent);
  EXPECT_EQ(CountColor(copy, kWhite), 4);
  EXPECT_THROW(copy.LoadPicture(QImage()), ImagingError);

  trinkora::testing::FakeClipboard clipboard;
  EXPECT_EQ(ErrorOf([&] { copy.LoadClipboard(clipboard); }),
            QStringLiteral("The clipboard holds no picture."));
  source.CopyToClipboard(clipboard);
  copy.LoadClipboard(clipboard);
  EXPECT_EQ(copy.Picture(), source.Picture());

  // The 4 × 3 area at (2, 2) of a 5 × 4 surface: the part off the surface is white.
  copy.LoadDeviceContext(source.Picture(), 2, 2, 4, 3);
  EXPECT_EQ(copy.Width(), 4);
  EXPECT_EQ(copy.Height(), 3);
  EXPECT_EQ(copy.Pixel(0, 0), kBlue);
  EXPECT_EQ(copy.Pixel(2, 1), kRed);
  EXPECT_EQ(copy.Pixel(3, 0), kWhite);
  EXPECT_EQ(copy.Pixel(0, 2), kWhite);
}

TEST(KitImageLoad, EmptyImageRaisesInsteadOfActing) {
  KitImage empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(ErrorOf([&] { empty.Crop(0, 0, 1, 1); }),
            QStringLiteral("There is no picture to crop."));
  EXPECT_THROW(empty.SaveFile(TestPath("x.png"), SaveFormat::Png), ImagingError);
  EXPECT_THROW(empty.Rotate(10), ImagingError);
  KitImage other;
  EXPECT_THROW(other.LoadImage(empty), ImagingError);
  trinkora::testing::FakeClipboard clipboard;
  EXPECT_THROW(empty.CopyToClipboard(clipboard), ImagingError);
}

TEST(KitImageSave, AFullDiskRaisesAndKeepsTheOldFile) {
  const KitImage image = Marked(300, 200, kYellow, {{0, 0, kRed}, {299, 199, kBlue}});
  for (SaveFormat format : {SaveFormat::Png, SaveFormat::Bmp, SaveFormat::Jpeg}) {
    const QString path = WriteFile(TestPath("Thumb/ThumbPic1.jpg"), "the old thumbnail");
    bool raised = false;
    {
      trinkora::testing::DiskFull full(64);
      try {
        image.SaveFile(path, format);
      } catch (const ImagingError& error) {
        raised = error.Message().contains("ThumbPic1.jpg");
      }
    }
    EXPECT_TRUE(raised) << static_cast<int>(format);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("the old thumbnail"));
    EXPECT_EQ(QDir(TestPath("Thumb")).entryList(QDir::Files | QDir::Hidden).size(), 1);
  }
}

TEST(KitImageSave, EachFormatRoundTripsAndReplacesTheOldFile) {
  KitImage image = Marked(7, 5, kYellow, {{0, 0, kRed}, {6, 4, kBlue}});
  struct Case {
    SaveFormat format;
    const char* name;
    QByteArray detected;
    bool exact;
  };
  for (const Case& c : {Case{SaveFormat::Png, "out.png", "png", true},
                        Case{SaveFormat::Bmp, "out.bmp", "bmp", true},
                        Case{SaveFormat::Jpeg, "out.jpg", "jpeg", false}}) {
    SCOPED_TRACE(c.name);
    const QString path = WriteFile(TestPath(c.name), "an older file that must be replaced");
    image.SaveFile(path, c.format);
    EXPECT_EQ(KitImage::FileInfo(path).format, c.detected);
    KitImage back;
    back.LoadFile(path);
    ASSERT_EQ(back.Width(), 7);
    ASSERT_EQ(back.Height(), 5);
    if (c.exact) {
      EXPECT_EQ(back.Picture(), image.Picture());
    } else {
      EXPECT_GT(BgrToQColor(back.Pixel(3, 2)).green(), 200);  // the yellow body
      EXPECT_GT(BgrToQColor(back.Pixel(3, 2)).red(), 200);
    }
    // Nothing but the target is left in the folder (no temporary files).
    EXPECT_EQ(QDir(TestHome()).entryList({QStringLiteral("out*")}, QDir::Files).size(), 1);
    QFile::remove(path);
  }
}

TEST(KitImageSave, JpegQualityIsTheImagesSetting) {
  QImage noise(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) noise.setPixel(x, y, qRgb((x * 37) ^ (y * 11), x * 4, y * 4));
  KitImage image;
  image.LoadPicture(noise);
  EXPECT_EQ(image.SaveQuality(), kDefaultJpegQuality);
  image.SaveFile(TestPath("q90.jpg"), SaveFormat::Jpeg);
  image.SetSaveQuality(80);
  image.SaveFile(TestPath("q80.jpg"), SaveFormat::Jpeg);
  EXPECT_LT(QFileInfo(TestPath("q80.jpg")).size(), QFileInfo(TestPath("q90.jpg")).size());
  EXPECT_THROW(image.SetSaveQuality(0), ImagingError);
  EXPECT_THROW(image.SetSaveQuality(101), ImagingError);
}

TEST(KitImageSave, AFailedSaveSaysWhyAndLeavesWhatWasThere) {
  KitImage image = Filled(3, 3, kRed);
  const QString missing = TestPath("no/such/folder/out.png");
  const QString message = ErrorOf([&] { image.SaveFile(missing, SaveFormat::Png); });
  EXPECT_TRUE(message.startsWith(QStringLiteral("The picture cannot be saved as \"") + missing))
      << message.toStdString();
  // A folder where the file should go stays a folder.
  const QString folder = TestPath("taken.png");
  QDir().mkpath(folder);
  EXPECT_THROW(image.SaveFile(folder, SaveFormat::Png), ImagingError);
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

}  // namespace
}  // namespace trinkora::imaging
