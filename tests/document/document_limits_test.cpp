// One set of limits for saving and loading: a document the save check accepts is loaded, and
// one it refuses the load refuses too, by the same pixel count; an archive past the member
// limit is refused, and a save packs only the document's files; a file too large for a load
// is named before anything is written.

#include "document/document_limits.h"
#include "document/ornament_file.h"
#include "document/picture_check.h"
#include "document/slice_files.h"
#include "platform/archive/zip_archive.h"
#include "services/preview_services.h"
#include "platform/imaging/kit_image.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>

namespace trinkora {
namespace {

using testing::FixturePath;
using testing::TestPath;
using testing::WriteFile;

// The fixture unpacked into a folder of its own, as a save would find the instance folder.
QString Unpacked(const QString& archive, const QString& name) {
  const QString folder = TestPath(name);
  QString error;
  EXPECT_TRUE(UnpackOrnament(archive, folder, &error)) << error.toStdString();
  return folder;
}

// An archive from elsewhere loads with as many members as the limit and is refused with one
// more. The save packs the document's own members and the files it brought (set aside by the
// load), and counts them all: one more brought file is refused before anything is written. The
// other files of the folder (the program's work files) neither count nor travel.
TEST(DocumentLimits, AnArchiveAtTheMemberLimitLoadsAndOnePastItDoesNot) {
  const QString folder = Unpacked(FixturePath("document/v11_basic.orn"), "instance");
  const auto d = ReadOrnamentFolder(folder);
  ASSERT_TRUE(d);
  for (qsizetype i = QDir(folder).entryList(QDir::Files).size(); i < kMaxDocumentMembers; ++i)
    WriteFile(folder + QStringLiteral("/Extra%1.txt").arg(i), "x");
  ASSERT_EQ(QDir(folder).entryList(QDir::Files).size(), kMaxDocumentMembers);
  ASSERT_TRUE(archive::PackFolder(folder, TestPath("Full.orn")));
  ReadError error;
  EXPECT_TRUE(StageOrnamentFile(TestPath("Full.orn"), TestPath("staging1"), &error))
      << error.message.toStdString();
  EXPECT_EQ(CheckDocumentLimits(TestPath("staging1"), *d), QString());
  WriteFile(TestPath("staging1/") + OtherMembersFolder + "/OneMore.txt", "x");
  EXPECT_TRUE(CheckDocumentLimits(TestPath("staging1"), *d).contains("1001 files"));

  WriteFile(folder + "/OneTooMany.txt", "x");
  ASSERT_TRUE(archive::PackFolder(folder, TestPath("Over.orn")));
  EXPECT_FALSE(StageOrnamentFile(TestPath("Over.orn"), TestPath("staging2"), &error));
  EXPECT_TRUE(error.message.contains("1000")) << error.message.toStdString();

  EXPECT_EQ(CheckDocumentLimits(folder, *d), QString());
  ASSERT_TRUE(PackOrnament(folder, TestPath("Saved.orn")));
  EXPECT_TRUE(StageOrnamentFile(TestPath("Saved.orn"), TestPath("staging3"), &error))
      << error.message.toStdString();
}

TEST(DocumentLimits, AFileTooLargeForALoadIsNamed) {
  const QString folder = Unpacked(FixturePath("document/v11_basic.orn"), "instance");
  const auto d = ReadOrnamentFolder(folder);
  ASSERT_TRUE(d);
  struct Case {
    const char* what;
    int files;
    qint64 size;
    const char* message;
  } cases[] = {
      {"one file past the member size", 1, qint64(kMaxDocumentMemberBytes) + 1,
       "its file \"Texture20.png\" has 513 MB, and at most 512 MB are accepted for one file."},
      {"files past the total", 9, qint64(kMaxDocumentMemberBytes) - 1,
       "MB together, and at most 4096 MB are accepted."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files the save packs: textures of slices the document does not show (no picture check).
    for (int i = 0; i < c.files; ++i) {
      QFile file(folder + QStringLiteral("/Texture%1.png").arg(20 + i));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_TRUE(file.resize(c.size));  // sparse: takes no room on the disk
    }
    const QString message = CheckDocumentLimits(folder, *d);
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Saved as it is, the ornament could not be opened again: ")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
    for (int i = 0; i < c.files; ++i) QFile::remove(folder + QStringLiteral("/Texture%1.png").arg(20 + i));
  }
  EXPECT_EQ(CheckDocumentLimits(folder, *d), QString());
}

// The save counts the pictures' pixels exactly as the load does: the same document is refused
// by both, with the same count.
TEST(DocumentLimits, TheSaveCountsThePixelsALoadCounts) {
  const QString heavy = TestPath("heavy");
  ASSERT_EQ(QProcess::execute(QStringLiteral("python3"),
                              {FixturePath("document/make_heavy_documents.py"), heavy,
                               QStringLiteral("huge_pictures.orn")}),
            0);
  const QString archive = heavy + "/huge_pictures.orn";
  const QString folder = Unpacked(archive, "instance");
  const auto d = ReadOrnamentFolder(folder);
  ASSERT_TRUE(d);
  const QString saveSays = CheckDocumentLimits(folder, *d);
  ReadError error;
  EXPECT_FALSE(StageOrnamentFile(archive, TestPath("staging"), &error));
  ASSERT_EQ(error.kind, ReadFailure::TooManyPixels);
  const QRegularExpression count(QStringLiteral("pictures have (\\d+) million pixels"));
  const auto saved = count.match(saveSays), loaded = count.match(error.message);
  ASSERT_TRUE(saved.hasMatch()) << saveSays.toStdString();
  ASSERT_TRUE(loaded.hasMatch()) << error.message.toStdString();
  EXPECT_EQ(saved.captured(1), loaded.captured(1));
  EXPECT_TRUE(saveSays.contains(QStringLiteral("at most %1 million").arg(kMaxDocumentPixels / 1'000'000)));
}

// What the limits are for: 99 slices of 12-megapixel photos, each turned to the angle that
// grows its texture most, with their thumbnails, are within the pixels a load accepts.
TEST(DocumentLimits, NinetyNineTwelveMegapixelSlicesTurnedAnyWayAreWithinThePixelLimit) {
  const QSize photo(4000, 3000);
  const QSize turned = imaging::TurnedPictureSize(photo, 45);
  ASSERT_TRUE(imaging::FitsPictureLimits(turned));
  const std::int64_t perSlice = std::int64_t{photo.width()} * photo.height() +
                                std::int64_t{turned.width()} * turned.height() + 64 * 64;
  EXPECT_LE(99 * perSlice, kMaxDocumentPixels);
}

}  // namespace
}  // namespace trinkora

namespace trinkora {
namespace {

// A PNG chunk: length, type, data and the CRC over type and data.
QByteArray PngChunk(const QByteArray& type, const QByteArray& data) {
  const QByteArray body = type + data;
  quint32 crc = 0xFFFFFFFFu;
  for (char c : body) {
    crc ^= quint8(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  auto bigEndian = [](quint32 v) {
    QByteArray bytes;
    for (int shift : {24, 16, 8, 0}) bytes.append(char((v >> shift) & 0xFF));
    return bytes;
  };
  const QByteArray chunk = bigEndian(quint32(data.size())) + body + bigEndian(crc);
  return chunk;
}

// The first bytes of an 8-bit RGB PNG of the given size, as far as its first (empty) IDAT: all
// a load reads of a picture before it decides what the picture will cost.
QByteArray PngHeader(quint32 width, quint32 height, bool interlaced = false) {
  QByteArray ihdr;
  for (quint32 v : {width, height})
    for (int shift : {24, 16, 8, 0}) ihdr.append(char((v >> shift) & 0xFF));
  ihdr.append("\x08\x02\x00\x00", 4);
  ihdr.append(char(interlaced ? 1 : 0));
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", {});
}

// The memory a load may hold is set so that the heaviest document the program itself can write
// loads: the current slice's picture and its transparent twin at the imaging kit's picture
// limits (both kept whole), 24 other slices on the faces with camera-sized pictures and
// textures, and a full strip.
TEST(DocumentLimits, TheHeaviestDocumentTheProgramWritesFitsTheLoadsMemory) {
  const int side = int(std::sqrt(double(imaging::kMaxPicturePixels)));
  ASSERT_TRUE(imaging::FitsPictureLimits(side, side));
  OrnamentDocument d;
  d.SliceCount = 25;
  d.Slices.resize(26);
  d.CurrentSlice = 1;
  for (int n = 1; n <= 25; ++n) d.Thumb2Slice.push_back(std::int16_t(n));
  for (std::size_t face = 0; face < d.TextureInfo.size(); ++face)
    d.TextureInfo[face] = std::int16_t(face % 2 == 0 ? 1 : 2 + face / 2);
  const QByteArray atTheLimit = PngHeader(side, side), photo = PngHeader(4000, 3000),
                   thumb = PngHeader(64, 48);
  auto headers = [&](const QString& name) {
    if (name == SlicePictureName(1) || name == SliceTexturePngName(1)) return atTheLimit;
    return name.startsWith(QLatin1String("ThumbPic")) ? thumb : photo;
  };
  PictureChecker own(TestPath("own"), PlanPictures(d), {.textureSide = kFaceTextureSide});
  EXPECT_TRUE(own.CountAhead(headers));

  // From outside, a twin at the limits of a kind that was held whole beside what is kept fits
  // as well: every PNG, an interlaced one too (which a load once decoded whole and converted,
  // twice the picture, and refused), is read scaled, a strip of its rows at a time.
  const QByteArray interlaced = PngHeader(side, side, true);
  PictureChecker outside(TestPath("outside"), PlanPictures(d), {.textureSide = kFaceTextureSide});
  EXPECT_TRUE(outside.CountAhead([&](const QString& name) {
    return name == SliceTexturePngName(2) ? interlaced : headers(name);
  }));
}

}  // namespace
}  // namespace trinkora
