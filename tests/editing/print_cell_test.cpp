// The sheet's print cell made straight from a slice's picture file and record must be the
// cell the editor made when the slice was selected during a sheet build: same size, same
// pixels (up to two steps of a channel along a turned picture's edges, where the painter's
// smoothing depends a little on how much it paints), the background where the crop square
// reaches past the turned picture.

#include "editing/crop_square.h"
#include "editing/print_cell_job.h"
#include "sub_pixel_steps.h"
#include "editor_fakes.h"
#include "platform/imaging/bgr_color.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trinkora {
namespace {

using testing::EditorRig;

// A picture whose every pixel differs from its neighbours, so a shift or a resampling of one
// pixel shows.
QImage Grain(int w, int h) {
  QImage picture(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < w; ++x)
      line[x] = qRgb((x * 7 + y * 3) & 255, (y * 11 + (x >> 2)) & 255, (x * y + 5 * x) & 255);
  }
  return picture;
}

// The cell as selecting the slice during a sheet build makes it: the picture loaded and
// turned by the record's angle, the placement worked out, the redraw while printing.
QImage SelectionCell(EditorRig& rig) {
  rig.editor.BeginPictureLoad(QImage());
  float rot = rig.Slice().Rot;
  rig.editor.RotateSliceTexture(rot);
  rig.Slice().Rot = rot;
  rig.editor.EndPictureLoad();
  rig.editor.SetPrintingSheet(true);
  rig.editor.RecalcSlice();
  rig.editor.SetPrintingSheet(false);
  return rig.editor.ImgX_Cell;
}

struct Case {
  float x, y, rot, zoom;
  std::int16_t type;
  int width = 800, height = 600;
};

TEST(PrintCellFromFile, MatchesTheCellOfTheSelectedSlice) {
  const Case cases[] = {
      {0, 0, 0, 1, 0},        {40, -30, 30, 1.3f, 1},   {-120, 60, 90, 0.8f, 2},
      {10, 20, 180, 1, 3},    {0, 0, 270, 1, 4},        {25, -15, -45, 1.1f, 5},
      {0, 0, 12.5f, 2, 6},    {150, 0, 200, 1, 7},      {-33.3f, 17.7f, 359.5f, 1.7f, 0},
      // The bottom quarter over the whole height: the square reaches past both sides.
      {0, -300, 0, 600.0f / 120, 4},
      // Turned so that the square's corners lie on the background around the picture.
      {0, 0, 45, 3.2f, 4},
      // Off the picture: the editor falls back to the centre, and so does the cell.
      {5000, 0, 20, 1, 1},
      // A narrow picture turned a little under a square wider than it: background both sides.
      {0, -300, 10, 2 * 600 / 45.0f, 4, 300, 600},
      {12, -280, -7, 2 * 600 / 45.0f, 4, 300, 600},
  };
  for (bool transparent : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "rot " << c.rot << " type " << c.type << " transparent "
                                      << transparent);
      EditorRig rig(c.width, c.height);
      rig.editor.SetTransparentMode(transparent);
      rig.state.RotateBackColor = transparent ? 0x00FF00 : 0x3366CC;
      Grain(c.width, c.height).save(rig.table.CurrentPictureFile, "PNG");
      SliceRecord& s = rig.Slice();
      s.X = c.x;
      s.Y = c.y;
      s.Rot = c.rot;
      s.Zoom = c.zoom;
      s.Type = c.type;
      const SliceRecord record = s;
      const QRgb back = imaging::BgrToRgb(rig.state.RotateBackColor);
      const QImage made = PrintCellFromFile(rig.table.CurrentPictureFile, record, back);
      const QImage selected = SelectionCell(rig);
      ASSERT_FALSE(selected.isNull());
      ASSERT_EQ(made.size(), selected.size());
      // Turned, the cell's square is painted alone: its samples lie within the painter's
      // rounding step of the whole turn's (a few levels beyond it on this grain, where the
      // cell taken a pixel off is hundreds of levels away).
      EXPECT_LE(testing::BeyondSubPixelSteps(made, selected), 6);
    }
  }
}

// A square reaching past the turned picture shows the background there, with the picture in
// its true place: the bottom quarter over the whole height of a narrow picture turned a little.
TEST(PrintCellForSlice, SquarePastTheTurnedPictureShowsTheBackground) {
  SliceRecord s;
  s.Width = 300;
  s.Height = 600;
  s.Y = -300;
  s.Zoom = 2 * 600 / 45.0f;
  s.Rot = 10;
  s.Type = 4;
  const QRgb back = qRgb(0x12, 0x34, 0x56);
  QImage white(300, 600, QImage::Format_RGB32);
  white.fill(Qt::white);
  const QImage cell = PrintCellForSlice(white, s, back);
  ASSERT_FALSE(cell.isNull());
  ASSERT_EQ(cell.size(), QSize(1200, 600));
  EXPECT_EQ(cell.pixel(0, 0), back);
  EXPECT_EQ(cell.pixel(1199, 599), back);
  EXPECT_EQ(cell.pixel(600, 300), qRgb(255, 255, 255));
  EXPECT_EQ(cell.pixel(600, 2), qRgb(255, 255, 255));
}

// Broad shapes of colour with sharp edges: a cell cut a few pixels off its place shows along
// every edge, while the resampling of a smaller decode only softens them.
QImage Blocks(int w, int h) {
  QImage picture(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < w; ++x)
      line[x] = qRgb(((x / 97) % 2) * 200 + 20, ((y / 83) % 2) * 180 + 40, (x + y) * 255 / (w + h));
  }
  return picture;
}

// The record of a w x h picture at its centre, turned by rot.
SliceRecord Unplaced(int w, int h, std::int16_t type, float rot = 0) {
  SliceRecord record;
  record.Width = static_cast<float>(w);
  record.Height = static_cast<float>(h);
  record.Rot = rot;
  record.Type = type;
  return record;
}

// The record of a w x h picture placed as c says.
SliceRecord PlacedAs(const Case& c, int w, int h) {
  SliceRecord record = Unplaced(w, h, c.type, c.rot);
  record.X = c.x;
  record.Y = c.y;
  record.Zoom = c.zoom;
  return record;
}

double MeanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * a.width() * a.height());
}

// A cell wanted at a size well below its crop square comes from the picture decoded smaller
// (a JPEG's part under the square alone, reduced as it is decoded): shrunk to the size drawn,
// it is the exact cell shrunk to that size, in place to a pixel of the smaller picture, for
// every shape and turn, and the square off the picture on the background as before.
TEST(PrintCellFromFile, ACellDrawnSmallDecodesThePictureSmallerAndMatches) {
  const Case cases[] = {
      {0, 0, 0, 1, 0},        {40, -30, 30, 1.3f, 1},  {-120, 60, 90, 0.8f, 2},
      {10, 20, 180, 1, 3},    {0, 0, 270, 1, 4},       {25, -15, -45, 1.1f, 5},
      {0, 0, 12.5f, 2, 6},    {150, 0, 200, 1, 7},     {0, 0, 45, 3.2f, 4},
      {0, -300, 10, 2 * 600 / 45.0f, 4, 300, 600},
  };
  const QSize drawn(120, 60);
  for (const char* format : {"PNG", "JPEG"})
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << format << " rot " << c.rot << " type " << c.type);
      // The placements are those of an 800 x 600 picture; this one is three times larger.
      const int w = 3 * c.width, h = 3 * c.height;
      EditorRig rig(w, h);
      ASSERT_TRUE(Blocks(w, h).save(rig.table.CurrentPictureFile, format, 95));
      SliceRecord record = Unplaced(w, h, c.type, c.rot);
      record.X = 3 * c.x;
      record.Y = 3 * c.y;
      record.Zoom = c.zoom;
      const QRgb back = qRgb(0x33, 0x66, 0xCC);
      const PrintCellPlace place = PlacePrintCell({w, h}, record);
      const QSize decoded = PrintCellDecodeSize({w, h}, place, drawn);
      ASSERT_LT(decoded.width(), w / 2);
      EXPECT_GE(decoded.width() * place.square.width(), PrintCellSquareFor(place.type, drawn) * w);
      const QImage exact = PrintCellFromFile(rig.table.CurrentPictureFile, record, back);
      const QImage small = PrintCellFromFile(rig.table.CurrentPictureFile, record, back, drawn);
      ASSERT_FALSE(small.isNull());
      EXPECT_LT(small.width(), exact.width() / 2);
      EXPECT_GE(small.width(), drawn.width());
      const QImage a = exact.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      const QImage b = small.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      // Decoders average a picture down in their own steps, so the two differ by a few levels
      // on the blocks' edges; a cell out of place by even 3 pixels differs by 7.7 or more.
      EXPECT_LT(MeanDifference(a, b), 5.0);
    }
}

// An 8-bit RGB PNG of picture, its rows unfiltered, whose rows from damagedFrom on carry a
// filter type that does not exist: damage that any reading of those rows meets.
QByteArray PngDamagedBelow(const QImage& picture, int damagedFrom) {
  const auto crc = [](const QByteArray& bytes) {
    quint32 c = 0xffffffffu;
    for (const char byte : bytes) {
      c ^= static_cast<uchar>(byte);
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
  };
  const auto big = [](quint32 v) -> QByteArray {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
  };
  const auto chunk = [&](const char* type, const QByteArray& body) -> QByteArray {
    const QByteArray typed = QByteArray(type, 4) + body;
    return big(static_cast<quint32>(body.size())) + typed + big(crc(typed));
  };
  QByteArray raw;
  for (int y = 0; y < picture.height(); ++y) {
    raw += char(y < damagedFrom ? 0 : 9);
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); ++x)
      raw += char(qRed(line[x])), raw += char(qGreen(line[x])), raw += char(qBlue(line[x]));
  }
  const QByteArray header = big(static_cast<quint32>(picture.width())) +
                            big(static_cast<quint32>(picture.height())) + QByteArray("\x08\x02\0\0\0", 5);
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  png += chunk("IHDR", header);
  png += chunk("IDAT", qCompress(raw).mid(4));
  png += chunk("IEND", {});
  return png;
}

// A square on a small part of a large PNG photo, wanted much smaller than it is, is read by
// that part only, reduced as it is read: the reading stops below it, so damage further down
// is never met, and the cell is the one the whole sound photo gives, to the averaging steps.
TEST(PrintCellFromFile, ASmallSquareOfAPngWantedSmallIsReadFromItsPartReduced) {
  const int w = 2400, h = 1800;
  EditorRig rig(w, h);
  const QImage blocks = Blocks(w, h);
  const QRgb back = qRgb(0x33, 0x66, 0xCC);
  const QSize drawn(90, 45);
  const QString sound = rig.table.CurrentPictureFile + QStringLiteral(".sound.png");
  ASSERT_TRUE(blocks.save(sound, "PNG"));
  QFile damaged(rig.table.CurrentPictureFile);
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write(PngDamagedBelow(blocks, 1500));
  damaged.close();
  for (const Case& c : {Case{300, -200, 0, 0.3f, 1}, Case{-500, -300, 0, 1.0f, 6}}) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type);
    const SliceRecord record = PlacedAs(c, w, h);
    const PrintCellPlace place = PlacePrintCell({w, h}, record);
    ASSERT_LT(place.square.bottom(), 1400) << place.square.width();
    ASSERT_LE(2 * PrintCellDecodeSize({w, h}, place, drawn).width(), w);
    EXPECT_THROW(PrintCellFromFile(rig.table.CurrentPictureFile, record, back), imaging::ImagingError);
    const QImage small = PrintCellFromFile(rig.table.CurrentPictureFile, record, back, drawn);
    ASSERT_FALSE(small.isNull());
    const QImage exact = PrintCellFromFile(sound, record, back);
    const QImage a = exact.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = small.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(MeanDifference(a, b), 5.0);
  }
}

// What a Standard sheet's cell of a 12-megapixel photo holds, with its square a small part of
// the photo (as cameras' photos placed on faces are), of every shape, over the six turns: the
// part read and what its turn and the cell hold, no band of the turned canvas for a quarter
// turn, and the file's pages the read keeps, so that seven or more are made at once within the
// sheets' budget of 24 million pixels (five before), whether the photo is a PNG or JPEG bytes.
TEST(PrintCellPeakPixels, AStandardCellOfAPhotoLetsSevenRunAtOnce) {
  const int w = 4000, h = 3000;
  EditorRig rig(w, h);
  QImage photo(w, h, QImage::Format_RGB32);
  photo.fill(qRgb(90, 140, 200));
  const QSize drawn(743, 372);  // a Standard sheet's cell
  for (const char* format : {"PNG", "JPEG"}) {
    ASSERT_TRUE(photo.save(rig.table.CurrentPictureFile, format));
    for (const std::int16_t type : {0, 1, 4, 7}) {
      SCOPED_TRACE(::testing::Message() << format << " type " << type);
      qint64 turns = 0;
      for (const float rot : {0.0f, 12.5f, 90.0f, 30.0f, 180.0f, -45.0f}) {
        SliceRecord record = Unplaced(w, h, type, rot);
        record.Zoom = 1.0f;
        record.X = 200;
        record.Y = -150;
        const int side = PlacePrintCell({w, h}, record).square.width();
        ASSERT_GT(side, 400);
        ASSERT_LT(side, 1200);
        turns += PrintCellPeakPixels(rig.table.CurrentPictureFile, record, drawn);
      }
      EXPECT_LE(turns, 6 * (24'000'000 / 7));
    }
  }
}

// The cell read from the square's part is the exact cell (to the painter's rounding), and what
// its making holds is about the part, not the photo.
void ExpectPartCellIsExact(const QString& file, const Case& c, int w, int h, QRgb back) {
  const SliceRecord record = PlacedAs(c, w, h);
  const int side = PlacePrintCell({w, h}, record).square.width();
  ASSERT_GT(side, 0);
  ASSERT_LT(side * side * 8, w * h) << side;
  const QSize drawn = c.type < 4 ? QSize(2 * side, side) : QSize(side, side / 2);
  const QImage exact = PrintCellFromFile(file, record, back);
  const QImage fromPart = PrintCellFromFile(file, record, back, drawn);
  ASSERT_EQ(fromPart.size(), exact.size());
  // A quarter turn gives the same pixels; another samples the part from another origin,
  // which the painter's fixed-point steps round a hair apart: on these sharp edges a pixel
  // may differ by a few levels, a misplaced cell by far more (see above).
  if (std::fmod(c.rot, 90.0f) == 0) EXPECT_EQ(fromPart, exact);
  else EXPECT_LT(MeanDifference(fromPart, exact), 0.5);
  EXPECT_LT(PrintCellPeakPixels(file, record, drawn), qint64(w) * h / 2);
}

// A square on a small part of a large photo, drawn at about its own size, is read from that
// part only, and is the exact cell (to the painter's rounding), for quarter and other turns and
// every shape;
// what its making holds is about the part, not the photo.
TEST(PrintCellFromFile, ASmallSquareOfALargePhotoIsReadFromItsPartAndIsTheExactCell) {
  const int w = 2400, h = 1800;
  EditorRig rig(w, h);
  Blocks(w, h).save(rig.table.CurrentPictureFile, "PNG");
  const QRgb back = qRgb(0x33, 0x66, 0xCC);
  const Case cases[] = {{0, 0, 0, 0.3f, 0},          {300, -200, 30, 0.3f, 1},
                        {-600, 450, 90, 0.25f, 2},    {100, 200, 180, 0.3f, 3},
                        {0, 0, 270, 0.2f, 4},         {250, -150, -45, 0.25f, 5},
                        {-900, -700, 12.5f, 0.2f, 6}, {0, 0, 45, 0.15f, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rot " << c.rot << " type " << c.type);
    ExpectPartCellIsExact(rig.table.CurrentPictureFile, c, w, h, back);
  }
}

// The same from a photo of every other kind that is read by regions: a grey and a 16-bit PNG,
// and JPEG bytes under the picture's name.
TEST(PrintCellFromFile, ASmallSquareIsReadFromItsPartWhateverThePictureKind) {
  const int w = 2400, h = 1800;
  EditorRig rig(w, h);
  const QImage blocks = Blocks(w, h);
  const struct {
    const char* name;
    QImage picture;
    const char* format;
  } kinds[] = {{"grey", blocks.convertToFormat(QImage::Format_Grayscale8), "PNG"},
               {"16-bit", blocks.convertToFormat(QImage::Format_RGBX64), "PNG"},
               {"jpeg", blocks, "JPEG"}};
  const QRgb back = qRgb(0x33, 0x66, 0xCC);
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    ASSERT_TRUE(kind.picture.save(rig.table.CurrentPictureFile, kind.format));
    for (const Case& c : {Case{300, -200, 90, 0.3f, 1}, Case{250, -150, -45, 0.25f, 5}})
      ExpectPartCellIsExact(rig.table.CurrentPictureFile, c, w, h, back);
  }
}

// A JPEG wanted at more than half its size, where libjpeg has no reduction to decode at, is
// read by its part under the square at its own size, as a PNG is: the exact cell at full size
// (the scaled read made it at the wanted size, from the part decoded whole and then scaled);
// wanted at half or less, its part is still read reduced.
TEST(PrintCellFromFile, AJpegWantedAboveHalfItsSizeIsReadByItsPartAtItsOwnSize) {
  const int w = 2400, h = 1800;
  EditorRig rig(w, h);
  ASSERT_TRUE(Blocks(w, h).save(rig.table.CurrentPictureFile, "JPEG", 95));
  const QRgb back = qRgb(0x33, 0x66, 0xCC);
  for (const Case& c : {Case{300, -200, 30, 0.3f, 1}, Case{250, -150, 90, 0.25f, 5}}) {
    SCOPED_TRACE(::testing::Message() << "rot " << c.rot);
    const SliceRecord record = PlacedAs(c, w, h);
    const PrintCellPlace place = PlacePrintCell({w, h}, record);
    const int side = place.square.width();
    const QImage exact = PrintCellFromFile(rig.table.CurrentPictureFile, record, back);
    for (const double part : {0.62, 0.3}) {
      const int wanted = static_cast<int>(side * part);
      const QSize drawn = c.type < 4 ? QSize(2 * wanted, wanted) : QSize(wanted, wanted / 2);
      ASSERT_LT(PrintCellDecodeSize({w, h}, place, drawn).width(), w) << part;
      const QImage cell = PrintCellFromFile(rig.table.CurrentPictureFile, record, back, drawn);
      if (part > 0.5) {
        ASSERT_EQ(cell.size(), exact.size());
        EXPECT_LT(MeanDifference(cell, exact), 0.5);
      } else {
        EXPECT_LT(cell.width(), exact.width() / 2);
      }
    }
  }
}

// A cell drawn about as large as its square, or without a size, is the exact cell.
TEST(PrintCellFromFile, ACellDrawnNearItsSquaresSizeIsTheExactCell) {
  EditorRig rig(800, 600);
  Grain(800, 600).save(rig.table.CurrentPictureFile, "PNG");
  const SliceRecord record = Unplaced(800, 600, 5, 30);
  const QRgb back = qRgb(255, 255, 255);
  const QImage exact = PrintCellFromFile(rig.table.CurrentPictureFile, record, back);
  const QSize nearly(exact.width() * 4 / 5, exact.height() * 4 / 5);
  for (QSize drawn : {QSize(), nearly, exact.size() * 2}) {
    EXPECT_EQ(PrintCellFromFile(rig.table.CurrentPictureFile, record, back, drawn), exact);
  }
}

// What a cell's making holds at once: a picture decoded smaller for a small cell holds far less
// than the whole picture, which a cell drawn at full size needs.
TEST(PrintCellPeakPixels, FollowsTheDecodedSize) {
  EditorRig rig(2400, 1800);
  Blocks(2400, 1800).save(rig.table.CurrentPictureFile, "PNG");
  const SliceRecord record = Unplaced(2400, 1800, 0);
  const qint64 whole = 2400 * 1800;
  EXPECT_GE(PrintCellPeakPixels(rig.table.CurrentPictureFile, record, {}), whole);
  EXPECT_LT(PrintCellPeakPixels(rig.table.CurrentPictureFile, record, {200, 100}), whole / 4);
  EXPECT_THROW(PrintCellPeakPixels(rig.table.CurrentPictureFile + "x", record, {200, 100}),
               imaging::ImagingError);
}

// A picture that cannot be read is an error naming nothing else; the cell is not made.
TEST(PrintCellFromFile, UnreadablePictureRaises) {
  EditorRig rig;
  testing::WriteFile(rig.table.CurrentPictureFile, "not a picture");
  EXPECT_THROW(PrintCellFromFile(rig.table.CurrentPictureFile, rig.Slice(), qRgb(255, 255, 255)),
               imaging::ImagingError);
  EXPECT_THROW(PrintCellFromFile(rig.table.CurrentPictureFile, rig.Slice(), qRgb(255, 255, 255),
                                 {100, 50}),
               imaging::ImagingError);
}

// The job a sheet asks for makes the slice's cell from its picture file and a copy of its
// record, on the editor's background colour, and says what its decode holds; a slice the
// document does not have, or a picture that cannot be read, raises when the job runs.
TEST(PrintCellJob, MakesTheSlicesCellFromItsFileWithTheEditorsBackground) {
  EditorRig rig(800, 600);
  Grain(800, 600).save(rig.table.CurrentPictureFile, "PNG");
  rig.Slice() = Unplaced(800, 600, 5, 30);
  rig.state.RotateBackColor = 0x0000FF;  // red, blue-green-red
  const QSize drawn(300, 150);
  CellJob job = PrintCellJob(rig.table, rig.state, 1, drawn);
  EXPECT_EQ(job.pixels, PrintCellPeakPixels(rig.table.CurrentPictureFile, rig.Slice(), drawn));
  const SliceRecord placed = rig.Slice();
  rig.Slice().Rot += 45;  // the job took its copy of the record
  ASSERT_TRUE(job.make);
  const QImage expected =
      PrintCellFromFile(rig.table.CurrentPictureFile, placed, qRgb(255, 0, 0), drawn);
  ASSERT_FALSE(expected.isNull());
  EXPECT_EQ(job.make().Picture().convertToFormat(QImage::Format_RGB32),
            expected.convertToFormat(QImage::Format_RGB32));

  CellJob missing = PrintCellJob(rig.table, rig.state, 7, drawn);
  EXPECT_EQ(missing.pixels, 0);
  EXPECT_THROW(missing.make(), imaging::ImagingError);
  testing::WriteFile(rig.table.CurrentPictureFile, "not a picture");
  CellJob unreadable = PrintCellJob(rig.table, rig.state, 1, drawn);
  EXPECT_EQ(unreadable.pixels, 0);
  EXPECT_THROW(unreadable.make(), imaging::ImagingError);
}

}  // namespace
}  // namespace trinkora
