// One set of limits for saving and loading: a document the save check accepts is loaded, and
// one it refuses the load refuses too, at the member limit and by the same pixel count; a file
// too large for a load is named before anything is written.

#include "document/document_limits.h"
#include "document/ornament_file.h"
#include "platform/imaging/kit_image.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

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

TEST(DocumentLimits, AtTheMemberLimitTheSavedDocumentLoadsAndOnePastItNeitherSavesNorLoads) {
  const QString folder = Unpacked(FixturePath("document/v11_basic.orn"), "instance");
  const auto d = ReadOrnamentFolder(folder);
  ASSERT_TRUE(d);
  const int present = static_cast<int>(QDir(folder).entryList(QDir::Files).size());
  for (int i = present; i < kMaxDocumentMembers; ++i)
    WriteFile(folder + QStringLiteral("/Extra%1.txt").arg(i), "x");
  ASSERT_EQ(QDir(folder).entryList(QDir::Files).size(), kMaxDocumentMembers);
  EXPECT_EQ(CheckDocumentLimits(folder, *d), QString());
  ASSERT_TRUE(PackOrnament(folder, TestPath("Full.orn")));
  ReadError error;
  EXPECT_TRUE(StageOrnamentFile(TestPath("Full.orn"), TestPath("staging1"), &error))
      << error.message.toStdString();

  WriteFile(folder + "/OneTooMany.txt", "x");
  const QString refused = CheckDocumentLimits(folder, *d);
  EXPECT_TRUE(refused.contains(QStringLiteral("it would have 1001 files, and at most 1000 are "
                                              "accepted")))
      << refused.toStdString();
  ASSERT_TRUE(PackOrnament(folder, TestPath("Over.orn")));
  EXPECT_FALSE(StageOrnamentFile(TestPath("Over.orn"), TestPath("staging2"), &error));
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
       "its file \"Big0.bin\" has 513 MB, and at most 512 MB are accepted for one file."},
      {"files past the total", 9, qint64(kMaxDocumentMemberBytes) - 1,
       "MB together, and at most 4096 MB are accepted."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < c.files; ++i) {
      QFile file(folder + QStringLiteral("/Big%1.bin").arg(i));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_TRUE(file.resize(c.size));  // sparse: takes no room on the disk
    }
    const QString message = CheckDocumentLimits(folder, *d);
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Saved as it is, the ornament could not be opened again: ")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
    for (int i = 0; i < c.files; ++i) QFile::remove(folder + QStringLiteral("/Big%1.bin").arg(i));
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
