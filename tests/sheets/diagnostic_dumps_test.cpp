// The developer dumps: the digit patterns, the slice line builder, the page's text and where
// it goes, the PDF read back with pdftotext, the vertex-name table and the private folder.

#include "sheets/diagnostic_dumps.h"

#include "pdf_probe.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace trinkora::sheets {
namespace {

using trinkora::testing::ScriptedPrompts;
using trinkora::testing::TestPath;

TEST(DiagnosticDumps, DigitPatterns) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  };
  const Case cases[] = {
      {0, "##0", "0"},        {7, "##0", "7"},         {123, "##0", "123"},
      {-4, "##0", "-4"},      {1234, "##0", "1234"},   {0, "####", ""},
      {1200, "####", "1200"}, {0.5, "####", "1"},      {2.5, "####", "3"},
      {0, "####.00", ".00"},  {0.5, "####.00", ".50"}, {-0.5, "####.00", "-.50"},
      {12.125, "####.00", "12.13"},  // halves away from zero
      {-12.125, "####.00", "-12.13"},
      {3.14159, "##.00", "3.14"},    {-0.001, "##.00", ".00"},
      {123456.5, "##.00", "123456.50"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatPattern(c.value, QLatin1String(c.pattern)), QLatin1String(c.text))
        << c.value << " " << c.pattern;
}

// The column widths are 5, 8, 7, 5, 6, 5, 7, 7, 9, 9, 7 and 7, which add up to the 82 characters
// checked below. Any nonzero Deleted or Hidden prints True, including -1.
TEST(DiagnosticDumps, SliceLinesHaveTwelveRightJustifiedColumns) {
  SliceRecord s;
  s.Type = 2;
  s.SqRot = 90;
  s.Quad = 3;
  s.Width = 1200;
  s.Height = 900;
  s.X = 12.125f;
  s.Y = 0.5f;
  s.Rot = -3.25f;
  s.Zoom = 1.5f;
  EXPECT_EQ(SliceDumpLine(1, s),
            "    1   False  False    2    90    3   1200    900    12.13      .50  -3.25   1.50");
  SliceRecord gone;
  gone.Deleted = 1;
  gone.Hidden = -1;
  // A width of 0 prints as nothing; a text longer than its column keeps its last characters.
  gone.Height = 12345678;
  gone.X = 1234567.25f;
  EXPECT_EQ(SliceDumpLine(2, gone),
            "    2    True   True    0     0    0       2345678234567.25      .00    .00    .00");
  EXPECT_EQ(SliceDumpLine(2, gone).size(), 82);
}

// Three slices with the middle one deleted, and 24 face entries all 1 except face 5, which is 3.
// The PDF test and the folder tests share this data.
DumpTables ThreeSlicesSecondDeleted() {
  DumpTables t;
  t.slices.resize(3);
  t.slices[0].Width = 640;
  t.slices[1].Deleted = 1;
  t.slices[2].Width = 480;
  t.faceSlices.assign(24, 1);
  t.faceSlices[5] = 3;
  return t;
}

TEST(DiagnosticDumps, PageTextAndWhereEachLineGoes) {
  DumpTables t = ThreeSlicesSecondDeleted();
  t.thumb2Slice = {1, 3};
  const std::vector<DumpText> page = DumpPageText(t);
  // Each table has a heading, a header line and a rule. Then come 3 slice rows, 24 face rows and 2
  // thumbnail rows, 38 lines in all.
  ASSERT_EQ(page.size(), 3u + 3u + 3u + 24u + 3u + 2u);
  // Positions are compared to 1e-9 because the rows are placed 0.15 apart, a step that is not
  // exact in binary.
  auto at = [&](std::size_t i, double x, double y, double size, const QString& text) {
    EXPECT_NEAR(page[i].x, x, 1e-9) << i;
    EXPECT_NEAR(page[i].y, y, 1e-9) << i;
    EXPECT_EQ(page[i].size, size) << i;
    if (!text.isNull()) {
      EXPECT_EQ(page[i].text, text) << i;
    }
  };
  at(0, 0.5, 1.0, 14, "Slices");
  at(1, 0.5, 1.15, 10,
     "   Inx Deleted Hidden Type SqRot Quad  Width Height     X        Y      Rot   Zoom");
  // The slice rule is 85 characters long; the two narrower tables use a shorter rule of 13 dashes.
  at(2, 0.5, 1.30, 10, "  " + QString(83, QLatin1Char('-')));
  // A null QString skips the text check, so this line checks only position and size. The slice
  // rows' text is covered by the SliceDumpLine test.
  at(3, 0.5, 1.45, 10, {});
  EXPECT_EQ(page[4].text.mid(5, 8), "    True");  // the deleted slice is listed too
  EXPECT_EQ(page[3].text.mid(5, 8), "   False");
  at(5, 0.5, 1.75, 10, {});
  at(6, 1.5, 2.40, 14, "TextureInfo");
  at(7, 1.5, 2.55, 10, "   Inx Sli ");
  at(8, 1.5, 2.70, 10, "  -------------");
  // Face rows are numbered from 0, while thumbnail rows (two lines below) are numbered from 1.
  at(9, 1.5, 2.85, 10, "    0   1");
  at(14, 1.5, 2.85 + 5 * 0.15, 10, "    5   3");
  at(32, 1.5, 2.85 + 23 * 0.15, 10, "   23   1");
  // The thumbnail table stands beside the face table, from the same top.
  at(33, 4.5, 2.40, 14, "Thumb2Slice");
  at(34, 4.5, 2.55, 10, "   Inx Sli");
  at(35, 4.5, 2.70, 10, "  -------------");
  at(36, 4.5, 2.85, 10, "    1   1");
  at(37, 4.5, 3.00, 10, "    2   3");
  // No thumbnails: the heading, header and rule only.
  t.thumb2Slice.clear();
  // 38 lines minus the 2 thumbnail rows leaves 36.
  EXPECT_EQ(DumpPageText(t).size(), 36u);
}

TEST(DiagnosticDumps, ThePdfReadsBackAsOnePageOfTheTables) {
  DumpTables t = ThreeSlicesSecondDeleted();
  t.thumb2Slice = {1, 3};
  const QString pdf = TestPath("dump.pdf");
  ASSERT_EQ(WriteDumpPdf(DumpPageText(t), pdf), 0);
  EXPECT_EQ(testing::ReadPdfInfo(pdf).pages, 1);
  // pdffonts lists the fonts the file embeds or names, which shows the text is set in
  // Courier-Bold.
  EXPECT_TRUE(testing::RunTool("pdffonts", {pdf}).contains("Courier-Bold"));
  // pdftotext -layout keeps lines that share a y on one row. simplified() then collapses the
  // padding, so rows can be matched as words with single spaces.
  const QStringList lines =
      testing::RunTool("pdftotext", {"-layout", pdf, "-"}).split('\n', Qt::SkipEmptyParts);
  QStringList simple;
  for (const QString& line : lines) simple << line.simplified();
  EXPECT_TRUE(simple.contains("Slices"));
  EXPECT_TRUE(simple.contains("Inx Deleted Hidden Type SqRot Quad Width Height X Y Rot Zoom"));
  // Height 0 prints as nothing, so only ten values follow the index here.
  EXPECT_TRUE(simple.contains("1 False False 0 0 0 640 .00 .00 .00 .00"));
  EXPECT_TRUE(simple.contains("2 True False 0 0 0 .00 .00 .00 .00"));
  EXPECT_TRUE(simple.contains("3 False False 0 0 0 480 .00 .00 .00 .00"));
  EXPECT_TRUE(simple.contains("TextureInfo Thumb2Slice"));
  // Face row 0 and thumbnail row 1 share the y of 2.85, so they come out as one line.
  EXPECT_TRUE(simple.contains("0 1 1 1"));  // face 0 beside thumbnail 1
  EXPECT_TRUE(simple.contains("5 3"));
  EXPECT_TRUE(simple.contains("23 1"));
  // A folder where the file should go is a failure, with the PDF layer's code.
  testing::WriteFile(TestPath("blocked/x"), "x");
  EXPECT_NE(WriteDumpPdf(DumpPageText(t), TestPath("blocked")), 0);
}

TEST(DiagnosticDumps, VertexNamesCarryFromVertexToVertex) {
  // A coordinate gets a name only on an exact match and otherwise keeps the previous vertex's
  // name. For example, vertex 4's tv of 1.0001 is not 1, so it keeps vertex 3's HalfV, while
  // vertex 6's exact 1 gives CenterV. Vertex 0 has no earlier name to keep, so its fields stay
  // empty.
  const std::vector<std::pair<float, float>> coords = {
      {0.5f, 0.2f}, {1, 4}, {0.3f, 0.7f}, {3, 2}, {2, 1.0001f}, {4, 3}, {1.5f, 1}};
  EXPECT_EQ(VertexCodeLines(coords), QStringList({
                                         "Verts( 0).tu=' 0",
                                         "Verts( 0).tv=",
                                         "Verts( 1).tu=CenterU' 1",
                                         "Verts( 1).tv=Corner2V",
                                         "Verts( 2).tu=CenterU' 2",
                                         "Verts( 2).tv=Corner2V",
                                         "Verts( 3).tu=Corner1U' 3",
                                         "Verts( 3).tv=HalfV",
                                         "Verts( 4).tu=HalfU' 4",
                                         "Verts( 4).tv=HalfV",
                                         "Verts( 5).tu=Corner2U' 5",
                                         "Verts( 5).tv=Corner1V",
                                         "Verts( 6).tu=Corner2U' 6",
                                         "Verts( 6).tv=CenterV",
                                     }));
  EXPECT_TRUE(VertexCodeLines({}).isEmpty());
}

// lstat reports a link itself rather than its target, which lets S_ISDIR below tell a real folder
// from a link. On failure, EXPECT reports it and the zeroed mode is returned.
mode_t ModeOf(const QString& path) {
  struct stat s {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &s), 0) << path.toStdString();
  return s.st_mode;
}

TEST(DiagnosticDumps, TheDumpFolderIsPrivateAndOurs) {
  const QString temp = TestPath("tmp");
  QDir().mkpath(temp);
  // The folder's name carries the effective user id, so each user gets a folder of their own under
  // the same temporary folder.
  const QString expected = temp + "/trinkora-dumps-" + QString::number(::geteuid());
  QString error;
  ASSERT_EQ(PrivateDumpFolder(temp, &error), expected) << error.toStdString();
  EXPECT_EQ(ModeOf(expected) & 07777, 0700u);
  testing::WriteFile(expected + "/kept.txt", "x");
  EXPECT_EQ(PrivateDumpFolder(temp, &error), expected);
  EXPECT_TRUE(QFile::exists(expected + "/kept.txt"));  // a private folder is used as it is

  // Open to others: made anew, with nothing that others may have put in it.
  ASSERT_EQ(::chmod(QFile::encodeName(expected).constData(), 0777), 0);
  EXPECT_EQ(PrivateDumpFolder(temp, &error), expected);
  EXPECT_EQ(ModeOf(expected) & 07777, 0700u);
  EXPECT_FALSE(QFile::exists(expected + "/kept.txt"));

  // A link of that name, or a file, is replaced by a folder; the link's target is untouched.
  const QString elsewhere = TestPath("elsewhere");
  testing::WriteFile(elsewhere + "/theirs.txt", "x");
  QDir(expected).removeRecursively();
  // The folder name is turned into a link to a folder holding another file. That file must survive
  // while the link is replaced.
  ASSERT_TRUE(QFile::link(elsewhere, expected));
  EXPECT_EQ(PrivateDumpFolder(temp, &error), expected);
  EXPECT_TRUE(S_ISDIR(ModeOf(expected)));
  EXPECT_TRUE(QFile::exists(elsewhere + "/theirs.txt"));
  QDir(expected).removeRecursively();
  testing::WriteFile(expected, "file");
  EXPECT_EQ(PrivateDumpFolder(temp, &error), expected);
  EXPECT_TRUE(S_ISDIR(ModeOf(expected)));

  // Another user's folder of that name is refused, never written into or removed.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(QFile::encodeName(expected).constData(), 4321, 4321), 0);
    EXPECT_EQ(PrivateDumpFolder(temp, &error), std::nullopt);
    EXPECT_TRUE(error.contains("another user"));
    EXPECT_TRUE(QFileInfo(expected).isDir());
  }
}

TEST(DiagnosticDumps, DumpToPdfOpensTheFileOrSaysWhyNot) {
  const QString temp = TestPath("tmp");
  QDir().mkpath(temp);
  const DumpTables t = ThreeSlicesSecondDeleted();
  ScriptedPrompts prompts;
  QStringList opened;
  bool viewer = true;
  auto open = [&](const QString& path) {
    opened << path;
    return viewer;
  };
  // The open callback records each path and returns viewer, so the test can choose whether a
  // default viewer "exists".
  DumpToPDF(t, prompts, open, temp);
  const QString pdf = temp + "/trinkora-dumps-" + QString::number(::geteuid()) + "/TrinkoraDump.pdf";
  EXPECT_EQ(opened, QStringList({pdf}));
  EXPECT_TRUE(prompts.shown.empty());
  EXPECT_EQ(testing::ReadPdfInfo(pdf).pages, 1);

  viewer = false;
  // A false return from open is reported as a missing viewer. The file was still written and
  // passed to open.
  DumpToPDF(t, prompts, open, temp);
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].title, "PDF Viewer not found.");
  EXPECT_TRUE(prompts.shown[0].text.startsWith("Your system does not have a default PDF viewer"));

  // No usable temporary folder: nothing to open.
  opened.clear();
  const QString notAFolder = testing::WriteFile(TestPath("plain file"), "x");
  // A plain file passed as the temporary folder means the private folder cannot be made, so no PDF
  // is written and open is never called. Prompts accumulate across the three calls, which is why
  // back() is checked.
  DumpToPDF(t, prompts, open, notAFolder);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(prompts.MessageTexts().back(), "PDF File could not be saved.");
}

TEST(DiagnosticDumps, PrintVertsWritesVertinfoTxt) {
  const QString temp = TestPath("tmp");
  QDir().mkpath(temp);
  ScriptedPrompts prompts;
  // Each line ends with "\n", including the last. The second vertex has no exact match, so it
  // carries CenterU and HalfV from the first.
  ASSERT_TRUE(PrintVerts({{1, 2}, {0.5f, 0.5f}}, prompts, temp));
  EXPECT_EQ(testing::ReadAll(temp + "/trinkora-dumps-" + QString::number(::geteuid()) +
                             "/vertinfo.txt"),
            "Verts( 0).tu=CenterU' 0\nVerts( 0).tv=HalfV\nVerts( 1).tu=CenterU' 1\n"
            "Verts( 1).tv=HalfV\n");
  EXPECT_TRUE(prompts.shown.empty());
  // This uses a fresh ScriptedPrompts with nothing shown yet, so a failure to make the folder
  // gives exactly one message and a false return.
  EXPECT_FALSE(PrintVerts({{1, 2}}, prompts, testing::WriteFile(TestPath("plain"), "x")));
  EXPECT_EQ(prompts.MessageTexts().size(), 1);
}

}  // namespace
}  // namespace trinkora::sheets
