/*
 * Builds a PDF in memory with libharu and writes it to a file. Callers give positions and sizes in
 * inches from the top left corner, and each drawing call converts them to libharu's points from
 * the bottom left. Images and fonts are kept in Impl's vectors and handed out as 1-based handles,
 * so 0 can mean failure. Failures go through Fail, which stores a code and readable text and
 * clears libharu's error. The constructor creates the document and its first page; if the library
 * does not start, doc stays null and most calls return early.
 */
#include "platform/pdf/pdf_document.h"

#include "platform/files/durable_file.h"

#include <hpdf.h>

#include <vector>

namespace trinkora::pdf {

namespace {

// Every inch value is multiplied by this; 8.5 inches becomes 612 points.
constexpr double kPointsPerInch = 72.0;

// libharu reports a failure through this callback and then returns an error status from the
// call; the callback only records the code, the call's result decides.
void RecordError(HPDF_STATUS error, HPDF_STATUS detail, void* userData) {
  // userData is Impl::status, which the constructor registers through HPDF_New.
  auto* status = static_cast<std::pair<HPDF_STATUS, HPDF_STATUS>*>(userData);
  status->first = error;
  status->second = detail;
}

}  // namespace

struct PdfDocument::Impl {
  std::pair<HPDF_STATUS, HPDF_STATUS> status{0, 0};
  HPDF_Doc doc = nullptr;
  HPDF_Page page = nullptr;
  double pageWidth = 8.5 * kPointsPerInch;
  double pageHeight = 11.0 * kPointsPerInch;
  // Handle n refers to element n - 1.
  std::vector<HPDF_Image> images;
  std::vector<HPDF_Font> fonts;
  // Stays null until SelectFont succeeds, so DrawText refuses to draw before then.
  HPDF_Font font = nullptr;
  double textSize = 10;
  int pages = 0;

  // Applies only to the current page; earlier pages keep the size they were given.
  void SizePage() const {
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(pageWidth));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(pageHeight));
  }
};

PdfDocument::PdfDocument() : impl_(std::make_unique<Impl>()) {
  impl_->doc = HPDF_New(&RecordError, &impl_->status);
  if (impl_->doc == nullptr) {
    Fail(static_cast<int>(impl_->status.first), QStringLiteral("the PDF library did not start"));
    return;
  }
  // If no page can be added, page stays null and pages stays 0, so drawing calls fail with
  // kInputError.
  impl_->page = HPDF_AddPage(impl_->doc);
  if (impl_->page != nullptr) {
    impl_->pages = 1;
    impl_->SizePage();
  }
}

PdfDocument::~PdfDocument() {
  // Freeing the document also frees its pages, images and fonts, which are only handles into it.
  if (impl_->doc != nullptr) HPDF_Free(impl_->doc);
}

void PdfDocument::Fail(int code, const QString& text) {
  lastError_ = code;
  errorString_ = text;
  // Clears libharu's recorded error once its code has been copied into lastError_.
  if (impl_->doc != nullptr) HPDF_ResetError(impl_->doc);
}

void PdfDocument::SetPageDimensions(double width, double height) {
  // The stored size also applies to every page NewPage adds later.
  impl_->pageWidth = width * kPointsPerInch;
  impl_->pageHeight = height * kPointsPerInch;
  if (impl_->page != nullptr) impl_->SizePage();
}

int PdfDocument::AddJpegImage(const QByteArray& jpeg) {
  if (impl_->doc == nullptr) return 0;
  // The JPEG loader reads the frame header only; a file cut short or of another type is
  // refused here rather than written into the document.
  const bool looksLikeJpeg = jpeg.size() > 4 && static_cast<unsigned char>(jpeg[0]) == 0xFF &&
                             static_cast<unsigned char>(jpeg[1]) == 0xD8 &&
                             static_cast<unsigned char>(jpeg[jpeg.size() - 2]) == 0xFF &&
                             static_cast<unsigned char>(jpeg[jpeg.size() - 1]) == 0xD9;
  // The check needs the start marker FF D8 and the end marker FF D9; any other input is refused
  // with kInputError.
  HPDF_Image image = nullptr;
  if (looksLikeJpeg) {
    image = HPDF_LoadJpegImageFromMem(impl_->doc, reinterpret_cast<const HPDF_BYTE*>(jpeg.constData()),
                                      static_cast<HPDF_UINT>(jpeg.size()));
  }
  if (image == nullptr) {
    Fail(kInputError, QStringLiteral("the picture is not a JPEG the document can take"));
    return 0;
  }
  impl_->images.push_back(image);
  // The new image's 1-based handle: the first image added returns 1.
  return static_cast<int>(impl_->images.size());
}

bool PdfDocument::DrawImage(int image, double left, double top, double width, double height) {
  if (impl_->page == nullptr || image < 1 || image > static_cast<int>(impl_->images.size())) {
    Fail(kInputError, QStringLiteral("no such picture"));
    return false;
  }
  // libharu measures in points from the bottom left corner.
  const double x = left * kPointsPerInch;
  // On an 11 inch page (792 points), top 1 and height 2 give y = 792 - 216 = 576, the image's
  // lower edge.
  const double y = impl_->pageHeight - (top + height) * kPointsPerInch;
  const HPDF_STATUS result = HPDF_Page_DrawImage(
      impl_->page, impl_->images[static_cast<std::size_t>(image - 1)], static_cast<HPDF_REAL>(x),
      static_cast<HPDF_REAL>(y), static_cast<HPDF_REAL>(width * kPointsPerInch),
      static_cast<HPDF_REAL>(height * kPointsPerInch));
  if (result != HPDF_OK) {
    Fail(static_cast<int>(result), QStringLiteral("the picture could not be drawn"));
    return false;
  }
  return true;
}

int PdfDocument::AddStandardFont(StandardFont font) {
  if (impl_->doc == nullptr) return 0;
  // Any value other than CourierBold selects plain Courier.
  const char* name = font == StandardFont::CourierBold ? "Courier-Bold" : "Courier";
  HPDF_Font loaded = HPDF_GetFont(impl_->doc, name, "WinAnsiEncoding");
  if (loaded == nullptr) {
    Fail(static_cast<int>(impl_->status.first), QStringLiteral("the font could not be added"));
    return 0;
  }
  impl_->fonts.push_back(loaded);
  return static_cast<int>(impl_->fonts.size());
}

bool PdfDocument::SelectFont(int font) {
  if (font < 1 || font > static_cast<int>(impl_->fonts.size())) {
    Fail(kInputError, QStringLiteral("no such font"));
    return false;
  }
  impl_->font = impl_->fonts[static_cast<std::size_t>(font - 1)];
  return true;
}

void PdfDocument::SetTextSize(double points) { impl_->textSize = points; }

bool PdfDocument::DrawText(double left, double baseline, const QString& text) {
  if (impl_->page == nullptr || impl_->font == nullptr) {
    Fail(kInputError, QStringLiteral("no font is selected"));
    return false;
  }
  // Converted to single bytes to suit the font's WinAnsiEncoding.
  const QByteArray latin1 = text.toLatin1();
  // libharu measures in points from the bottom left corner.
  const auto x = static_cast<HPDF_REAL>(left * kPointsPerInch);
  // The baseline is measured down from the top of the page, like DrawImage's top.
  const auto y = static_cast<HPDF_REAL>(impl_->pageHeight - baseline * kPointsPerInch);
  HPDF_STATUS result = HPDF_Page_BeginText(impl_->page);
  if (result == HPDF_OK)
    result = HPDF_Page_SetFontAndSize(impl_->page, impl_->font,
                                      static_cast<HPDF_REAL>(impl_->textSize));
  if (result == HPDF_OK) result = HPDF_Page_TextOut(impl_->page, x, y, latin1.constData());
  // EndText always runs, so the text block is closed even after a failed step; its own status
  // counts only when every step before it succeeded.
  const HPDF_STATUS ended = HPDF_Page_EndText(impl_->page);
  if (result == HPDF_OK) result = ended;
  if (result != HPDF_OK) {
    Fail(static_cast<int>(result), QStringLiteral("the text could not be drawn"));
    return false;
  }
  return true;
}

bool PdfDocument::NewPage() {
  if (impl_->doc == nullptr) return false;
  HPDF_Page page = HPDF_AddPage(impl_->doc);
  if (page == nullptr) {
    Fail(static_cast<int>(impl_->status.first), QStringLiteral("no page could be added"));
    return false;
  }
  impl_->page = page;
  impl_->SizePage();
  ++impl_->pages;
  return true;
}

int PdfDocument::PageCount() const { return impl_->pages; }

bool PdfDocument::SaveToFile(const QString& path, bool durable) {
  if (impl_->doc == nullptr) return false;
  // Renders the whole document into libharu's memory stream, which is then copied out below.
  if (HPDF_SaveToStream(impl_->doc) != HPDF_OK) {
    Fail(static_cast<int>(impl_->status.first), QStringLiteral("the document could not be made"));
    return false;
  }
  QByteArray bytes;
  bytes.resize(static_cast<qsizetype>(HPDF_GetStreamSize(impl_->doc)));
  HPDF_UINT32 length = static_cast<HPDF_UINT32>(bytes.size());
  const HPDF_STATUS read =
      HPDF_ReadFromStream(impl_->doc, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &length);
  if (read != HPDF_OK && read != HPDF_STREAM_EOF) {
    Fail(static_cast<int>(impl_->status.first), QStringLiteral("the document could not be read"));
    return false;
  }
  // Keeps only the bytes the read actually delivered.
  bytes.truncate(static_cast<qsizetype>(length));
  HPDF_ResetError(impl_->doc);
  // Rewinds the stream, so a later save reads the document again from its start.
  HPDF_ResetStream(impl_->doc);
  QString error;
  // durable chooses WriteDurably over WriteChecked; either one reports its failure text through
  // error.
  const bool written = durable ? files::WriteDurably(path, bytes, &error)
                               : files::WriteChecked(path, bytes, &error);
  if (!written) {
    Fail(kOutputError, error);
    return false;
  }
  return true;
}

}  // namespace trinkora::pdf
