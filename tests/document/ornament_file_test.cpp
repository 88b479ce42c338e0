/*
 * Tests the ornament document file layer: reading a staged folder into an OrnamentDocument
 * (versions 10 and 11, and the old single-picture layout), writing the records back byte for byte,
 * packing and unpacking archives, and the staging that unpacks, reads, validates and decodes
 * pictures in one call. The helpers unpack a fixture into TestPath("staging") and read it, so most
 * tests start from a known document and change one member. Failures are checked by ReadFailure
 * kind and by a fragment of the message, so a changed wording must keep the fragments listed here.
 * The picture tests pin sizes and pixel budgets that a load keeps.
 */
#include "document/ornament_file.h"

#include "document/slice_files.h"
#include "platform/archive/zip_archive.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"
#include "named_pipe.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cmath>
#include <functional>
#include <limits>

namespace trinkora {
namespace {

using testing::FixturePath;
using testing::TestPath;
using testing::WriteFile;

// An unreadable or missing file gives an empty array, so a member that was never written compares
// equal to an empty one.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every fixture lives under the "document/" subfolder of the fixture tree.
QString Fixture(const QString& name) { return FixturePath(QStringLiteral("document/") + name); }

// Unpacks a fixture into a fresh staging folder.
QString Stage(const QString& fixture) {
  // Every call returns the same folder, so a second Stage in one test reuses it; a test that needs
  // two staged copies at once moves one away first, as the byte-for-byte test does.
  const QString folder = TestPath("staging");
  QString error;
  EXPECT_TRUE(UnpackOrnament(Fixture(fixture), folder, &error)) << error.toStdString();
  return folder;
}

OrnamentDocument ReadFixture(const QString& fixture) {
  ReadError error;
  // On a failed read the test records the failure and goes on with a default document, so it fails
  // on the fields it checks rather than crashing on an empty optional.
  auto document = ReadOrnamentFolder(Stage(fixture), &error);
  EXPECT_TRUE(document) << error.message.toStdString();
  return document.value_or(OrnamentDocument{});
}

// The arguments follow SliceRecord's field order: width, height, x, y, rotation, zoom, square size
// and type, then deleted, hidden, square rotation and quad, which most fixtures leave at 0.
SliceRecord Slice(float w, float h, float x, float y, float rot, float zoom, std::int16_t square,
                  std::int16_t type, std::int16_t deleted = 0, std::int16_t hidden = 0,
                  std::int16_t sqRot = 0, std::int16_t quad = 0) {
  return {w, h, x, y, rot, zoom, square, type, deleted, hidden, sqRot, quad};
}

TEST(OrnamentFile, ReadsAVersion11DocumentFieldByField) {
  // All three fixtures must read to the same values, field for field, so differences in how the
  // archive holds its members must not show in the document.
  for (const char* fixture : {"v11_basic.orn", "v11_stored.orn", "grown.orn"}) {
    SCOPED_TRACE(fixture);
    const OrnamentDocument d = ReadFixture(fixture);
    EXPECT_EQ(d.Version, 11);
    EXPECT_EQ(d.Info.InfoName, "Tree");
    EXPECT_EQ(d.Info.InfoText2, QStringLiteral("Caf\u00e9 text"));
    EXPECT_EQ(d.Info.InfoText3, "third");
    EXPECT_EQ(d.Info.BackColor, 0x00332825);
    EXPECT_EQ(d.Info.AdvancedControls, -1);
    EXPECT_EQ(d.Info.FaceAssign, -1);
    EXPECT_EQ(d.Info.CurrentSlice, 2);
    EXPECT_FALSE(InfoNameChecksTransparent(d.Info.InfoName));
    // Faces 0 to 11 show slice 1, faces 12 to 22 slice 2, and face 23 shows none (0).
    for (int k = 0; k < OrnamentFaces; ++k)
      EXPECT_EQ(d.TextureInfo[k], k < 12 ? 1 : k < 23 ? 2 : 0) << "face " << k;
    EXPECT_EQ(d.SliceCount, 2);
    EXPECT_EQ(d.CurrentSlice, 2);
    // Slices holds SliceCount + 1 records: record 0 is an empty placeholder, so two slices give
    // three records.
    ASSERT_EQ(d.Slices.size(), 3u);
    EXPECT_EQ(d.Slices[0], SliceRecord{});
    EXPECT_EQ(d.Slices[1], Slice(1000, 250, 0.5f, 0.5f, 0, 1, 800, 0));
    // Slice 2 is the one record with non-zero trailing fields: hidden is -1, square rotation 1 and
    // quad 2.
    EXPECT_EQ(d.Slices[2], Slice(640, 480, -0.25f, 0.125f, 90, 1.5f, 800, 3, 0, -1, 1, 2));
    // The strip's order is not the slice order: the first thumbnail shows slice 2, the second
    // slice 1.
    EXPECT_EQ(d.Thumb2Slice, (std::vector<std::int16_t>{2, 1}));
    EXPECT_EQ(d.CutLineColorIndex, 2);
    ASSERT_TRUE(d.TexCoords);
    // tu cycles through 0, .25, .5, .75 and 1 by i % 5, and tv is i / 128; vertex 1, for example,
    // is (.25, .0078125), which is what the writer's second line of VertexBuffer.dat must read.
    for (int i = 0; i < OrnamentTexVertices; ++i) {
      // Written as " .5 ", "0.5,0.25" and "1E+00" alike.
      EXPECT_EQ((*d.TexCoords)[i].tu, (i % 5) / 4.0f) << "vertex " << i;
      EXPECT_EQ((*d.TexCoords)[i].tv, i / 128.0f) << "vertex " << i;
    }
    EXPECT_EQ(d.Title, "Snow Tree");
    EXPECT_EQ(d.Author, QStringLiteral("Anna M\u00fcller"));
    EXPECT_EQ(d.PicTitle, "Winter");
  }
}

TEST(OrnamentFile, ReadsAVersion10Document) {
  const OrnamentDocument d = ReadFixture("v10_pairs.orn");
  EXPECT_EQ(d.Version, 10);
  // A leading '*' in the info name is what marks the transparent check when reading.
  EXPECT_EQ(d.Info.InfoName, "*Old Tree");
  EXPECT_TRUE(InfoNameChecksTransparent(d.Info.InfoName));
  EXPECT_EQ(d.Info.AdvancedControls, 0);
  EXPECT_EQ(d.Info.InfoText2, "");
  EXPECT_EQ(d.TextureInfo[0], 3);  // the pair (7, 3)
  EXPECT_EQ(d.TextureInfo[1], 1);  // -1 shows slice 1
  // Every face from 2 to 22 shows slice 2; only the first two faces and the last differ.
  for (int k = 2; k < 23; ++k) EXPECT_EQ(d.TextureInfo[k], 2);
  EXPECT_EQ(d.TextureInfo[23], 0);
  EXPECT_EQ(d.SliceCount, 3);
  EXPECT_EQ(d.CurrentSlice, 1);
  // Three slices give four records, record 0 included.
  ASSERT_EQ(d.Slices.size(), 4u);
  // The text after Type is skipped; the later fields start at 0.
  EXPECT_EQ(d.Slices[1], Slice(800, 600, 0.5f, 0.5f, 10, 1, 800, 1));
  EXPECT_EQ(d.Slices[2], Slice(1000, 1000, 0, 0, -45, 2, 800, 7));
  EXPECT_EQ(d.Slices[3], Slice(320, 200, 0.25f, -0.5f, 0, 0.75f, 400, 2));
  // The strip is slices 1 to SliceCount; the Thumbs2Slice.txt lying in the archive is not read.
  EXPECT_EQ(d.Thumb2Slice, (std::vector<std::int16_t>{1, 2, 3}));
  // The members that only version 11 has are optional and come out empty rather than defaulted.
  EXPECT_FALSE(d.CutLineColorIndex);
  EXPECT_FALSE(d.TexCoords);
  EXPECT_FALSE(d.Title);
  EXPECT_FALSE(d.Author);
  EXPECT_FALSE(d.PicTitle);
}

TEST(OrnamentFile, ReadsTheOldSinglePictureLayout) {
  ReadError error;
  // The old layout is read through its own reader, not ReadOrnamentFolder, and gives a single
  // picture's placement.
  auto old = ReadOldOrnamentFolder(Stage("old_10.orn"), &error);
  ASSERT_TRUE(old) << error.message.toStdString();
  EXPECT_EQ(old->FormatVersion, 1.0f);
  EXPECT_EQ(old->Rot, 45.0f);
  EXPECT_EQ(old->Zoom, 1.25f);
  EXPECT_EQ(old->X, 0.5f);
  EXPECT_EQ(old->Y, -0.25f);
  EXPECT_EQ(old->Width, 1200);
  EXPECT_EQ(old->Height, 900);
  EXPECT_EQ(old->SquareSize, 800);
  EXPECT_EQ(old->Type, 2);
  // Version 1.0 reads as index 0, while version 1.2 below carries its own index (4).
  EXPECT_EQ(old->CutLineColorIndex, 0);  // version 1.0 has no colour line
  // The picture title keeps its CRLF line break.
  EXPECT_EQ(old->PicTitle, "First line\r\nSecond");

  old = ReadOldOrnamentFolder(Stage("old_12.orn"), &error);
  ASSERT_TRUE(old) << error.message.toStdString();
  EXPECT_EQ(old->FormatVersion, 1.2f);
  EXPECT_EQ(old->CutLineColorIndex, 4);
  // The old 1.2 fixture has no picture title, so the optional stays empty.
  EXPECT_FALSE(old->PicTitle);

  // Each broken old fixture must fail with its own kind: a missing Settings.inf, a missing model
  // picture, and a Settings.inf that cannot be parsed.
  struct Case {
    const char* fixture;
    ReadFailure kind;
    const char* message;
  } cases[] = {
      {"old_no_settings.orn", ReadFailure::NoSettings, "no Settings.inf"},
      {"old_no_model.orn", ReadFailure::MissingMember, "no Model.jpg"},
      {"old_bad_settings.orn", ReadFailure::Damaged, "Settings.inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    EXPECT_FALSE(ReadOldOrnamentFolder(Stage(c.fixture), &error));
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_TRUE(error.message.contains(c.message)) << error.message.toStdString();
  }
}

TEST(OrnamentFile, TellsTheLayoutsApart) {
  // The layout is told by what the archive holds, not by the file's name: both versioned fixtures
  // probe alike.
  EXPECT_EQ(ProbeOrnamentFile(Fixture("v11_basic.orn")), OrnamentLayout::Versioned);
  EXPECT_EQ(ProbeOrnamentFile(Fixture("v10_pairs.orn")), OrnamentLayout::Versioned);
  EXPECT_EQ(ProbeOrnamentFile(Fixture("old_10.orn")), OrnamentLayout::Old);
  QString error;
  // Only the optional error text says why; the layout alone is NotAnArchive.
  EXPECT_EQ(ProbeOrnamentFile(Fixture("not_a_zip.orn"), &error), OrnamentLayout::NotAnArchive);
  EXPECT_FALSE(error.isEmpty());
  // A zero-byte file is not an archive either.
  EXPECT_EQ(ProbeOrnamentFile(WriteFile(TestPath("empty.orn"), {})), OrnamentLayout::NotAnArchive);
}

TEST(OrnamentFile, PicturesAreRecognisedByContent) {
  const QString folder = Stage("v11_basic.orn");
  // The thumbnail named .jpg holds a bitmap, and the reader goes by the bytes, not by the
  // extension.
  const QImage bitmapAsJpg = ReadPictureByContent(folder + "/ThumbPic2.jpg");
  ASSERT_FALSE(bitmapAsJpg.isNull());
  EXPECT_EQ(bitmapAsJpg.size(), QSize(2, 2));
  EXPECT_EQ(bitmapAsJpg.pixelColor(1, 1), QColor(0, 0, 255));
  const QImage jpeg = ReadPictureByContent(folder + "/ThumbPic1.jpg");
  ASSERT_FALSE(jpeg.isNull());
  EXPECT_EQ(jpeg.size(), QSize(8, 8));
  EXPECT_EQ(ReadPictureByContent(folder + "/Picture1.png").pixelColor(0, 0), QColor(255, 0, 0));
  // A member that is no picture at all gives a null image instead of an error.
  EXPECT_TRUE(ReadPictureByContent(folder + "/SliceInfo.dat").isNull());

  // A save stores thumbnails as bitmaps under the .jpg name.
  QImage thumb(64, 64, QImage::Format_RGB32);
  thumb.fill(QColor(10, 200, 30));
  // The writer stores the thumbnail as a BMP under the .jpg name; a 64 x 64 picture is already at
  // the strip size, so it is written unscaled.
  ASSERT_TRUE(WriteThumbPicture(folder, 7, thumb));
  // "BM" is the first two bytes of every BMP file.
  EXPECT_TRUE(ReadAll(folder + "/ThumbPic7.jpg").startsWith("BM"));
  EXPECT_EQ(ReadPictureByContent(folder + "/ThumbPic7.jpg").pixelColor(5, 5), QColor(10, 200, 30));
}

TEST(OrnamentFile, WritesVersion11MembersByteForByte) {
  // The fixture's members were written by hand from the record tables; what we write for the
  // same values must be the same bytes.
  const QString fixture = Stage("v11_basic.orn");
  const QString expected = TestPath("expected");
  // The staged fixture is moved to "expected" so its members stay apart from the written ones and
  // later stagings cannot touch it.
  QDir(fixture).rename(fixture, expected);
  ReadError readError;
  const auto d = ReadOrnamentFolder(expected, &readError);
  ASSERT_TRUE(d) << readError.message.toStdString();

  const QString out = TestPath("out");
  QDir().mkpath(out);
  QString error;
  // The document is written to an empty folder, so every member compared below comes from the
  // writer alone.
  ASSERT_TRUE(WriteOrnamentFolder(out, *d, &error)) << error.toStdString();
  for (const char* member : {"OrnamentVersion.txt", "OrnamentInfo.dat", "TextureInfo.dat",
                             "SliceInfo.dat", "Thumbs2Slice.txt", "MoreValues.txt",
                             "OrnTitle.txt", "OrnAuthor.txt"}) {
    EXPECT_EQ(ReadAll(out + "/" + member), ReadAll(expected + "/" + member)) << member;
  }
  // Numbers are written with a leading and a trailing space and a CRLF line end.
  EXPECT_EQ(ReadAll(out + "/OrnamentVersion.txt"), " 11 \r\n");
  EXPECT_EQ(ReadAll(out + "/MoreValues.txt"), " 2  0  0  0  0  0 \r\n");
  // SliceInfo.dat is a 4-byte header and one 36-byte record for each of the three records, record
  // 0 included: 4 + 108 = 112 bytes.
  EXPECT_EQ(ReadAll(out + "/SliceInfo.dat").size(), 4 + 36 * 3);
  // Fractions are written without a leading zero: vertex 0 is "0 0" and vertex 1 is ".25
  // .0078125".
  EXPECT_TRUE(ReadAll(out + "/VertexBuffer.dat").startsWith(" 0  0 \r\n .25  .0078125 \r\n"));
  // PicTitle.txt is read from version-11 documents but never written.
  EXPECT_FALSE(QFileInfo::exists(out + "/PicTitle.txt"));  // no save writes it

  // Packed and read back, the document is the same.
  WriteFile(out + "/Picture1.png", ReadAll(expected + "/Picture1.png"));
  ASSERT_TRUE(PackOrnament(out, TestPath("Tree.orn"), &error)) << error.toStdString();
  ASSERT_TRUE(UnpackOrnament(TestPath("Tree.orn"), TestPath("again"), &error));
  const auto again = ReadOrnamentFolder(TestPath("again"), &readError);
  ASSERT_TRUE(again) << readError.message.toStdString();
  EXPECT_EQ(again->Info, d->Info);
  EXPECT_EQ(again->TextureInfo, d->TextureInfo);
  EXPECT_EQ(again->Slices, d->Slices);
  EXPECT_EQ(again->Thumb2Slice, d->Thumb2Slice);
  EXPECT_EQ(again->TexCoords, d->TexCoords);
  EXPECT_EQ(again->Title, d->Title);
  EXPECT_EQ(again->Author, d->Author);
  EXPECT_EQ(ReadAll(TestPath("again/Picture1.png")), ReadAll(expected + "/Picture1.png"));
}

// A save packs the names the reader reads and nothing else lying beside them: a picture on its
// way in (Temp.png) or another work file of the program stays out, whatever the case of a
// member's name. Slice numbers are the reader's: 0 to 99, without a leading zero.
TEST(OrnamentFile, APackHoldsTheDocumentsMembersOnly) {
  // Names match whatever their case; slice numbers run from 0 to 99 and carry no leading zero;
  // Picture must be .png, ThumbPic .jpg, and Texture may be .jpg or .png.
  const struct {
    const char* name;
    bool member;
  } names[] = {{"OrnamentVersion.txt", true}, {"MODEL.JPG", true},     {"PicTitle.txt", true},
               {"Settings.inf", true},        {"Picture0.png", true},  {"picture99.PNG", true},
               {"Texture7.jpg", true},        {"Texture7.png", true},  {"ThumbPic7.jpg", true},
               {"Temp.png", false},           {"BackBuf.bmp", false},  {"Picture07.png", false},
               {"Picture100.png", false},     {"Picture7.jpg", false}, {"ThumbPic7.png", false},
               {"Texture.jpg", false},        {"Extra1.txt", false}};
  const QString folder = Stage("v11_basic.orn");
  for (const auto& n : names) EXPECT_EQ(IsOrnamentMember(QLatin1String(n.name)), n.member) << n.name;
  // The member list is taken before the strays are written, so the archive must hold exactly the
  // fixture's own files.
  QStringList members = QDir(folder).entryList(QDir::Files);
  members.sort();
  // Picture07.png is refused only for its leading zero, so it checks the number rule inside
  // PackOrnament, not just the name table.
  for (const char* stray : {"Temp.png", "BackBuf.bmp", "Picture07.png"})
    WriteFile(folder + "/" + stray, "not the document's");
  ASSERT_TRUE(PackOrnament(folder, TestPath("Members.orn")));
  archive::ZipReader packed;
  ASSERT_TRUE(packed.OpenArchive(TestPath("Members.orn")));
  QStringList inArchive = packed.MemberNames();
  inArchive.sort();
  EXPECT_EQ(inArchive, members);
}

TEST(OrnamentFile, AVersion10DocumentSavesAsVersion11) {
  const QString folder = Stage("v10_pairs.orn");
  auto d = ReadOrnamentFolder(folder);
  ASSERT_TRUE(d);
  // Saved over its own folder: the members get their version-11 lengths.
  ASSERT_TRUE(WriteOrnamentFolder(folder, *d));
  EXPECT_EQ(QFileInfo(folder + "/TextureInfo.dat").size(), 48);
  // Three slices plus record 0: 4 + 36 x 4 = 148 bytes.
  EXPECT_EQ(QFileInfo(folder + "/SliceInfo.dat").size(), 4 + 36 * 4);
  // The count comes first, then one slice number per thumbnail: the strip built as 1, 2, 3.
  EXPECT_EQ(ReadAll(folder + "/Thumbs2Slice.txt"), " 3 \r\n 1 \r\n 2 \r\n 3 \r\n");
  const auto again = ReadOrnamentFolder(folder);
  ASSERT_TRUE(again);
  // Whatever version was read, the writer always marks the document as version 11.
  EXPECT_EQ(again->Version, 11);
  EXPECT_EQ(again->Slices, d->Slices);
  EXPECT_EQ(again->TextureInfo, d->TextureInfo);
  EXPECT_EQ(again->Thumb2Slice, d->Thumb2Slice);
}

TEST(OrnamentFile, AnEmptyDocumentStillHoldsRecordZero) {
  OrnamentDocument d;
  const QString out = TestPath("out");
  QDir().mkpath(out);
  ASSERT_TRUE(WriteOrnamentFolder(out, d));
  // Even with no slices, the writer emits the header and record 0: 4 + 36 = 40 zero bytes.
  EXPECT_EQ(ReadAll(out + "/SliceInfo.dat"), QByteArray(40, '\0'));
  EXPECT_EQ(ReadAll(out + "/Thumbs2Slice.txt"), " 0 \r\n");
  // With no texture coordinates, no VertexBuffer.dat is written at all, and the read below finds
  // the optional empty.
  EXPECT_FALSE(QFileInfo::exists(out + "/VertexBuffer.dat"));
  const auto again = ReadOrnamentFolder(out);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->SliceCount, 0);
  EXPECT_EQ(again->Slices.size(), 1u);
}

TEST(OrnamentFile, TransparentModeMarksTheNameButDoesNotComeBack) {
  // The writer appends the '*' mark after the name.
  EXPECT_EQ(InfoNameFor("Tree", true), "Tree*");
  EXPECT_EQ(InfoNameFor("Tree", false), "Tree");
  // The reader only looks for a leading '*', so a name written with the trailing mark does not
  // read back as transparent.
  EXPECT_FALSE(InfoNameChecksTransparent("Tree*"));
  EXPECT_TRUE(InfoNameChecksTransparent("*Tree"));
}

TEST(OrnamentFile, DamagedDocumentsAreRefusedWithAClearMessage) {
  struct Case {
    const char* fixture;
    ReadFailure kind;
    const char* message;
  } cases[] = {
      {"bad_version.orn", ReadFailure::UnsupportedVersion, "versions 10 and 11"},
      {"bad_version_text.orn", ReadFailure::UnsupportedVersion, "versions 10 and 11"},
      {"bad_slice_count.orn", ReadFailure::Damaged, "names 500 slices"},
      {"bad_negative_count.orn", ReadFailure::Damaged, "names -3 slices"},
      {"bad_short_sliceinfo.orn", ReadFailure::Damaged, "SliceInfo.dat is 96 bytes long"},
      {"bad_current_slice.orn", ReadFailure::Damaged, "current slice 9"},
      {"bad_nan.orn", ReadFailure::Damaged, "slice 1 holds a value that is not a number"},
      {"bad_infinite.orn", ReadFailure::Damaged, "slice 1 holds a value that is not a number"},
      {"bad_zoom.orn", ReadFailure::Damaged, "slice 2 has a zoom"},
      {"bad_type.orn", ReadFailure::Damaged, "unknown triangle shape 9"},
      {"bad_face.orn", ReadFailure::Damaged, "slice 7 on face 0"},
      {"bad_face_negative.orn", ReadFailure::Damaged, "slice -5 on face 0"},
      {"bad_short_textureinfo.orn", ReadFailure::Damaged, "TextureInfo.dat is 40 bytes"},
      {"bad_short_info.orn", ReadFailure::Damaged, "OrnamentInfo.dat is 551 bytes"},
      {"bad_thumb_count.orn", ReadFailure::Damaged, "thumbnail count"},
      {"bad_thumb_slice.orn", ReadFailure::Damaged, "Thumbnail 2 shows slice 44"},
      {"bad_thumb_short.orn", ReadFailure::Damaged, "fewer thumbnails"},
      {"bad_vertex.orn", ReadFailure::Damaged, "VertexBuffer.dat"},
      {"bad_vertex_short.orn", ReadFailure::Damaged, "VertexBuffer.dat"},
      {"missing_sliceinfo.orn", ReadFailure::MissingMember, "no SliceInfo.dat"},
      {"missing_thumbs.orn", ReadFailure::MissingMember, "no Thumbs2Slice.txt"},
  };
  // Each fixture breaks one rule; the message must name the offending value, such as the slice
  // count 500 or -3, so the user can see what is wrong.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ReadError error;
    EXPECT_FALSE(ReadOrnamentFolder(Stage(c.fixture), &error));
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_TRUE(error.message.contains(c.message)) << error.message.toStdString();
  }
}

TEST(OrnamentFile, HostileArchivesAreRefusedBeforeAnythingIsRead) {
  // An open document's folder beside the staging folder stays exactly as it was.
  const QString instance = TestPath("instance");
  // A second folder holding a good document is unpacked first; at the end its SliceInfo.dat must
  // be unchanged by every refused unpack.
  ASSERT_TRUE(UnpackOrnament(Fixture("v11_basic.orn"), instance));
  const QByteArray before = ReadAll(instance + "/SliceInfo.dat");
  for (const char* fixture :
       {"hostile_traversal.orn", "hostile_absolute.orn", "hostile_subfolder.orn",
        "hostile_symlink.orn", "hostile_many_members.orn", "hostile_bomb_declared.orn",
        "hostile_bomb_lying.orn", "not_a_zip.orn"}) {
    SCOPED_TRACE(fixture);
    const QString staging = TestPath("staging");
    // A leftover file is written before each attempt: a refused unpack must empty the staging
    // folder, not only decline to add to it.
    WriteFile(staging + "/left-over.txt", "from an earlier load");
    QString error;
    EXPECT_FALSE(UnpackOrnament(Fixture(fixture), staging, &error));
    EXPECT_FALSE(error.isEmpty());
    // Hidden and system entries are counted too, so no dot-file may be left behind.
    EXPECT_TRUE(QDir(staging).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    // Neither a file beside the test folder nor one at an absolute path may have been written by
    // the refused archive.
    EXPECT_FALSE(QFileInfo::exists(TestPath("evil.txt")));
    EXPECT_FALSE(QFileInfo::exists("/tmp/trinkora-evil.txt"));
  }
  EXPECT_EQ(ReadAll(instance + "/SliceInfo.dat"), before);
}

TEST(OrnamentFile, MemberNamesOfAnotherCaseGetTheDocumentsSpelling) {
  const QString source = TestPath("source");
  const QString basic = Stage("v11_basic.orn");
  // Every member is written under an upper-case name before packing, so the archive holds none of
  // the document's own spelling.
  for (const QString& name : QDir(basic).entryList(QDir::Files))
    WriteFile(source + "/" + name.toUpper(), ReadAll(basic + "/" + name));
  ASSERT_TRUE(PackOrnament(source, TestPath("upper.orn")));
  const QString staging = TestPath("upper");
  ASSERT_TRUE(UnpackOrnament(TestPath("upper.orn"), staging));
  for (const char* name : {"OrnamentVersion.txt", "SliceInfo.dat", "Picture1.png", "Texture2.jpg",
                           "ThumbPic2.jpg", "Model.jpg"})
    EXPECT_TRUE(QFileInfo::exists(staging + "/" + name)) << name;
  EXPECT_TRUE(ReadOrnamentFolder(staging));
}

TEST(OrnamentFile, TheWriterRefusesWhatTheReaderWouldRefuse) {
  // Each case damages a fresh copy of a good document, so exactly one rule is broken at a time.
  const OrnamentDocument good = ReadFixture("v11_basic.orn");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* label;
    std::function<void(OrnamentDocument&)> damage;
  } cases[] = {
      {"too many slices", [](OrnamentDocument& d) { d.SliceCount = 100; d.Slices.resize(101, d.Slices[1]); }},
      {"records missing", [](OrnamentDocument& d) { d.Slices.pop_back(); }},
      {"NaN placement", [nan](OrnamentDocument& d) { d.Slices[1].Rot = nan; }},
      {"zero zoom", [](OrnamentDocument& d) { d.Slices[1].Zoom = 0; }},
      {"bad type", [](OrnamentDocument& d) { d.Slices[2].Type = 8; }},
      {"face out of range", [](OrnamentDocument& d) { d.TextureInfo[5] = 3; }},
      {"thumbnail of no slice", [](OrnamentDocument& d) { d.Thumb2Slice.push_back(0); }},
      {"too many thumbnails", [](OrnamentDocument& d) { d.Thumb2Slice.assign(201, 1); }},
      {"current slice", [](OrnamentDocument& d) { d.CurrentSlice = 3; }},
      {"texture coordinate", [nan](OrnamentDocument& d) { (*d.TexCoords)[95].tv = nan; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OrnamentDocument d = good;
    c.damage(d);
    EXPECT_FALSE(ValidateOrnament(d).isEmpty());
    // Every case writes to the same folder, so each refusal must leave it empty for the next
    // case's check to hold.
    const QString out = TestPath(QStringLiteral("refused"));
    QDir().mkpath(out);
    QString error;
    // The writer runs the same validation and writes nothing when it fails.
    EXPECT_FALSE(WriteOrnamentFolder(out, d, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QDir(out).isEmpty());
  }
  // A slice number handed out but never filled may stay empty as long as nothing shows it.
  OrnamentDocument holes = good;
  // Slice 3's record is empty, which validates while no face and no thumbnail shows it.
  holes.SliceCount = 3;
  holes.Slices.push_back(SliceRecord{});
  EXPECT_EQ(ValidateOrnament(holes), "");
  // Once face 0 shows slice 3, its empty record makes the document invalid.
  holes.TextureInfo[0] = 3;
  EXPECT_NE(ValidateOrnament(holes), "");
}

// A named pipe where a document should be (a recent document's name, a file chosen to open) is
// refused at once: the archive's open would otherwise wait for a writer, holding the window.
TEST(OrnamentFile, ADocumentThatIsANamedPipeIsRefusedAtOnce) {
  testing::NamedPipe pipe(TestPath("Tree.orn"));
  ASSERT_TRUE(pipe.Made());
  ReadError error;
  QString probeText;
  std::optional<StagedOrnament> staged;
  // The layout starts as Versioned so the check below proves the probe overwrote it.
  OrnamentLayout layout = OrnamentLayout::Versioned;
  // Both the probe and the staging run inside ReturnsAtOnce, which fails the test if either call
  // blocks on the pipe.
  EXPECT_TRUE(pipe.ReturnsAtOnce([&] {
    layout = ProbeOrnamentFile(pipe.Path(), &probeText);
    staged = StageOrnamentFile(pipe.Path(), TestPath("staging"), &error);
  }));
  EXPECT_EQ(layout, OrnamentLayout::NotAnArchive);
  EXPECT_TRUE(probeText.contains("it is a named pipe, not a regular file")) << probeText.toStdString();
  EXPECT_FALSE(staged);
  // A pipe is refused as no document, not as damaged.
  EXPECT_EQ(error.kind, ReadFailure::NotADocument);
  EXPECT_TRUE(error.message.contains("named pipe")) << error.message.toStdString();
}

TEST(OrnamentFile, StagingGivesAValidatedDocumentOrAReason) {
  struct Case {
    const char* fixture;
    // The layout column doubles as the outcome: NotAnArchive means the staging must fail with the
    // given failure kind, whatever the file's real layout.
    OrnamentLayout layout;  // NotAnArchive when the staging must fail
    ReadFailure failure;
  } cases[] = {
      {"v11_basic.orn", OrnamentLayout::Versioned, ReadFailure::None},
      {"v10_pairs.orn", OrnamentLayout::Versioned, ReadFailure::None},
      {"old_12.orn", OrnamentLayout::Old, ReadFailure::None},
      {"not_a_zip.orn", OrnamentLayout::NotAnArchive, ReadFailure::NotADocument},
      {"hostile_symlink.orn", OrnamentLayout::NotAnArchive, ReadFailure::NotADocument},
      {"bad_version.orn", OrnamentLayout::NotAnArchive, ReadFailure::UnsupportedVersion},
      {"bad_type.orn", OrnamentLayout::NotAnArchive, ReadFailure::Damaged},
      {"old_no_settings.orn", OrnamentLayout::NotAnArchive, ReadFailure::NoSettings},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ReadError error;
    // Staging unpacks, probes, reads and validates in one call and hands back either a staged
    // document or a filled ReadError.
    const auto staged = StageOrnamentFile(Fixture(c.fixture), TestPath("staging"), &error);
    if (c.layout == OrnamentLayout::NotAnArchive) {
      EXPECT_FALSE(staged);
      EXPECT_EQ(error.kind, c.failure);
      EXPECT_FALSE(error.message.isEmpty());
      continue;
    }
    ASSERT_TRUE(staged) << error.message.toStdString();
    EXPECT_EQ(staged->layout, c.layout);
    // A versioned file fills only document and an old one only old; exactly one is set on success.
    EXPECT_EQ(staged->document.has_value(), c.layout == OrnamentLayout::Versioned);
    EXPECT_EQ(staged->old.has_value(), c.layout == OrnamentLayout::Old);
  }
}

TEST(OrnamentFile, StagingDecodesEveryPictureTheDocumentUses) {
  struct Case {
    const char* fixture;
    const char* member;   // the picture that is wrong
    bool headerReads;     // only a full decode finds the fault
    ReadFailure kind;
    const char* message;
  } cases[] = {
      {"bad_picture.orn", "Picture1.png", true, ReadFailure::Damaged,
       "The picture of slice 1 cannot be used. The picture \"Picture1.png\" is damaged"},
      {"bad_thumbpic.orn", "ThumbPic1.jpg", true, ReadFailure::Damaged,
       "The thumbnail of slice 1 cannot be used. The picture \"ThumbPic1.jpg\" is damaged"},
      {"bad_thumbpic_bmp.orn", "ThumbPic2.jpg", true, ReadFailure::Damaged,
       "The thumbnail of slice 2 cannot be used. The picture \"ThumbPic2.jpg\" is damaged"},
      {"bad_texture.orn", "Texture2.jpg", false, ReadFailure::Damaged,
       "The texture of slice 2 cannot be used. The file \"Texture2.jpg\" is not a BMP"},
      {"missing_picture.orn", nullptr, false, ReadFailure::MissingMember,
       "no Picture2.png, the picture of slice 2"},
      {"old_bad_picture.orn", "Picture.png", true, ReadFailure::Damaged,
       "The picture \"Picture.png\" is damaged"},
  };
  const QString staging = TestPath("staging");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // For these cases the picture header reads, so only a full decode, not a probe, can refuse
    // them; the check below shows the header alone does not throw.
    if (c.headerReads) {
      // The records are fine and the picture's header reads: a probe alone would let it in.
      Stage(c.fixture);
      EXPECT_NO_THROW(imaging::KitImage::FileInfo(staging + '/' + c.member));
    }
    ReadError error;
    // The staging must fail although the records are valid: every picture the document uses is
    // decoded.
    EXPECT_FALSE(StageOrnamentFile(Fixture(c.fixture), staging, &error));
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_TRUE(error.message.contains(c.message)) << error.message.toStdString();
    // The message names the member, never the path of the staging folder.
    EXPECT_FALSE(error.message.contains(staging)) << "the user never sees the staging folder";
  }
}

// A width x height JPEG of smooth colours; with damage, a run of its picture data in the middle
// is overwritten by stuffed FF bytes, which no Huffman code reads.
QByteArray PhotoJpeg(int width, int height, bool damaged) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "JPEG", 90));
  if (damaged) {
    // The damage starts halfway between the first FF DA marker and the end of the file, well
    // inside the compressed data; with the marker at byte 600 of 100600 bytes, it starts at byte
    // 50600.
    const qsizetype scan = bytes.indexOf("\xFF\xDA");
    const qsizetype middle = scan + (bytes.size() - scan) / 2;
    // 32 pairs of FF 00 overwrite 64 bytes in a row.
    for (qsizetype i = middle; i < middle + 64; i += 2) {
      bytes[i] = '\xFF';
      bytes[i + 1] = '\0';
    }
  }
  return bytes;
}

TEST(OrnamentFile, DamagedPicturesAreStillRefusedWhenDecodedAtAReducedSize) {
  // A face texture is decoded at the texture size (here an eighth, the largest reduction
  // libjpeg makes that keeps three quarters of it), a JPEG the load does not show at an eighth
  // of its size; both read every block, so damage anywhere in the data is found.
  struct Case {
    const char* what;
    bool onFaces;
  } cases[] = {{"a face texture, decoded at the texture size", true},
               {"a texture on no face, decoded at an eighth", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool damaged : {false, true}) {
      const QString folder = Stage("v11_basic.orn");
      auto d = ReadOrnamentFolder(folder);
      ASSERT_TRUE(d);
      // Moving every face to slice 2 leaves Texture1.jpg on no face, so it is only checked and not
      // kept.
      if (!c.onFaces) d->TextureInfo.fill(2);
      WriteFile(folder + "/Texture1.jpg", PhotoJpeg(1600, 1200, damaged));
      CheckedPictures kept;
      const ReadError error = CheckOrnamentPictures(folder, *d, &kept, {.textureSide = 256});
      if (!damaged) {
        EXPECT_EQ(error.kind, ReadFailure::None) << error.message.toStdString();
        // At an eighth, 1600 x 1200 becomes 200 x 150, kept for the faces; a texture on no face is
        // not kept, and the missing entry reads as a null image of size 0 x 0.
        EXPECT_EQ(kept.value("Texture1.jpg").size(), c.onFaces ? QSize(200, 150) : QSize(0, 0));
        continue;
      }
      EXPECT_EQ(error.kind, ReadFailure::Damaged);
      EXPECT_TRUE(error.message.contains("The texture of slice 1 cannot be used. The picture "
                                         "\"Texture1.jpg\" is damaged"))
          << error.message.toStdString();
      // The same through the whole staging of the packed document.
      ASSERT_TRUE(WriteOrnamentFolder(folder, *d));
      ASSERT_TRUE(PackOrnament(folder, TestPath("Damaged.orn")));
      ReadError staged;
      EXPECT_FALSE(StageOrnamentFile(TestPath("Damaged.orn"), TestPath("again"), &staged,
                                     {.textureSide = 256}));
      EXPECT_EQ(staged.kind, ReadFailure::Damaged) << staged.message.toStdString();
    }
  }
}

TEST(OrnamentFile, StagingHandsOverTheDecodesTheLoadUses) {
  ReadError error;
  // A texture side of 4 makes the kept face textures easy to tell from the 8 x 8 originals.
  const auto staged =
      StageOrnamentFile(Fixture("v11_basic.orn"), TestPath("staging"), &error, {.textureSide = 4});
  ASSERT_TRUE(staged) << error.message.toStdString();
  // Both thumbnails; the two face textures at the texture size (8 x 8 to 4 x 4); the current
  // slice's picture, which the editor takes. The other slice's picture is only checked (the
  // fixture has no transparent twin).
  QStringList names = staged->pictures.keys();
  names.sort();
  EXPECT_EQ(names, QStringList({"Picture2.png", "Texture1.jpg", "Texture2.jpg", "ThumbPic1.jpg",
                                "ThumbPic2.jpg"}));
  EXPECT_EQ(staged->pictures.value("Texture1.jpg").size(), QSize(4, 4));
  // Thumbnails already under the strip size stay as they are: 8 x 8 here.
  EXPECT_EQ(staged->pictures.value("ThumbPic1.jpg").size(), QSize(8, 8));
  // Every kept picture is handed over in the same 32-bit RGB format, whatever its file held.
  for (const QImage& picture : staged->pictures)
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);

  // With a budget below the current picture's pixels, the picture comes at the size the
  // editor holds it at, never whole.
  const QSize full = staged->pictures.value("Picture2.png").size();
  // A quarter of the picture's pixels: the reduced size must fit that budget, as ReducedToPixels
  // computes it.
  const qint64 budget = qint64(full.width()) * full.height() / 4;
  const auto reduced = StageOrnamentFile(Fixture("v11_basic.orn"), TestPath("staging2"), &error,
                                         {.textureSide = 4, .currentPicturePixels = budget});
  ASSERT_TRUE(reduced) << error.message.toStdString();
  EXPECT_EQ(reduced->pictures.value("Picture2.png").size(), imaging::ReducedToPixels(full, budget));
  EXPECT_LT(reduced->pictures.value("Picture2.png").width(), full.width());

  // The current slice's picture is decoded to be kept, not only checked: its damage is found
  // all the same, and the document refused.
  const QString folder = Stage("v11_basic.orn");
  ASSERT_GT(QFileInfo(folder + "/Picture2.png").size(), 45);
  // Cut to 45 bytes the header still reads, but the picture data is gone, so only the decode that
  // keeps the picture finds it.
  ASSERT_TRUE(QFile::resize(folder + "/Picture2.png", 45));  // the header reads, the data is cut
  EXPECT_NO_THROW(imaging::KitImage::FileInfo(folder + "/Picture2.png"));
  ASSERT_TRUE(PackOrnament(folder, TestPath("Cut.orn")));
  EXPECT_FALSE(StageOrnamentFile(TestPath("Cut.orn"), TestPath("again"), &error,
                                 {.textureSide = 4}));
  EXPECT_EQ(error.kind, ReadFailure::Damaged);
  EXPECT_TRUE(error.message.contains("The picture of slice 2 cannot be used. The picture "
                                     "\"Picture2.png\" is damaged"))
      << error.message.toStdString();
}

// The current slice's transparent twin is kept at the faces' size, not whole, and reduced
// pixel for pixel: only the key and the picture's own colours, no blend of the two.
TEST(OrnamentFile, TheTransparentTwinIsKeptAtTheFacesSizeWithItsKeyExact) {
  const QString folder = Stage("v11_basic.orn");
  QImage twin(400, 200, QImage::Format_RGB32);
  for (int y = 0; y < twin.height(); ++y)
    for (int x = 0; x < twin.width(); ++x)
      twin.setPixel(x, y, (x / 3 + y / 5) % 2 ? qRgb(0, 255, 0) : qRgb(200, 30, 30));
  imaging::KitImage kit;
  kit.LoadPicture(twin);
  // The twin is written as Texture2.png beside Texture2.jpg; slice 2 is current, so the check
  // keeps it.
  kit.SaveFile(folder + "/Texture2.png", imaging::SaveFormat::Png);
  const auto d = ReadOrnamentFolder(folder);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->CurrentSlice, 2);
  CheckedPictures kept;
  ASSERT_EQ(CheckOrnamentPictures(folder, *d, &kept, {.textureSide = 64}).kind, ReadFailure::None);
  const QImage held = kept.value("Texture2.png");
  // 400 x 200 reduced to a side of 64 keeps its aspect: 64 x 32.
  ASSERT_EQ(held.size(), QSize(64, 32));
  // Every pixel must be one of the two source colours exactly: no interpolated pixel is allowed.
  for (int y = 0; y < held.height(); ++y)
    for (int x = 0; x < held.width(); ++x)
      ASSERT_TRUE(held.pixel(x, y) == qRgb(0, 255, 0) || held.pixel(x, y) == qRgb(200, 30, 30))
          << x << "," << y;
}

TEST(OrnamentFile, ADocumentOfTooManyPixelsIsRefusedByNameBeforeItsPicturesAreDecoded) {
  const QString folder = Stage("v11_basic.orn");
  auto d = ReadOrnamentFolder(folder);
  ASSERT_TRUE(d);
  QImage big(2000, 1000, QImage::Format_RGB32);
  big.fill(Qt::darkCyan);
  // The PNG is saved under the .jpg name; the check goes by content.
  ASSERT_TRUE(big.save(folder + "/Texture1.jpg", "PNG"));
  ASSERT_TRUE(PackOrnament(folder, TestPath("Big Tree.orn")));

  // The budget counts every picture of the document, so the big texture pushes the total past 2
  // million.
  const PictureCheckOptions options{.maxDocumentPixels = 2'000'000};
  ReadError error;
  const QString staging = TestPath("staging2");
  EXPECT_FALSE(StageOrnamentFile(TestPath("Big Tree.orn"), staging, &error, options));
  EXPECT_EQ(error.kind, ReadFailure::TooManyPixels);
  EXPECT_TRUE(error.message.contains("\"Big Tree.orn\" holds more picture data than can be "
                                     "loaded: its pictures have 3 million pixels, and at most 2 "
                                     "million"))
      << error.message.toStdString();
  // The refusal comes from the archive's member sizes before unpacking, so the big texture is
  // never written to staging.
  EXPECT_FALSE(QFileInfo::exists(staging + "/Texture1.jpg")) << "refused before unpacking";
  // The same refusal comes from checking the unpacked folder directly, with no kept pictures asked
  // for.
  EXPECT_EQ(CheckOrnamentPictures(folder, *d, nullptr, options).kind, ReadFailure::TooManyPixels);
  // Within the budget, the same document loads.
  EXPECT_TRUE(StageOrnamentFile(TestPath("Big Tree.orn"), staging, &error,
                                {.maxDocumentPixels = 3'000'000}))
      << error.message.toStdString();
}

TEST(OrnamentFile, ThumbnailsAreKeptAtTheStripSizeAndTheMemoryBudgetCountsWhatALoadHolds) {
  // The strip shows thumbnails of at most 64 pixels, so a load keeps no more of them, whatever
  // their files hold. The memory budget counts what the load keeps and what a decode holds
  // beside it: a PNG thumbnail and a BMP one (24 bits or a palette) are read row by row at 64
  // pixels, and the current slice's picture is kept whole.
  auto picture = [](int width, int height, const char* format, bool palette = false) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    if (palette) image = image.convertToFormat(QImage::Format_Indexed8);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
  };
  // Big thumbnails: 4000 x 3000 PNG, 1500 x 2000 BMP with and without a palette, and a 2000 x 1000
  // picture for the current slice.
  const QByteArray wide = picture(4000, 3000, "PNG"), tall = picture(1500, 2000, "BMP", true),
                   tallPlain = picture(1500, 2000, "BMP"), current = picture(2000, 1000, "PNG");
  struct Case {
    const char* what;
    QByteArray thumb1, thumb2, picture2;  // empty: the fixture's own
    qint64 maxLoadPixels;
    const char* refusal;  // empty when the document loads
  } cases[] = {
      {"big thumbnails, default budget", wide, tall, {}, kMaxLoadPixels, ""},
      {"a PNG thumbnail read at 64 pixels fits a small budget", wide, {}, {}, 1'000'000, ""},
      {"a 24-bit BMP thumbnail read at 64 pixels fits too", {}, tallPlain, {}, 1'000'000, ""},
      {"a palette BMP thumbnail read at 64 pixels fits as well", {}, tall, {}, 1'000'000, ""},
      {"the current slice's picture is kept whole", {}, {}, current, 1'000'000,
       "holds pictures that need more memory than can be loaded: loading them would hold 3 "
       "million pixels at once, and at most 1 million are accepted for one ornament."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = Stage("v11_basic.orn");
    if (!c.thumb1.isEmpty()) WriteFile(folder + "/ThumbPic1.jpg", c.thumb1);
    if (!c.thumb2.isEmpty()) WriteFile(folder + "/ThumbPic2.jpg", c.thumb2);
    if (!c.picture2.isEmpty()) WriteFile(folder + "/Picture2.png", c.picture2);
    ASSERT_TRUE(PackOrnament(folder, TestPath("Thumbs.orn")));
    ReadError error;
    const auto staged = StageOrnamentFile(TestPath("Thumbs.orn"), TestPath("again"), &error,
                                          {.textureSide = 256, .maxLoadPixels = c.maxLoadPixels});
    // An empty refusal text means the document must load.
    if (*c.refusal) {
      EXPECT_FALSE(staged);
      EXPECT_EQ(error.kind, ReadFailure::TooManyPixels);
      EXPECT_TRUE(error.message.contains(c.refusal)) << error.message.toStdString();
      // The refusal names the archive by its file name in quotes.
      EXPECT_TRUE(error.message.contains("\"Thumbs.orn\"")) << error.message.toStdString();
      continue;
    }
    ASSERT_TRUE(staged) << error.message.toStdString();
    // Big thumbnails shrink to the strip size with their aspect: 4000 x 3000 to 64 x 48, and 1500
    // x 2000 to 48 x 64.
    EXPECT_EQ(staged->pictures.value("ThumbPic1.jpg").size(),
              c.thumb1.isEmpty() ? QSize(8, 8) : QSize(64, 48));
    EXPECT_EQ(staged->pictures.value("ThumbPic2.jpg").size(),
              c.thumb2.isEmpty() ? QSize(2, 2) : QSize(48, 64));
    if (!c.thumb1.isEmpty()) {
      // The colour is checked inside the picture, so a reduced decode must still hold the file's
      // pixels.
      EXPECT_EQ(staged->pictures.value("ThumbPic1.jpg").pixelColor(30, 20), QColor(Qt::darkGreen));
    }
    if (!c.thumb2.isEmpty()) {
      EXPECT_EQ(staged->pictures.value("ThumbPic2.jpg").pixelColor(20, 30), QColor(Qt::darkGreen));
    }
  }
}

TEST(OrnamentFile, AnOldDocumentsPictureIsDecodedAtTheSizeItsSliceKeeps) {
  // The old layout's picture becomes a slice picture of at most 1000 pixels wide; the load
  // decodes it straight to that size, so a huge one needs no more memory than that.
  struct Case {
    QSize picture, kept;
  } cases[] = {{{2400, 1200}, {1000, 500}}, {{1000, 3000}, {1000, 3000}}, {{640, 480}, {640, 480}}};
  for (const Case& c : cases) {
    const QString folder = Stage("old_12.orn");
    QImage picture(c.picture, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    ASSERT_TRUE(picture.save(folder + "/Picture.png", "PNG"));
    ASSERT_TRUE(PackOrnament(folder, TestPath("Old.orn")));
    ReadError error;
    // The 3.1 million budget lets the 1000 x 3000 picture load whole.
    const auto staged = StageOrnamentFile(TestPath("Old.orn"), TestPath("again"), &error,
                                          {.maxLoadPixels = 3'100'000});
    ASSERT_TRUE(staged) << error.message.toStdString();
    const QImage kept = staged->pictures.value("Picture.png");
    EXPECT_EQ(kept.size(), c.kept) << c.picture.width();
    EXPECT_EQ(kept.pixelColor(kept.width() / 2, kept.height() / 2), QColor(200, 40, 40));
    // SlicePictureSize computes the same size without decoding, so load and slice agree.
    EXPECT_EQ(SlicePictureSize(c.picture), c.kept);
  }
}

TEST(OrnamentFile, ThumbnailsAreWrittenAtMostAtTheStripSize) {
  const QString folder = TestPath("thumbs");
  QDir().mkpath(folder);
  struct Case {
    QSize picture, written;
  } cases[] = {{{640, 480}, {64, 48}}, {{1200, 12000}, {6, 64}}, {{64, 64}, {64, 64}}, {{50, 30}, {50, 30}}};
  for (const Case& c : cases) {
    QImage picture(c.picture, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    // Each case writes thumbnail 3 over the previous one, so each check reads only that case's
    // file.
    ASSERT_TRUE(WriteThumbPicture(folder, 3, picture));
    const QString path = folder + "/ThumbPic3.jpg";
    EXPECT_EQ(ReadPictureByContent(path).size(), c.written) << c.picture.width();
    EXPECT_TRUE(ReadAll(path).startsWith("BM"));
    EXPECT_EQ(ReadPictureByContent(path).pixelColor(2, 2), QColor(10, 200, 30));
  }
}

TEST(OrnamentFile, ThePictureCheckKeepsWhatTheLoaderTolerates) {
  // Each case changes the staged basic document (slices 1 and 2 in the strip, 2 current, both
  // on faces, ThumbPic2.jpg a bitmap under its .jpg name).
  struct Case {
    const char* what;
    std::function<void(const QString& folder, OrnamentDocument& d)> change;
    ReadFailure kind;
    const char* message;
  } cases[] = {
      {"as it is", [](const QString&, OrnamentDocument&) {}, ReadFailure::None, ""},
      {"no thumbnail: made from the picture",
       [](const QString& f, OrnamentDocument&) { QFile::remove(f + "/ThumbPic1.jpg"); },
       ReadFailure::None, ""},
      {"an empty thumbnail counts as none",
       [](const QString& f, OrnamentDocument&) { WriteFile(f + "/ThumbPic1.jpg", {}); },
       ReadFailure::None, ""},
      {"no texture: the face stays blank",
       [](const QString& f, OrnamentDocument&) { QFile::remove(f + "/Texture1.jpg"); },
       ReadFailure::None, ""},
      {"stray pictures of no slice are not used",
       [](const QString& f, OrnamentDocument&) {
         WriteFile(f + "/Picture7.png", "junk");
         WriteFile(f + "/Texture7.jpg", "junk");
         WriteFile(f + "/ThumbPic7.jpg", "junk");
       },
       ReadFailure::None, ""},
      {"a slice only on a face needs its texture, not its picture",
       [](const QString& f, OrnamentDocument& d) {
         // With only slice 2 in the strip, slice 1 lives on faces alone: its picture and thumbnail
         // may be junk, but its texture is checked.
         d.Thumb2Slice = {2};
         WriteFile(f + "/Picture1.png", "junk");
         WriteFile(f + "/ThumbPic1.jpg", "junk");
       },
       ReadFailure::None, ""},
      {"a face-only slice's texture",
       [](const QString& f, OrnamentDocument& d) {
         d.Thumb2Slice = {2};
         WriteFile(f + "/Texture1.jpg", "junk");
       },
       ReadFailure::Damaged, "The texture of slice 1 cannot be used."},
      {"the transparent texture too",
       [](const QString& f, OrnamentDocument&) { WriteFile(f + "/Texture2.png", "junk"); },
       ReadFailure::Damaged, "The texture of slice 2 cannot be used. The file \"Texture2.png\""},
      {"the current slice's picture when it has no thumbnail",
       [](const QString& f, OrnamentDocument& d) {
         // With slice 1 the only thumbnail, current slice 2 has none to fall back on, so its
         // picture must be there.
         d.Thumb2Slice = {1};
         QFile::remove(f + "/Picture2.png");
       },
       ReadFailure::MissingMember, "no Picture2.png"},
      {"an empty picture counts as none",
       [](const QString& f, OrnamentDocument&) { WriteFile(f + "/Picture1.png", {}); },
       ReadFailure::MissingMember, "no Picture1.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = Stage("v11_basic.orn");
    auto d = ReadOrnamentFolder(folder);
    ASSERT_TRUE(d);
    c.change(folder, *d);
    // Default options: no pictures kept and no budget given.
    const ReadError error = CheckOrnamentPictures(folder, *d);
    EXPECT_EQ(error.kind, c.kind) << error.message.toStdString();
    EXPECT_TRUE(error.message.contains(c.message)) << error.message.toStdString();
  }
  // Version 10 keeps no thumbnails at all.
  const QString folder = Stage("v10_pairs.orn");
  const auto d = ReadOrnamentFolder(folder);
  ASSERT_TRUE(d);
  // A version-10 document has no ThumbPic members to check, and its pictures pass as they are.
  EXPECT_EQ(CheckOrnamentPictures(folder, *d).kind, ReadFailure::None);
}

// A title is turned into a name for one file in one folder: path separators, reserved characters
// and line breaks become '_', leading and trailing spaces and dots are trimmed, and nothing left
// gives "Untitled". For "../../evil", the separators give ".._.._evil" and trimming the leading
// dots leaves "_.._evil".
TEST(OrnamentFile, TitlesBecomeOneSafeFileName) {
  struct Case {
    const char* title;
    const char* name;
  } cases[] = {
      {"Snow", "Snow"},
      {"../../evil", "_.._evil"},
      {"..\\..\\evil", "_.._evil"},
      {"/etc/passwd", "_etc_passwd"},
      {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
      {"line\nbreak", "line_break"},
      {"  .hidden. ", "hidden"},
      {"...", "Untitled"},
      {"", "Untitled"},
      {"Caf\u00e9 Tree", "Caf\u00e9 Tree"},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeFileTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.name)) << c.title;
  // A 300-character title is cut to 100 characters.
  EXPECT_EQ(SafeFileTitle(QString(300, 'x')).size(), 100);
}

}  // namespace
}  // namespace trinkora
