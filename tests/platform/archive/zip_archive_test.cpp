/*
 * Tests the layer that packs a folder's plain files into an archive and unpacks them again. The
 * archives come from three sources: real folders packed with PackFolder or ZipWriter, hostile
 * archives built member by member through libzip, and archive bytes patched in place. A ZipReader
 * must be opened with OpenArchive or OpenBuffer before ExtractAll, which returns the number of
 * members written or -1 with ErrorText set. Each refusal checks two things: the error text, and
 * that the target folder is still empty. Temporary archive names carry an owner number, which
 * SetTemporaryArchiveOwner sets and TemporaryArchiveOwner reads back.
 */
#include "platform/archive/zip_archive.h"

#include "disk_full.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <zip.h>

#include <functional>

namespace trinkora::archive {
namespace {

using testing::TestHome;
using testing::ReadAll;
using testing::TestPath;
using testing::WriteFile;

// Lists files, hidden entries and sub-folders alike, sorted by name, so that a leftover temporary
// file or folder cannot slip past an emptiness check.
QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs |
                                    QDir::NoDotAndDotDot,
                                QDir::Name);
}

// Builds an archive member by member with libzip itself, so hostile archives can hold what our
// own writer never would.
struct RawMember {
  // Passed to libzip with ZIP_FL_ENC_RAW, so backslashes, control characters and "../" reach the
  // archive exactly as written.
  QByteArray name;
  QByteArray data;
  // Optional hook called with the member's index right after it is added, used to set Unix modes,
  // DOS attributes or the compression method.
  std::function<void(zip_t*, zip_uint64_t)> tweak;
};

// Failures are non-fatal expectations, so a broken build still returns path and the test goes on
// to whatever file exists there.
QString MakeZip(const QString& path, const std::vector<RawMember>& members) {
  // zip_open creates the archive file but not missing parent folders.
  QDir().mkpath(QFileInfo(path).path());
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  EXPECT_NE(za, nullptr);
  for (const RawMember& m : members) {
    // freep 0 means libzip never frees m.data; the buffers are only read when zip_close writes the
    // archive, and members stays alive until then.
    zip_source_t* src = zip_source_buffer(za, m.data.constData(),
                                          static_cast<zip_uint64_t>(m.data.size()), 0);
    const zip_int64_t index = zip_file_add(za, m.name.constData(), src, ZIP_FL_ENC_RAW);
    EXPECT_GE(index, 0) << m.name.constData();
    // The hook runs on the index zip_file_add returned, so it changes this member's settings and
    // no other's.
    if (m.tweak) m.tweak(za, static_cast<zip_uint64_t>(index));
  }
  EXPECT_EQ(zip_close(za), 0);
  return path;
}

void UnixMode(zip_t* za, zip_uint64_t index, mode_t mode) {
  // Unix type and permission bits live in the upper 16 bits of the external attributes, e.g.
  // S_IFLNK | 0777 is 0120777, shifted left by 16; ZIP_OPSYS_UNIX tells readers to read them as a
  // Unix mode.
  zip_file_set_external_attributes(za, index, 0, ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(mode) << 16);
}

// Only top-level regular files become members: the sub-folder and the symlink are left out,
// lookups ignore case, and unpacking replaces a file already in the target.
TEST(ZipArchive, PacksAFolderAndUnpacksItUnderBareNames) {
  const QString source = TestPath("source");
  WriteFile(source + "/OrnamentVersion.txt", " 11 \r\n");
  WriteFile(source + "/Picture1.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(5000, 'p'));
  WriteFile(source + "/SliceInfo.dat", QByteArray(40, '\0'));
  WriteFile(source + "/sub/ignored.txt", "a subfolder is not packed");
  // The link points at a packed file, but the expected member list still has three names, so links
  // are skipped rather than followed.
  QFile::link(source + "/SliceInfo.dat", source + "/link.dat");
  const QString orn = TestPath("out/Tree.orn");
  QDir().mkpath(TestPath("out"));

  QString error;
  ASSERT_TRUE(PackFolder(source, orn, &error)) << error.toStdString();

  ZipReader reader;
  ASSERT_TRUE(reader.OpenArchive(orn)) << reader.ErrorText().toStdString();
  EXPECT_EQ(reader.MemberNames(),
            (QStringList{"OrnamentVersion.txt", "Picture1.png", "SliceInfo.dat"}));
  EXPECT_TRUE(reader.HasMember("OrnamentVersion.txt"));
  EXPECT_TRUE(reader.HasMember("ORNAMENTVERSION.TXT"));
  EXPECT_FALSE(reader.HasMember("Settings.inf"));

  const QString target = TestPath("target");
  QDir().mkpath(target);
  // This stale file must come out equal to the source's SliceInfo.dat, which shows extraction
  // overwrites it.
  WriteFile(target + "/SliceInfo.dat", "old content is replaced");
  ASSERT_EQ(reader.ExtractAll(target), 3) << reader.ErrorText().toStdString();
  for (const char* name : {"OrnamentVersion.txt", "Picture1.png", "SliceInfo.dat"})
    EXPECT_EQ(ReadAll(target + "/" + name), ReadAll(source + "/" + name)) << name;
}

// The archive lands inside the folder being packed, so the second pack must skip both the first
// archive and its own temporary file.
TEST(ZipArchive, PackingIntoTheFolderItselfLeavesTheArchiveOut) {
  const QString folder = TestPath("instance");
  WriteFile(folder + "/a.txt", "a");
  const QString orn = folder + "/self.orn";
  ASSERT_TRUE(PackFolder(folder, orn));
  ASSERT_TRUE(PackFolder(folder, orn));  // the second pack sees the first archive in the folder
  ZipReader reader;
  ASSERT_TRUE(reader.OpenArchive(orn));
  EXPECT_EQ(reader.MemberNames(), QStringList{"a.txt"});
}

// A write that fails leaves the old archive intact with no temporary file, and requests that are
// refused up front never touch it.
TEST(ZipArchive, AFailedWriteKeepsTheOldArchive) {
  const QString folder = TestPath("instance");
  WriteFile(folder + "/a.txt", "first");
  const QString orn = TestPath("Tree.orn");
  ASSERT_TRUE(PackFolder(folder, orn));
  const QByteArray before = ReadAll(orn);

  // A file that vanishes before the archive is written makes the write fail.
  WriteFile(folder + "/b.txt", "second");
  ZipWriter writer;
  ASSERT_TRUE(writer.CreateArchive(orn));
  ASSERT_TRUE(writer.AddFiles(folder));
  // Removing b.txt between AddFiles and WriteAndClose makes the close fail, so file contents are
  // read only when the archive is written.
  QFile::remove(folder + "/b.txt");
  EXPECT_FALSE(writer.WriteAndClose());
  EXPECT_TRUE(writer.ErrorText().contains("could not be written")) << writer.ErrorText().toStdString();
  EXPECT_EQ(ReadAll(orn), before);
  // The pattern matches the temporary name ".~Trinkora…-Tree.orn.part" and any suffixed variant,
  // so only the real archive may be listed.
  EXPECT_EQ(QDir(TestHome()).entryList({"*Tree.orn*"}, QDir::Files | QDir::Hidden),
            QStringList{"Tree.orn"})
      << "no temporary file stays behind";

  // Nothing to pack, and a target that cannot be a file: refused, old archive kept.
  const QString empty = TestPath("empty");
  QDir().mkpath(empty);
  QString error;
  EXPECT_FALSE(PackFolder(empty, orn, &error));
  EXPECT_TRUE(error.contains("nothing to put")) << error.toStdString();
  // The target already exists as a folder, so no file can be written there.
  EXPECT_FALSE(PackFolder(folder, TestPath("empty"), &error));
  // The parent folders do not exist and PackFolder is expected not to create them.
  EXPECT_FALSE(PackFolder(folder, TestPath("missing/dir/x.orn"), &error));
  EXPECT_EQ(ReadAll(orn), before);
}

TEST(ZipArchive, APackOnAFullDiskFailsAndKeepsTheOldArchive) {
  const QString folder = TestPath("instance");
  WriteFile(folder + "/a.txt", "first");
  const QString orn = TestPath("docs/Tree.orn");
  QDir().mkpath(TestPath("docs"));
  ASSERT_TRUE(PackFolder(folder, orn));
  const QByteArray before = ReadAll(orn);

  // Data deflate cannot shrink, so the archive outgrows the room left.
  QByteArray noise(200000, '\0');
  // A fixed-seed linear congruential sequence, keeping only the top 8 bits of each step, gives
  // 200000 bytes deflate cannot shrink, well past the 50000 bytes allowed below.
  std::uint32_t state = 12345;
  for (char& byte : noise) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<char>(state >> 24);
  }
  WriteFile(folder + "/b.dat", noise);
  QString error;
  bool packed = true;
  {
    // full lives only in this block, so the checks after it run once it is out of scope.
    testing::DiskFull full(50000);
    packed = PackFolder(folder, orn, &error);
  }
  EXPECT_FALSE(packed);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadAll(orn), before);
  // FilesIn lists hidden names too, so a leftover ".~Trinkora…part" file would show up here.
  EXPECT_EQ(FilesIn(TestPath("docs")), QStringList{"Tree.orn"}) << "no temporary file stays";
}

// The format is ".~Trinkora", the owner number, "-", the archive name, then ".part"; a further
// suffix such as libzip's ".Ab12cD" still parses.
TEST(ZipArchive, TemporaryArchivesNameTheirOwner) {
  SetTemporaryArchiveOwner(7);
  const QString name = TemporaryArchiveName("Tree.orn");
  EXPECT_EQ(name, ".~Trinkora7-Tree.orn.part");
  EXPECT_EQ(TemporaryArchiveOwner(name), 7);
  EXPECT_EQ(TemporaryArchiveOwner(name + ".Ab12cD"), 7) << "libzip's own temporary file";
  // A long name is cut so the temporary name stays a valid file name.
  const QString longName = TemporaryArchiveName(QString(300, QChar(0x00E9)) + ".orn");
  EXPECT_LE(longName.toUtf8().size(), 255);
  EXPECT_TRUE(TemporaryArchiveOwner(longName).has_value());
  SetTemporaryArchiveOwner(0);
  // Refused forms: no prefix, an empty archive name, a missing leading dot, no owner digits, a
  // non-digit owner, a missing prefix with ".part" only, and "toolong1" where the six-character
  // suffix above is accepted.
  for (const char* other : {"Tree.orn", ".~Trinkora7-.part", "~Trinkora7-Tree.orn.part",
                            ".~Trinkora-Tree.orn.part", ".~Trinkora7-Tree.orn.part.toolong1",
                            ".~TrinkoraX-Tree.orn.part", "Tree.orn.part"})
    EXPECT_FALSE(TemporaryArchiveOwner(other).has_value()) << other;
}

// Owners 1 and 3, including the one with a libzip suffix, are gone; owner 2 is kept because the
// predicate says it runs; the folder entry and the ordinary names are left alone.
TEST(ZipArchive, LeftoverTemporaryArchivesGoUnlessTheirOwnerRuns) {
  const QString folder = TestPath("docs");
  for (const char* name : {".~Trinkora1-Tree.orn.part", ".~Trinkora2-Star.orn.part",
                           ".~Trinkora3-Bell.orn.part.x1Y2z3", "Tree.orn", ".hidden"})
    WriteFile(folder + "/" + name, "x");
  QDir().mkpath(folder + "/.~Trinkora4-folder.part");
  const int removed = RemoveLeftoverTemporaryArchives(folder, [](int owner) { return owner == 2; });
  EXPECT_EQ(removed, 2);
  EXPECT_EQ(FilesIn(folder),
            (QStringList{".hidden", ".~Trinkora2-Star.orn.part", ".~Trinkora4-folder.part",
                         "Tree.orn"}));
}

// A text file and a missing file both fail to open, an unopened reader extracts nothing and
// returns -1, and a bare end-of-central-directory signature is too short to be an archive.
TEST(ZipArchive, SomethingThatIsNoArchiveDoesNotOpen) {
  ZipReader reader;
  EXPECT_FALSE(reader.OpenArchive(WriteFile(TestPath("text.orn"), "just some text, no archive")));
  EXPECT_FALSE(reader.ErrorText().isEmpty());
  EXPECT_FALSE(reader.OpenArchive(TestPath("missing.orn")));
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_EQ(reader.ExtractAll(TestHome()), -1);
  EXPECT_FALSE(reader.OpenBuffer(QByteArray("PK\x05\x06", 4)));
}

// In the first case a good member comes before the bad one, yet the target must stay empty, so the
// whole archive is judged before anything is written.
TEST(ZipArchive, HostileMembersRefuseTheWholeArchiveAndWriteNothing) {
  const QByteArray data = "payload";
  struct Case {
    const char* label;
    std::vector<RawMember> members;
    const char* message;
  } cases[] = {
      {"parent folder", {{"good.txt", data, {}}, {"../evil.txt", data, {}}}, "not a plain file name"},
      {"absolute path", {{"/tmp/evil.txt", data, {}}}, "not a plain file name"},
      {"backslash path", {{"..\\evil.txt", data, {}}}, "not a plain file name"},
      {"sub-folder", {{"sub/evil.txt", data, {}}}, "not a plain file name"},
      {"folder entry", {{"sub/", {}, {}}}, "not a plain file name"},
      {"dot-dot", {{"..", data, {}}}, "not a plain file name"},
      {"control character", {{"evil\n.txt", data, {}}}, "not a plain file name"},
      {"symlink", {{"link.txt", "/etc/passwd", [](zip_t* za, zip_uint64_t i) { UnixMode(za, i, S_IFLNK | 0777); }}},
       "is a link"},
      {"device", {{"dev.txt", data, [](zip_t* za, zip_uint64_t i) { UnixMode(za, i, S_IFCHR | 0666); }}},
       "not a plain file"},
      {"unix folder bits", {{"dir", {}, [](zip_t* za, zip_uint64_t i) { UnixMode(za, i, S_IFDIR | 0755); }}},
       "not a plain file"},
      {"dos folder bit", {{"dir", {}, [](zip_t* za, zip_uint64_t i) {
                             // 0x10 is the MS-DOS directory attribute bit.
                             zip_file_set_external_attributes(za, i, 0, 0 /* MS-DOS */, 0x10);
                           }}},
       "not a plain file"},
      {"same name twice", {{"Picture1.png", data, {}}, {"PICTURE1.PNG", data, {}}}, "twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QString orn = MakeZip(TestPath("hostile.orn"), c.members);
    const QString target = TestPath("target");
    // Clearing between cases keeps one case's leftovers from failing the next case's emptiness
    // check.
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    ZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(orn));
    EXPECT_EQ(reader.ExtractAll(target), -1);
    EXPECT_TRUE(reader.ErrorText().contains(c.message)) << reader.ErrorText().toStdString();
    EXPECT_TRUE(FilesIn(target).isEmpty()) << FilesIn(target).join(",").toStdString();
    // "../evil.txt" unpacked into the target would land here, one folder up.
    EXPECT_FALSE(QFileInfo::exists(TestPath("evil.txt")));
  }
}

// A symlink in the target points outside it; extraction must replace the link itself, and the
// outside file keeps its content.
TEST(ZipArchive, ALinkAlreadyInTheTargetIsReplacedNotFollowed) {
  const QString outside = WriteFile(TestPath("outside.txt"), "keep me");
  const QString target = TestPath("target");
  QDir().mkpath(target);
  QFile::link(outside, target + "/a.txt");
  const QString orn = MakeZip(TestPath("a.orn"), {{"a.txt", "new", {}}});
  ZipReader reader;
  ASSERT_TRUE(reader.OpenArchive(orn));
  ASSERT_EQ(reader.ExtractAll(target), 1);
  EXPECT_EQ(ReadAll(outside), "keep me");
  EXPECT_FALSE(QFileInfo(target + "/a.txt").isSymLink());
  EXPECT_EQ(ReadAll(target + "/a.txt"), "new");
}

TEST(ZipArchive, CountAndSizeLimitsRefuseBombs) {
  const QString target = TestPath("target");
  QDir().mkpath(target);
  // 4 MiB of zeros.
  const QByteArray zeros(4 << 20, '\0');  // deflates to a few kilobytes

  struct Case {
    const char* label;
    std::vector<RawMember> members;
    ExtractLimits limits;
    const char* message;
  } cases[] = {
      {"too many members", {{"a", "1", {}}, {"b", "2", {}}, {"c", "3", {}}}, {2, 1 << 20, 1 << 20},
       "too many members"},
      {"one member too large", {{"big.bin", zeros, {}}}, {10, 1 << 20, 1 << 30}, "more than 1 MB"},
      {"total too large", {{"a.bin", zeros, {}}, {"b.bin", zeros, {}}}, {10, 8 << 20, 6 << 20},
       "unpacks to more than 6 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QString orn = MakeZip(TestPath("bomb.orn"), c.members);
    // The archive itself stays small, so a refusal can only come from the declared or unpacked
    // sizes, not from the file size.
    EXPECT_LT(QFileInfo(orn).size(), 100000);
    ZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(orn));
    EXPECT_EQ(reader.ExtractAll(target, c.limits), -1);
    EXPECT_TRUE(reader.ErrorText().contains(c.message)) << reader.ErrorText().toStdString();
    EXPECT_TRUE(FilesIn(target).isEmpty());
  }
}

TEST(ZipArchive, HostileFixturesAreRefused) {
  // Archives written byte by byte by tests/fixtures/document/make_fixtures.py: headers that
  // lie about sizes, a real symlink member, more members than any document has.
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"hostile_traversal.orn", "not a plain file name"},
      {"hostile_absolute.orn", "not a plain file name"},
      {"hostile_subfolder.orn", "not a plain file name"},
      {"hostile_symlink.orn", "is a link"},
      {"hostile_many_members.orn", "too many members"},
      {"hostile_bomb_declared.orn", "unpacks to more than"},
      {"hostile_bomb_lying.orn", "more data than it declares"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString target = TestPath("target");
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    ZipReader reader;
    // Fixture archives must open; the refusal has to come from ExtractAll.
    ASSERT_TRUE(reader.OpenArchive(testing::FixturePath(QStringLiteral("document/") + c.file)))
        << reader.ErrorText().toStdString();
    EXPECT_EQ(reader.ExtractAll(target), -1);
    EXPECT_TRUE(reader.ErrorText().contains(c.message)) << reader.ErrorText().toStdString();
    EXPECT_TRUE(FilesIn(target).isEmpty()) << FilesIn(target).join(",").toStdString();
    EXPECT_FALSE(QFileInfo::exists(TestPath("evil.txt")));
  }
}

// b.txt fails its check after a.txt may already be unpacked, yet nothing may stay in the target.
TEST(ZipArchive, ADamagedMemberLeavesNothingBehind) {
  const QString orn = MakeZip(TestPath("a.orn"), {{"a.txt", QByteArray(3000, 'a'), {}},
                                                  {"b.txt", QByteArray(3000, 'b'), {}}});
  QByteArray bytes = ReadAll(orn);
  // Flip bytes inside the second member's compressed data so its check sum fails.
  const qsizetype second = bytes.indexOf("PK\x03\x04", 4);
  ASSERT_GT(second, 0);
  // The 30-byte fixed header plus the 5-byte name "b.txt" puts the data at offset 35, so bytes 40
  // to 47 lie in the compressed data when there is no extra field.
  for (qsizetype i = second + 40; i < second + 48; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  const QString target = TestPath("target");
  QDir().mkpath(target);
  ZipReader reader;
  ASSERT_TRUE(reader.OpenBuffer(bytes));
  EXPECT_EQ(reader.ExtractAll(target), -1);
  EXPECT_TRUE(reader.ErrorText().contains("b.txt")) << reader.ErrorText().toStdString();
  EXPECT_TRUE(FilesIn(target).isEmpty());
}

// Where a member's entry in the central directory begins (the nth entry, from 0).
qsizetype CentralEntry(const QByteArray& bytes, int n) {
  qsizetype at = -1;
  // Each search starts one byte past the previous hit, so the nth central directory signature is
  // found in order.
  for (int i = 0; i <= n; ++i) at = bytes.indexOf("PK\x01\x02", at + 1);
  return at;
}

void SetLittle32(QByteArray& bytes, qsizetype at, quint32 value) {
  // Writes value as 4 bytes, lowest first, matching the little-endian fields of a zip header.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Central directory offsets used below: +10 compression method, +20 compressed size, +24
// uncompressed size; the local header keeps its compressed size at +18.
TEST(ZipArchive, StoredAndDeflatedMembersAreCheckedAsTheyAreUnpacked) {
  // Members stored as they are and deflated are read as they lie in the archive and checked
  // by the layer itself: every byte declared, no more, and the check sum. The data is larger
  // than the buffers it streams through.
  QByteArray data;
  // 150000 numbers with separators come to several hundred kilobytes, so the streamed checks must
  // carry state across many reads.
  for (int i = 0; i < 150000; ++i) data += QByteArray::number(i * 7919 % 10007) + ' ';
  struct Change {
    const char* label;
    std::function<void(QByteArray&, qsizetype central)> change;
    const char* message;  // empty: the archive is sound
  } changes[] = {
      {"sound", [](QByteArray&, qsizetype) {}, ""},
      {"a byte of its data changed",
       [](QByteArray& b, qsizetype) {
         const qsizetype local = b.indexOf("PK\x03\x04", 4);
         const qsizetype at = local + 30 + 5 + 200;  // past the header and the name "b.bin"
         b[at] = static_cast<char>(b[at] ^ 0x21);
       },
       "b.bin"},
      {"declares a byte more", [&](QByteArray& b, qsizetype c) { SetLittle32(b, c + 24, data.size() + 1); },
       "shorter than it declares"},
      {"declares a byte less", [&](QByteArray& b, qsizetype c) { SetLittle32(b, c + 24, data.size() - 1); },
       "more data than it declares"},
      // Its data ends early: a deflate stream is cut short.
      {"declares its data 10 bytes shorter",
       [](QByteArray& b, qsizetype c) {
         const qsizetype local = b.indexOf("PK\x03\x04", 4);
         // Reads the little-endian compressed size from the central entry.
         const quint32 stored = quint32(uchar(b[c + 20])) | quint32(uchar(b[c + 21])) << 8 |
                                quint32(uchar(b[c + 22])) << 16 | quint32(uchar(b[c + 23])) << 24;
         // The central and local compressed sizes are both cut by 10, so they agree and the data
         // really does end early.
         SetLittle32(b, c + 20, stored - 10);
         SetLittle32(b, local + 18, stored - 10);
       },
       "b.bin"},
  };
  // Every change runs once on a stored member and once on a deflated one.
  for (const bool stored : {true, false}) {
    for (const Change& c : changes) {
      SCOPED_TRACE(std::string(stored ? "stored, " : "deflated, ") + c.label);
      const auto method = [stored](zip_t* za, zip_uint64_t index) {
        zip_set_file_compression(za, index, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
      };
      QByteArray bytes = ReadAll(MakeZip(TestPath("members.orn"),
                                         {{"a.txt", "first", {}}, {"b.bin", data, method}}));
      const qsizetype central = CentralEntry(bytes, 1);
      ASSERT_GT(central, 0);
      // 0 is store and 8 is deflate in the zip method field.
      ASSERT_EQ(bytes[central + 10], stored ? 0 : 8);  // the method the member was written with
      c.change(bytes, central);
      const QString target = TestPath("target");
      QDir(target).removeRecursively();
      QDir().mkpath(target);
      ZipReader reader;
      ASSERT_TRUE(reader.OpenBuffer(bytes));
      // An empty message marks the unchanged archive, which must unpack both members.
      if (*c.message == '\0') {
        EXPECT_EQ(reader.ExtractAll(target), 2) << reader.ErrorText().toStdString();
        EXPECT_EQ(ReadAll(target + "/b.bin"), data);
        continue;
      }
      EXPECT_EQ(reader.ExtractAll(target), -1);
      // A stored member whose two sizes differ libzip itself may call inconsistent.
      const bool sized = std::string(c.label).starts_with("declares");
      EXPECT_TRUE(reader.ErrorText().contains(stored && sized ? "\"b.bin\"" : c.message))
          << reader.ErrorText().toStdString();
      // For a stored member the changed byte surfaces as a CRC mismatch as well as under its name.
      if (stored && std::string(c.label) == "a byte of its data changed") {
        EXPECT_TRUE(reader.ErrorText().contains("CRC error")) << reader.ErrorText().toStdString();
      }
      EXPECT_TRUE(FilesIn(target).isEmpty());
    }
  }
}

// The plan's order: its first members on the calling thread, then, of the rest, those it wants
// early before the others, each part in the archive's order.
TEST(ZipArchive, EarlyMembersOfTheRestAreUnpackedBeforeTheOthers) {
  const QString path = MakeZip(TestPath("order.orn"), {{"a.txt", "a", {}},
                                                       {"b.png", "b", {}},
                                                       {"c.txt", "c", {}},
                                                       {"d.png", "d", {}},
                                                       {"e.png", "e", {}}});
  const QString target = TestPath("order");
  QDir().mkpath(target);
  ZipReader reader;
  ASSERT_TRUE(reader.OpenArchive(path));
  QStringList order;
  ExtractPlan plan;
  // The .txt members make up the first part; afterFirst runs once they are written.
  plan.first = [](const QString& name) { return name.endsWith(".txt"); };
  plan.afterFirst = [&] {
    order << "after first";
    return true;
  };
  plan.early = [&](const QString& name) { return name == "d.png" || name == "e.png"; };
  plan.written = [&](const QString& name) { order << name; };
  // {} keeps the default limits.
  ASSERT_EQ(reader.ExtractAll(target, {}, plan), 5)
      << reader.ErrorText().toStdString();
  // No .txt name appears in order, so written reports only members of the rest; d.png and e.png
  // come before b.png even though b.png is earlier in the archive.
  EXPECT_EQ(order, (QStringList{"after first", "d.png", "e.png", "b.png"}));
}

}  // namespace
}  // namespace trinkora::archive
