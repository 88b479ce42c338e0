#pragma once
// A PDF document of picture pages. Each picture goes in as the bytes of a JPEG file and is
// stored as they are (the compressed data is passed through, never decoded and encoded
// again), so a page keeps the quality and size it was written with. Lines of text can be
// drawn too, in one of the PDF viewers' built-in fonts, which need no font file.
//
// Lengths are inches, with the origin at the top left corner of the page and y growing
// downwards, which is how the sheets describe where their pictures go. Every page has the
// size set by SetPageDimensions (US Letter portrait until then).
//
// Operations return false (or 0) on failure and keep a code for LastErrorCode:
// kInputError when a picture is not a JPEG the document can take, kOutputError when the
// file cannot be written, and the PDF library's own code for anything else.

#include <QByteArray>
#include <QString>

#include <memory>

namespace trinkora::pdf {

inline constexpr int kInputError = 401;
inline constexpr int kOutputError = 403;

// The built-in fonts text can be drawn in. Courier Bold stands in for "Courier New [Bold]":
// both are fixed-pitch, so columns of text line up.
enum class StandardFont { Courier, CourierBold };

class PdfDocument {
 public:
  PdfDocument();
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Page width and height in inches, for the current page and every later one.
  void SetPageDimensions(double width, double height);
  // Adds the picture of a JPEG file's bytes; returns its number (1, 2, ...), 0 on failure.
  int AddJpegImage(const QByteArray& jpeg);
  // Draws picture number image on the current page, its top left corner at (left, top),
  // stretched to width × height inches.
  bool DrawImage(int image, double left, double top, double width, double height);
  // Makes font available; returns its number (1, 2, ...) for SelectFont, 0 on failure.
  int AddStandardFont(StandardFont font);
  // The font and the size in points of the text drawn from now on.
  bool SelectFont(int font);
  void SetTextSize(double points);
  // Draws one line of text on the current page, left aligned: its left end at left and its
  // baseline at baseline inches from the top. Characters outside Latin-1 come out as "?".
  bool DrawText(double left, double baseline, const QString& text);
  // Adds a page and makes it current.
  bool NewPage();
  int PageCount() const;
  // Writes the document to path, replacing it only once the whole file is written; flushed to
  // the disk first unless durable is false (a working file, made anew whenever it is wanted,
  // need not wait for the disk).
  bool SaveToFile(const QString& path, bool durable = true);
  // The code of the last failure, 0 when there was none.
  int LastErrorCode() const { return lastError_; }
  // A readable account of the last failure, for logs.
  QString ErrorString() const { return errorString_; }

 private:
  struct Impl;
  void Fail(int code, const QString& text);
  std::unique_ptr<Impl> impl_;
  int lastError_ = 0;
  QString errorString_;
};

}  // namespace trinkora::pdf
