/*
 * Tests PdfDocument by building documents in memory, saving them under the test home and reading
 * the saved files back with the probe helpers and the pdffonts and pdftotext tools. Page sizes and
 * positions are given in inches, measured from the top left of the page. Pictures go in as JPEG
 * bytes and come back as handles counted from 1. Text needs a standard font that has been added
 * and selected first, and it uses the most recently set size. Failures show up as false or a zero
 * handle, and LastErrorCode tells input errors from output errors.
 */
#include "platform/pdf/pdf_document.h"

#include "pdf_probe.h"
#include "test_home.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace trinkora::pdf {
namespace {

using testing::TestPath;

// Encodes a solid picture at quality 90 into memory, with a black dot every 7 columns at row x %
// height. For example, a 64 x 32 picture gets dots at x = 0, 7, …, 63, which falls on row 31 when
// x is 63.
QByteArray Jpeg(int width, int height, QColor color) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  // A few marks, so that the encoded data is not trivially uniform.
  for (int x = 0; x < width; x += 7) image.setPixelColor(x, x % height, Qt::black);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return bytes;
}

// The first page exists without a call to NewPage, so NewPage is called only between pictures, and
// three pictures give three pages.
TEST(PdfDocument, PagesOfLetterSizeKeepEveryJpegAsWritten) {
  const std::vector<QByteArray> jpegs = {Jpeg(300, 450, Qt::red), Jpeg(210, 210, Qt::green),
                                         Jpeg(64, 32, Qt::blue)};
  PdfDocument doc;
  // At 72 points per inch, 8.5 x 11 inches is the 612 x 792 points checked after saving.
  doc.SetPageDimensions(8.5, 11);
  for (std::size_t i = 0; i < jpegs.size(); ++i) {
    if (i > 0) {
      ASSERT_TRUE(doc.NewPage());
    }
    const int image = doc.AddJpegImage(jpegs[i]);
    // Handles are counted from 1 in the order the pictures were added, so the third picture gets
    // 3.
    ASSERT_EQ(image, static_cast<int>(i) + 1);
    ASSERT_TRUE(doc.DrawImage(image, 0.75, 2.0, 7, 7));
  }
  EXPECT_EQ(doc.PageCount(), 3);
  // SaveToFile is given a path inside the out folder, so that folder is made first.
  QDir().mkpath(TestPath("out"));
  const QString path = TestPath("out/three.pdf");
  ASSERT_TRUE(doc.SaveToFile(path)) << doc.ErrorString().toStdString();

  EXPECT_EQ(testing::PageSizes(path), QStringList({"612 x 792", "612 x 792", "612 x 792"}));
  const auto pictures = testing::ListPictures(path);
  ASSERT_EQ(pictures.size(), 3u);
  const int sizes[3][2] = {{300, 450}, {210, 210}, {64, 32}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pictures[static_cast<std::size_t>(i)].page, i + 1);
    EXPECT_EQ(pictures[static_cast<std::size_t>(i)].width, sizes[i][0]);
    EXPECT_EQ(pictures[static_cast<std::size_t>(i)].height, sizes[i][1]);
    EXPECT_EQ(pictures[static_cast<std::size_t>(i)].encoding, "jpeg");
  }
  // Comparing the bytes shows that each JPEG is stored exactly as written, not decoded and encoded
  // again.
  const auto stored = testing::ExtractJpegs(path, TestPath("extracted"));
  ASSERT_EQ(stored.size(), jpegs.size());
  for (std::size_t i = 0; i < jpegs.size(); ++i) EXPECT_EQ(stored[i], jpegs[i]) << "page " << i + 1;
}

TEST(PdfDocument, PictureLandsWhereTheInchesFromTheTopLeftSay) {
  // A 7 x 7 inch picture 0.75 in from the left and 2 in from the top of a Letter page.
  PdfDocument doc;
  doc.SetPageDimensions(8.5, 11);
  ASSERT_TRUE(doc.DrawImage(doc.AddJpegImage(Jpeg(70, 70, Qt::black)), 0.75, 2.0, 7, 7));
  const QString path = TestPath("placed.pdf");
  ASSERT_TRUE(doc.SaveToFile(path));
  // Rendered at 10 dots per inch: the picture covers columns 7.5-77.5 and rows 20-90.
  const QImage page = testing::RenderFirstPage(path, 10, TestPath("page"));
  ASSERT_EQ(page.size(), QSize(85, 110));
  // The dark probes sit just inside the picture's edges: one a row below its top, one near its
  // bottom left corner. The light probes sit just outside it on each of the four sides.
  EXPECT_LT(qGray(page.pixel(40, 21)), 60);
  EXPECT_LT(qGray(page.pixel(9, 88)), 60);
  EXPECT_GT(qGray(page.pixel(40, 18)), 200);
  EXPECT_GT(qGray(page.pixel(40, 92)), 200);
  EXPECT_GT(qGray(page.pixel(5, 50)), 200);
  EXPECT_GT(qGray(page.pixel(80, 50)), 200);
}

// Three inputs are tried: no bytes, a PNG, and a JPEG with its last 30 bytes cut off. Each is
// refused with a zero handle and an input error. Drawing handle 1 then fails as well, because no
// picture was added.
TEST(PdfDocument, RefusesWhatIsNotAJpeg) {
  QByteArray cut = Jpeg(40, 40, Qt::red);
  cut.chop(30);
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");
  }
  for (const QByteArray& bytes : {QByteArray(), png, cut}) {
    PdfDocument doc;
    EXPECT_EQ(doc.AddJpegImage(bytes), 0);
    EXPECT_EQ(doc.LastErrorCode(), kInputError);
    EXPECT_FALSE(doc.DrawImage(1, 0, 0, 1, 1));
  }
}

TEST(PdfDocument, AFileThatCannotBeWrittenIsReported) {
  PdfDocument doc;
  ASSERT_TRUE(doc.DrawImage(doc.AddJpegImage(Jpeg(10, 10, Qt::red)), 0, 0, 1, 1));
  const QString blocked = TestPath("blocked");
  // Writing a file into blocked turns that path into a folder, so saving to it must fail. The
  // folder's own file must stay untouched.
  testing::WriteFile(blocked + "/x", "x");  // a folder where the file should go
  EXPECT_FALSE(doc.SaveToFile(blocked));
  EXPECT_EQ(doc.LastErrorCode(), kOutputError);
  EXPECT_EQ(testing::ReadAll(blocked + "/x"), "x");
  // The same document still saves elsewhere.
  EXPECT_TRUE(doc.SaveToFile(TestPath("fine.pdf")));
}

TEST(PdfDocument, TextLinesInBuiltInCourierBoldWhereTheInchesSay) {
  PdfDocument doc;
  doc.SetPageDimensions(8.5, 11);
  // DrawText is refused until a font has been selected. SelectFont accepts only a handle that
  // AddStandardFont returned.
  EXPECT_FALSE(doc.DrawText(1, 1, QStringLiteral("no font yet")));
  const int courier = doc.AddStandardFont(StandardFont::CourierBold);
  ASSERT_NE(courier, 0);
  EXPECT_FALSE(doc.SelectFont(courier + 1));
  ASSERT_TRUE(doc.SelectFont(courier));
  doc.SetTextSize(14);
  ASSERT_TRUE(doc.DrawText(0.5, 1.0, QStringLiteral("Slices")));
  doc.SetTextSize(10);
  ASSERT_TRUE(doc.DrawText(4.5, 2.0, QStringLiteral("   Inx  Sli")));
  const QString path = TestPath("text.pdf");
  ASSERT_TRUE(doc.SaveToFile(path));

  EXPECT_TRUE(testing::RunTool(QStringLiteral("pdffonts"), {path}).contains("Courier-Bold"));
  // pdftotext's word boxes, in points from the top left: the left ends at 0.5 and 4.5 in and
  // the baselines at 1 and 2 in lie inside the boxes of their words, near their bottoms.
  const QString boxes = testing::RunTool(QStringLiteral("pdftotext"),
                                         {QStringLiteral("-bbox"), path, QStringLiteral("-")});
  struct Expected {
    const char* word;
    double left, baseline, size;
  };
  // Courier glyphs are 0.6 em wide, so at 10 points each of the three leading blanks is 6 points
  // wide. Inx therefore starts at 324 + 18 = 342 points.
  for (const Expected& e : {Expected{"Slices", 36, 72, 14}, Expected{"Inx", 4.5 * 72 + 3 * 6, 144, 10}}) {
    const QRegularExpression pattern(
        QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" "
                       "yMax=\"([\\d.]+)\">%1<").arg(QLatin1String(e.word)));
    const auto m = pattern.match(boxes);
    ASSERT_TRUE(m.hasMatch()) << e.word << "\n" << boxes.toStdString();
    // The left edge must lie within half a point of the expected place.
    EXPECT_NEAR(m.captured(1).toDouble(), e.left, 0.5) << e.word;
    // The box has to reach more than half the text size above the baseline. Its bottom has to lie
    // below the baseline, but by less than half the size. For Slices that means yMin < 65 and 72 <
    // yMax < 79.
    EXPECT_LT(m.captured(2).toDouble(), e.baseline - e.size / 2) << e.word;
    EXPECT_GT(m.captured(3).toDouble(), e.baseline) << e.word;
    EXPECT_LT(m.captured(3).toDouble(), e.baseline + e.size / 2) << e.word;
  }
}

}  // namespace
}  // namespace trinkora::pdf
