/*
 * Draws the main window's tool icons and the hanging-ornament badge as vector pictures in a small
 * design box, scaled to whatever pixel size is asked for. DrawIconImage is the one painter for
 * icons: it sizes the image, scales the painter to the design box, picks the plain or lit ink,
 * draws the rounded face and hands the painter to the helper for the IconArt. DrawIcon uses it
 * directly; DrawIconSet runs it on worker threads into QImages and converts them to QPixmaps
 * afterwards on the calling thread. Pen and brush set by one drawing step stay in force for the
 * next, so the helpers set them before each shape.
 */
#include "mainwindow/icon_art.h"

#include "common/parallel.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <cmath>

namespace trinkora {

namespace {

// Every icon is drawn in a design box of 25 x 25 units (12 x 25 for the narrow ones, 71 x 71
// for the dial) and scaled to the size asked for.
struct Ink {
  // The four colours every helper draws with: face fills the background, edge outlines it, line is
  // the strokes, accent the highlighted parts.
  QColor face, edge, line, accent;
};

Ink InkFor(bool lit) {
  if (lit) return {QColor(0xF2, 0xB1, 0x3C), QColor(0xFF, 0xE0, 0x9A), QColor(0x2B, 0x1D, 0x0E),
                   QColor(0x9C, 0x1E, 0x24)};
  return {QColor(0x47, 0x4D, 0x5C), QColor(0x6C, 0x74, 0x88), QColor(0xEE, 0xEF, 0xF3),
          QColor(0xF2, 0xB1, 0x3C)};
}

// The background of the box: the rectangle is inset half a unit so a 1-wide edge pen stays inside
// the w x h design box, with corners rounded by 3 units.
void Face(QPainter& p, double w, double h, const Ink& ink) {
  p.setPen(QPen(ink.edge, 1));
  p.setBrush(ink.face);
  p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 3, 3);
}

// The common stroke pen: round caps and joins keep the short strokes of a 25-unit box soft when
// scaled up.
QPen Line(const Ink& ink, double width = 1.6) {
  return QPen(ink.line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Fills a triangle whose point is tip and whose base lies size units back along the line from
// from, its half-width 0.6 x size; tip equal to from has no direction and draws nothing.
void Arrowhead(QPainter& p, QPointF tip, QPointF from, double size, const QColor& colour) {
  const QPointF d = tip - from;
  const double length = std::hypot(d.x(), d.y());
  if (length <= 0) return;
  const QPointF u = d / length, n(-u.y(), u.x());
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(QPolygonF({tip, tip - u * size + n * size * 0.6, tip - u * size - n * size * 0.6}));
}

// The triangle a slice shape shows inside its crop square (the square 5..20).
QPolygonF ShapeTriangle(int shape) {
  // Shapes 0-3 are half squares with the right angle at a corner of the 5..20 crop square; shapes
  // 4-7 are quarters meeting at its centre 12.5, e.g. shape 4 gives (5,20), (12.5,12.5), (20,20).
  // Any value above 6 falls to the right quarter.
  const double l = 5, t = 5, r = 20, b = 20, c = 12.5;
  switch (shape) {
    case 0: return QPolygonF({{r, t}, {r, b}, {l, b}});  // right angle bottom right
    case 1: return QPolygonF({{l, t}, {l, b}, {r, b}});  // bottom left
    case 2: return QPolygonF({{l, b}, {l, t}, {r, t}});  // top left
    case 3: return QPolygonF({{l, t}, {r, t}, {r, b}});  // top right
    case 4: return QPolygonF({{l, b}, {c, c}, {r, b}});  // bottom quarter
    case 5: return QPolygonF({{l, t}, {c, c}, {l, b}});  // left quarter
    case 6: return QPolygonF({{l, t}, {c, c}, {r, t}});  // top quarter
    default: return QPolygonF({{r, t}, {c, c}, {r, b}});  // right quarter
  }
}

void TriShape(QPainter& p, const Ink& ink, int shape) {
  // The dotted crop square first, so the filled triangle is drawn over its edges.
  p.setPen(QPen(ink.edge, 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(5, 5, 15, 15));
  p.setPen(Line(ink, 1.2));
  p.setBrush(ink.accent);
  p.drawPolygon(ShapeTriangle(shape));
}

void Move(QPainter& p, const Ink& ink) {
  const QPointF c(12.5, 12.5);
  p.setPen(Line(ink));
  p.drawLine(QPointF(5, 12.5), QPointF(20, 12.5));
  p.drawLine(QPointF(12.5, 5), QPointF(12.5, 20));
  // Each arrowhead is aimed from the centre, so all four point outward, one unit past the ends of
  // the cross.
  for (QPointF tip : {QPointF(4, 12.5), QPointF(21, 12.5), QPointF(12.5, 4), QPointF(12.5, 21)})
    Arrowhead(p, tip, c, 4, ink.line);
}

void Rotate(QPainter& p, const Ink& ink) {
  p.setPen(Line(ink, 1.8));
  p.setBrush(Qt::NoBrush);
  // Qt angles are in sixteenths of a degree, counter-clockwise from three o'clock: starting at 120
  // and spanning 270 ends the arc at 390, that is 30 degrees.
  p.drawArc(QRectF(5.5, 5.5, 14, 14), 120 * 16, 270 * 16);
  // The arc ends at 30 degrees: its arrow points on round the circle.
  const double a = 30 * M_PI / 180;
  const QPointF end(12.5 + 7 * std::cos(a), 12.5 - 7 * std::sin(a));
  // The arrowhead sits just off the arc's end and points up and left, following the arc on round.
  Arrowhead(p, end + QPointF(-1.5, -3.5), end + QPointF(1, 1), 4.5, ink.line);
}

void Scale(QPainter& p, const Ink& ink) {
  p.setPen(Line(ink, 1.2));
  p.setBrush(Qt::NoBrush);
  // The small square in the bottom-left corner of the large one, with a line from its top-right
  // corner to an arrowhead at the large square's top-right.
  p.drawRect(QRectF(4.5, 11.5, 8, 8));
  p.drawRect(QRectF(4.5, 4.5, 16, 15));
  p.drawLine(QPointF(12.5, 11.5), QPointF(18, 7));
  Arrowhead(p, QPointF(19, 6), QPointF(12.5, 11.5), 4, ink.line);
}

void Magnifier(QPainter& p, const Ink& ink) {
  p.setPen(Line(ink, 1.8));
  p.setBrush(Qt::NoBrush);
  // The lens, with a thicker handle and a plus inside it.
  p.drawEllipse(QRectF(4.5, 4.5, 11, 11));
  p.setPen(Line(ink, 3));
  p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
  p.setPen(Line(ink, 1.4));
  p.drawLine(QPointF(7.5, 10), QPointF(12.5, 10));
  p.drawLine(QPointF(10, 7.5), QPointF(10, 12.5));
}

void TriangleView(QPainter& p, const Ink& ink) {
  p.setPen(Line(ink, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(4.5, 4.5, 16, 16));
  p.setBrush(ink.accent);
  // The filled triangle takes the square's lower-right half, the same half as slice shape 0.
  p.drawPolygon(QPolygonF({{20.5, 4.5}, {20.5, 20.5}, {4.5, 20.5}}));
}

void Picture(QPainter& p, const Ink& ink) {
  p.setPen(Line(ink, 1.2));
  // The picture's own colours, the same whether lit or not; only its frame takes the ink's line
  // colour.
  p.setBrush(QColor(0x5B, 0x8F, 0xC9));
  p.drawRect(QRectF(4.5, 6.5, 16, 12));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x4E, 0x9A, 0x3E));
  p.drawPolygon(QPolygonF({{5, 18}, {10, 11}, {14, 15}, {16.5, 12.5}, {20, 18}}));
  p.setBrush(QColor(0xFF, 0xE0, 0x6A));
  p.drawEllipse(QPointF(17, 9.5), 1.6, 1.6);
}

void EditPicture(QPainter& p, const Ink& ink) {
  Picture(p, ink);
  // A flat-capped pencil stroke across the picture, with a filled point at its lower-left end.
  p.setPen(QPen(ink.line, 2.6, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(10, 20), QPointF(21, 9));
  p.setPen(Qt::NoPen);
  p.setBrush(ink.accent);
  p.drawPolygon(QPolygonF({{8, 22}, {9, 18.5}, {11.5, 21}}));
}

void Direction(QPainter& p, const Ink& ink, bool open) {
  // The narrow box: a needle on a dot and a mark that says which way the picker goes.
  p.setPen(Line(ink, 1.4));
  // The needle runs from the dot at y 15 up to the arrowhead at y 3, all on the narrow box's
  // centre line x 6.
  p.drawLine(QPointF(6, 15), QPointF(6, 4));
  Arrowhead(p, QPointF(6, 3), QPointF(6, 9), 3.5, ink.accent);
  p.setBrush(ink.line);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(6, 15), 1.6, 1.6);
  // The mark under the needle: pointing up when the picker is open, down when it is shut.
  if (open)
    p.drawPolygon(QPolygonF({{3, 22}, {9, 22}, {6, 18.5}}));
  else
    p.drawPolygon(QPolygonF({{3, 18.5}, {9, 18.5}, {6, 22}}));
}

// A small ornament: three crossed squares seen from the front, a diamond with its diagonals.
void Diamond(QPainter& p, const Ink& ink, QPointF c, double r, double turnDegrees) {
  // save and restore keep the translate and rotate local, so whatever is drawn after the diamond
  // keeps the icon's design coordinates.
  p.save();
  p.translate(c);
  p.rotate(turnDegrees);
  const QPolygonF d({{0, -r}, {r, 0}, {0, r}, {-r, 0}});
  p.setPen(Line(ink, 1.2));
  p.setBrush(ink.accent);
  p.drawPolygon(d);
  p.drawLine(d[0], d[2]);
  p.drawLine(d[1], d[3]);
  p.restore();
}

void Tilt(QPainter& p, const Ink& ink, bool tilted) {
  // The Tilt icon's diamond is turned 45 degrees and the Upright icon's not; both get the same
  // short arc above.
  Diamond(p, ink, QPointF(12.5, 13.5), 7.5, tilted ? 0 : 45);
  p.setPen(Line(ink, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(3.5, 3.5, 18, 18), 100 * 16, 60 * 16);
}

void Printer(QPainter& p, const Ink& ink) {
  p.setPen(Line(ink, 1.2));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(8.5, 4.5, 8, 7));
  p.setBrush(ink.edge);
  p.drawRoundedRect(QRectF(4.5, 10.5, 16, 7), 1.5, 1.5);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(8.5, 15.5, 8, 6));
  p.setPen(QPen(ink.accent, 1));
  p.drawLine(QPointF(10, 18), QPointF(15, 18));
}

void PrintMenu(QPainter& p, const Ink& ink) {
  p.setPen(Qt::NoPen);
  p.setBrush(ink.line);
  // A small down-pointing triangle at mid-height of the narrow 12-unit box.
  p.drawPolygon(QPolygonF({{2.5, 10.5}, {9.5, 10.5}, {6, 15}}));
}

void ShowPicture(QPainter& p, const Ink& ink, bool hidden) {
  Picture(p, ink);
  if (!hidden) return;
  // The hidden look adds one accent slash across the picture's box, corner to corner.
  p.setPen(QPen(ink.accent, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4.5, 20.5), QPointF(20.5, 4.5));
}

void FilmStrip(QPainter& p, const Ink& ink) {
  p.setPen(Line(ink, 1));
  p.setBrush(QColor(0x22, 0x22, 0x28));
  p.drawRect(QRectF(3.5, 6.5, 18, 12));
  p.setPen(Qt::NoPen);
  p.setBrush(ink.line);
  // Five sprocket holes along the top and bottom edges, 3.5 units apart, at x 5, 8.5, 12, 15.5 and
  // 19.
  for (int i = 0; i < 5; ++i) {
    p.drawRect(QRectF(5 + i * 3.5, 7.5, 1.8, 1.5));
    p.drawRect(QRectF(5 + i * 3.5, 16, 1.8, 1.5));
  }
}

void Animate(QPainter& p, const Ink& ink, bool stop) {
  FilmStrip(p, ink);
  p.setBrush(ink.accent);
  // The stop look draws a square over the strip, the running look a play triangle.
  if (stop)
    p.drawRect(QRectF(10, 10, 5, 5));
  else
    p.drawPolygon(QPolygonF({{10, 9.5}, {10, 15.5}, {15.5, 12.5}}));
}

void Spin(QPainter& p, const Ink& ink, bool stop) {
  // The stop look is a plain rounded square with no ornament.
  if (stop) {
    p.setPen(Line(ink, 1.2));
    p.setBrush(ink.accent);
    p.drawRoundedRect(QRectF(7, 7, 11, 11), 1.5, 1.5);
    return;
  }
  Diamond(p, ink, QPointF(12.5, 12.5), 5, 0);
  p.setPen(Line(ink, 1.6));
  p.setBrush(Qt::NoBrush);
  // A flattened ellipse round the small ornament from 200 degrees spanning 300, so it ends at 500,
  // i.e. 140 degrees, leaving a gap at the front where the arrowhead sits.
  p.drawArc(QRectF(3, 7.5, 19, 10), 200 * 16, 300 * 16);
  Arrowhead(p, QPointF(5.2, 15.6), QPointF(9, 17.4), 4, ink.line);
}

void NewDirDial(QPainter& p, const Ink& ink) {
  p.setPen(QPen(ink.edge, 1.5));
  p.setBrush(QColor(0xF4, 0xF1, 0xE8));
  p.drawEllipse(QRectF(6, 6, 59, 59));
  p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.2));
  // Eight ticks, one every 45 degrees, measured clockwise from the top (x by sine, y by minus
  // cosine) between radius 24 and 29 about the centre 35.5; e.g. i 2 gives a tick from (59.5,
  // 35.5) to (64.5, 35.5), at the right.
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    p.drawLine(QPointF(35.5 + 24 * std::sin(a), 35.5 - 24 * std::cos(a)),
               QPointF(35.5 + 29 * std::sin(a), 35.5 - 29 * std::cos(a)));
  }
}

// DrawIcon's picture; a QImage may be painted on any thread.
QImage DrawIconImage(IconArt art, QSize size, bool lit, int shape) {
  // The size is raised to at least 1 x 1, so a zero or negative request still gives a paintable,
  // transparent image.
  QImage pixmap(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const bool narrow = art == IconArt::DirectionShut || art == IconArt::DirectionOpen ||
                      art == IconArt::PrintMenu;
  const double designW = art == IconArt::NewDir ? 71 : (narrow ? 12 : 25);
  const double designH = art == IconArt::NewDir ? 71 : 25;
  // Maps the design box onto the image: 50 x 50 pixels on a 25-unit box scales by 2; a narrow icon
  // at 24 x 50 scales by 24/12 and 50/25, again 2.
  p.scale(pixmap.width() / designW, pixmap.height() / designH);
  const Ink ink = InkFor(lit);
  // The dial draws its own round face, so it gets no rounded background.
  if (art != IconArt::NewDir) Face(p, designW, designH, ink);
  switch (art) {
    case IconArt::TriShape: TriShape(p, ink, shape); break;
    case IconArt::Move: Move(p, ink); break;
    case IconArt::Rotate: Rotate(p, ink); break;
    case IconArt::Scale: Scale(p, ink); break;
    case IconArt::ZoomedView: Magnifier(p, ink); break;
    case IconArt::TriangleView: TriangleView(p, ink); break;
    case IconArt::EditPicture: EditPicture(p, ink); break;
    case IconArt::DirectionShut: Direction(p, ink, false); break;
    case IconArt::DirectionOpen: Direction(p, ink, true); break;
    case IconArt::Tilt: Tilt(p, ink, false); break;
    case IconArt::Upright: Tilt(p, ink, true); break;
    case IconArt::Print: Printer(p, ink); break;
    case IconArt::PrintMenu: PrintMenu(p, ink); break;
    case IconArt::ShowPicture: ShowPicture(p, ink, false); break;
    case IconArt::HidePicture: ShowPicture(p, ink, true); break;
    case IconArt::Animate: Animate(p, ink, false); break;
    case IconArt::StopAnimate: Animate(p, ink, true); break;
    case IconArt::Spin: Spin(p, ink, false); break;
    case IconArt::StopSpin: Spin(p, ink, true); break;
    case IconArt::NewDir: NewDirDial(p, ink); break;
  }
  // Painting is finished before the image is returned, so the painter no longer holds it.
  p.end();
  return pixmap;
}

}  // namespace

QPixmap DrawIcon(IconArt art, QSize size, bool lit, int shape) {
  // Converted on the calling thread; DrawIconImage itself works on QImage.
  return QPixmap::fromImage(DrawIconImage(art, size, lit, shape));
}

std::vector<QPixmap> DrawIconSet(const std::vector<IconRequest>& requests) {
  // One slot per request, filled by index, so each worker writes only its own slot and the order
  // of requests is kept.
  std::vector<QImage> pictures(requests.size());
  // The set is some dozens of small drawings: four workers are enough.
  ParallelForUpTo(requests.size(), 4, [&](std::size_t i) {
    const IconRequest& r = requests[i];
    pictures[i] = DrawIconImage(r.art, r.size, r.lit, r.shape);
  });
  std::vector<QPixmap> icons;
  icons.reserve(pictures.size());
  // QPixmaps are made here on the calling thread, after the parallel drawing; only the QImages are
  // painted by the workers.
  for (const QImage& picture : pictures) icons.push_back(QPixmap::fromImage(picture));
  return icons;
}

QPixmap DrawOrnamentBadge(QSize size) {
  // An opaque background, unlike the icons' transparent one, scaled from a design box of 64 x 80
  // units.
  QPixmap pixmap(size.expandedTo(QSize(1, 1)));
  pixmap.fill(QColor(0x33, 0x28, 0x25));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(pixmap.width() / 64.0, pixmap.height() / 80.0);
  p.setPen(QPen(QColor(0xD8, 0xC0, 0x7A), 1.5));
  p.setBrush(Qt::NoBrush);
  // The hanging loop and its string, then the diamond from y 18 to 76 with both diagonals.
  p.drawEllipse(QRectF(28, 3, 8, 8));
  p.drawLine(QPointF(32, 11), QPointF(32, 18));
  const QPolygonF d({{32, 18}, {58, 46}, {32, 76}, {6, 46}});
  p.setPen(QPen(QColor(0xFA, 0xD6, 0x78), 2));
  p.setBrush(QColor(0xC8, 0x28, 0x30));
  p.drawPolygon(d);
  p.drawLine(d[0], d[2]);
  p.drawLine(d[1], d[3]);
  return pixmap;
}

}  // namespace trinkora
