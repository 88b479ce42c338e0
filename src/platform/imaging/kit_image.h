#pragma once
// The imaging kit: one KitImage holds one picture plus its drawing settings (pen colour, line
// width, font), and every picture of the program is loaded, changed, drawn on and saved
// through it. It stands in for the old ImgX control; its methods keep that control's
// operation names so code written against them maps one to one:
//
//   Input.LoadFile / LoadImage / LoadPicture     LoadFile, LoadImage, LoadPicture
//   Input.LoadClipboard / LoadDeviceContext      LoadClipboard, LoadDeviceContext
//   Input.NewImage                               NewImage
//   Factory.FileInfo                             KitImage::FileInfo (static)
//   Factory.Color / Factory.Point                a BgrColor value / a QPoint
//   Info.Width / Height / Pixel                  Width, Height, Pixel
//   Transform.Crop / Flip / ResizeCanvas         Crop, Flip, ResizeCanvas
//   Transform.Resample / Rotate / Trim           Resample, Rotate, Trim
//   Geometry.Offset                              Offset
//   Adjust.BrightnessContrast                    BrightnessContrast
//   Drawing.PenColor / LineWidth / Font          SetPenColor, SetLineWidth, Font()
//   Drawing.Line / FillRectangle / Polygon       Line, FillRectangle, Polygon
//   Drawing.FillAt / PlaceImage                  FillAt, PlaceImage
//   Drawing.WriteText / MeasureText              WriteText, MeasureText
//   Render.DrawToDC                              DrawToDC (into a QPainter)
//   Output.Picture / SaveFile / CopyToClipboard  Picture, SaveFile, CopyToClipboard
//   SaveQuality                                  SetSaveQuality
//
// Choices the old control left open, fixed here:
// - Every picture is opaque (QImage::Format_RGB32). Pictures with transparency are flattened
//   onto white when they come in; "no colour" (kNoColor) means white wherever a colour is
//   optional: new images, the corners a turn uncovers, the area an offset uncovers.
// - Files are recognised by their content, never by their name: BMP, JPEG and PNG. A JPEG's
//   orientation tag is applied, so a camera picture comes in upright; FileInfo reports the
//   size the loaded picture will have.
// - Decoding is limited to kMaxPictureSide pixels a side and kMaxPicturePixels pixels, checked
//   from the header before anything is allocated; damaged and truncated files raise the error.
// - Resampling is always smooth (area averaging when shrinking, bilinear when enlarging); the
//   old control's filter codes have no counterpart. Turning is smooth too.
// - Turning is clockwise on screen for positive degrees, about the picture's centre. Whole
//   quarter turns move pixels exactly (a square keeps its size). Any other angle grows the
//   canvas to the turned picture's bounding box, each side
//       ceil(w·|cos a| + h·|sin a| − 1e-6)   and   ceil(w·|sin a| + h·|cos a| − 1e-6),
//   with the turned picture centred on it (743 × 743 turned by −45° gives 1051 × 1051).
// - Fills have one form: solid, opaque, in the pen colour. The old control's two fill settings
//   that preceded a fill have nothing left to set.
// - Lines are crisp (not antialiased) with square ends centred on the end points, so frames
//   drawn from lines close at the corners. A rectangle fill covers [x1, x2) × [y1, y2).
// - Text: the font size is in points at 96 dots per inch (pixel size = size × 4/3, halves to
//   even); the style is a sum of flags (1 bold, 2 italic, 4 underline, 8 strike-out); the angle
//   turns the text clockwise on screen about its anchor, the top left corner of the text box.
//   MeasureText gives that box (advance width × line height), which is the box the
//   background colour fills. The families "Verdana" and "Lucida Calligraphy" are drawn with
//   the free faces named in platform/desktop/fonts.h.
// - Brightness and contrast (each −100 to 100) map every channel v to
//       (v − 128) · (1 + contrast / 100) + 128 + 2.55 · brightness,   held to 0–255.
// - SaveFile replaces the target atomically (written beside it, then renamed), so a failed save
//   leaves the old file as it was. JPEG quality is 90 unless SetSaveQuality says otherwise.
//   PNG files come from the kit's own fast writer (png_encoder.h), lossless like any other.
//   Files record 96 dots per inch whatever the screen, so a picture always gives the same bytes.

#include "platform/imaging/bgr_color.h"
#include "platform/imaging/imaging_error.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <span>

class QPainter;

namespace trinkora::desktop {
class Clipboard;
}

namespace trinkora::imaging {

// The one pair of picture size limits. A side longer than this is refused before decoding ...
inline constexpr int kMaxPictureSide = 32767;
// ... and so is a picture of more pixels than this (a 108-megapixel camera picture fits).
// The writer keeps to the same pair: SaveFile refuses a picture the decoder would refuse, so
// every file the kit writes can be read back.
inline constexpr qint64 kMaxPicturePixels = 120'000'000;

// True when a picture of this size can be written and read back again.
constexpr bool FitsPictureLimits(qint64 width, qint64 height) {
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}
inline bool FitsPictureLimits(QSize size) { return FitsPictureLimits(size.width(), size.height()); }
// Why a picture of this size cannot be kept, for a message: "The picture would be 600 × 36000
// pixels; pictures of up to 120 megapixels and 32767 pixels a side can be opened again."
QString PictureLimitsText(QSize size);
// The size Rotate gives a picture of this size (the canvas grows to the turned picture); an
// angle that is not a number leaves the size as it is.
QSize TurnedPictureSize(QSize size, double degrees);
// No operation makes a picture of more pixels than this (1 GiB of pixels).
inline constexpr qint64 kMaxResultPixels = 268'435'456;

inline constexpr int kDefaultJpegQuality = 90;

// The program's save format codes.
enum class SaveFormat { Jpeg = 1, Png = 2, Bmp = 6 };
// The program's flip codes.
enum class FlipMode { LeftRight = 0, TopBottom = 1 };
// How DrawToDC copies: as it is, or with every colour inverted.
enum class RasterOp { SrcCopy, NotSrcCopy };

// What FileInfo reads from a picture file's header.
struct PictureInfo {
  int width = 0;
  int height = 0;
  QByteArray format;  // "bmp", "jpeg" or "png"
};

// The drawing font; the settings stay on the image until changed.
struct KitFont {
  QString name = QStringLiteral("Verdana");
  double size = 10;                               // points at 96 dots per inch
  std::optional<BgrColor> background = kNoColor;  // fills the text box when set
  double angle = 0;                               // degrees, clockwise on screen
  int style = 0;                                  // 1 bold, 2 italic, 4 underline, 8 strike-out
};

class KitImage {
 public:
  // Holds no picture until one is loaded or made; then Width and Height are 0 and every
  // operation that needs a picture raises ImagingError.
  KitImage() = default;

  // ---- Input: each replaces the picture; the drawing settings stay.
  void LoadFile(const QString& path);  // also a Qt resource path (":/...")
  void LoadImage(const KitImage& other);
  void LoadPicture(const QImage& picture);
  void LoadClipboard(const desktop::Clipboard& clipboard);  // raises when it holds no picture
  // The width × height area at (x, y) of a surface, such as a widget's grab; any part off the
  // surface comes out white.
  void LoadDeviceContext(const QImage& surface, int x, int y, int width, int height);
  void NewImage(int width, int height, std::optional<BgrColor> color = kNoColor);

  // Reads a picture file's header without decoding it; raises for a file that is missing, not
  // a BMP, JPEG or PNG picture, or larger than the decoding limits.
  static PictureInfo FileInfo(const QString& path);

  // ---- Info
  bool IsEmpty() const { return image_.isNull(); }
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  BgrColor Pixel(int x, int y) const;

  // ---- Transform
  // Keeps the part of the rectangle that lies on the picture; raises when none does.
  void Crop(int x, int y, int width, int height);
  void Flip(FlipMode mode);
  // A new width × height canvas in the colour, the old picture placed at (x, y).
  void ResizeCanvas(int width, int height, std::optional<BgrColor> color, int x, int y);
  // Exactly width × height; height 0 keeps the proportions (halves to even, at least 1).
  void Resample(int width, int height);
  void Rotate(double degrees, std::optional<BgrColor> background = kNoColor);
  // Cuts away the outer rows and columns of the border colour (the top left pixel's when no
  // colour is given). Tolerance in percent of full scale per channel. A picture that is all
  // border colour stays as it is.
  void Trim(double tolerance = 1.0, std::optional<BgrColor> color = kNoColor);
  // Moves the content by (dx, dy) on the same canvas; the uncovered area takes the colour.
  void Offset(int dx, int dy, std::optional<BgrColor> fill = kNoColor);

  // ---- Adjust: one step, in place.
  void BrightnessContrast(int brightness, int contrast);

  // ---- Drawing settings
  BgrColor PenColor() const { return penColor_; }
  void SetPenColor(BgrColor color) { penColor_ = color; }
  int LineWidth() const { return lineWidth_; }
  void SetLineWidth(int width);
  KitFont& Font() { return font_; }
  const KitFont& Font() const { return font_; }
  int SaveQuality() const { return saveQuality_; }
  void SetSaveQuality(int quality);  // 1 to 100, for JPEG

  // ---- Drawing, in the pen colour, opaque
  void Line(int x1, int y1, int x2, int y2);
  void FillRectangle(QPoint p1, QPoint p2);
  void Polygon(std::span<const QPoint> points);  // filled, outlined with the line width
  // Flood fill: the 4-connected area of the point's colour (within tolerance, in percent)
  // takes the pen colour.
  void FillAt(QPoint point, double tolerance = 1.0);
  // Draws the other picture with its top left at (x, y), clipped to this one; nothing of this
  // picture shows through.
  void PlaceImage(const KitImage& other, int x, int y);
  void WriteText(int x, int y, const QString& text);
  QSize MeasureText(const QString& text) const;

  // ---- Output
  // Draws the picture into a painter (a widget's, or one on a backing image): at (0, 0) in its
  // own size when target is empty, else scaled into target.
  void DrawToDC(QPainter& painter, const QRect& target = {}, RasterOp op = RasterOp::SrcCopy) const;
  const QImage& Picture() const { return image_; }
  // Raises, writing nothing, for a picture beyond the picture limits.
  void SaveFile(const QString& path, SaveFormat format) const;
  void CopyToClipboard(desktop::Clipboard& clipboard) const;

 private:
  void RequirePicture(const char* operation) const;
  QFont QtFont() const;

  QImage image_;  // Format_RGB32, or null
  BgrColor penColor_ = kBlack;
  int lineWidth_ = 1;
  KitFont font_;
  int saveQuality_ = kDefaultJpegQuality;
};


// The window (in pixels of the turned canvas) of picture as KitImage::Rotate(degrees,
// background) turns it, without turning the rest; the parts of the window off the canvas take
// the background colour. A window across the canvas's whole width is exactly Rotate's rows;
// a narrower one (a sheet needs only the crop square of each slice, a small part of a large
// turned photo) computes only its own pixels, each sampled where the whole turn samples it up
// to the painter's rounding step (a sixteenth of a pixel at most; quarter turns move the
// pixels exactly).
QImage TurnedPictureWindow(const QImage& picture, double degrees, BgrColor background,
                           QRect window);
// The same window from part of a picture of size full: part holds the picture's pixels from
// offset on. Where the window shows only pixels part holds, with four pixels to spare, it is
// the window TurnedPictureWindow makes of the whole picture; elsewhere a window across the
// canvas shows black beyond the part, a narrower one the background. A narrower window holds
// only itself beside the part; one across the canvas the part (twice) and a band of the
// canvas's width and 256 rows, never the whole picture.
QImage TurnedPartWindow(const QImage& part, QPoint offset, QSize full, double degrees,
                        BgrColor background, QRect window);
// The most pixels of four bytes TurnedPartWindow holds beside the part it is given.
qint64 TurnedPartWindowPeakPixels(QSize part, QSize full, double degrees, QRect window);

// A picture of size full (Format_RGB32) over memory only reserved: it reads as black and takes
// memory only for the pages the parts written into it (PutPart) touch, so windows of a turn of a
// picture too large to hold are made by TurnedPictureWindow from the parts they show. Raises
// ImagingError when the memory cannot be reserved. Write into it only with PutPart, which
// writes in place whatever copies share it.
QImage ReservedPicture(QSize full);
// Writes part (made opaque) into reserved at offset, cut to it.
void PutPart(const QImage& reserved, const QImage& part, QPoint offset);

}  // namespace trinkora::imaging
