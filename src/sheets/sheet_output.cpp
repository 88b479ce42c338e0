#include "sheets/sheet_output.h"

#include "platform/desktop/prompts.h"
#include "platform/files/durable_file.h"
#include "platform/imaging/imaging_error.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/png_encoder.h"
#include "platform/pdf/pdf_document.h"
#include "sheets/page_jpeg.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <filesystem>

namespace trinkora::sheets {

using imaging::KitImage;

namespace {

const QLatin1String kCrLf("\r\n");

QString SizeWord(SheetSize sheetSize) {
  if (sheetSize == SheetSize::Standard) return {};
  return sheetSize == SheetSize::Medium ? QStringLiteral("Medium ") : QStringLiteral("Large ");
}

void ShowPdfNotSaved(desktop::Prompts& prompts, const QString& path, const QString& reason) {
  prompts.Msg(QStringLiteral("PDF File could not be saved.") + kCrLf + "(" + path + ")" + kCrLf +
              reason);
}

struct PictureType {
  const char* ext;
  const char* filter;
  imaging::SaveFormat format;
};

constexpr PictureType kPictureTypes[] = {
    {"jpg", "JPG file (*.jpg *.jpeg *.JPG *.JPEG)", imaging::SaveFormat::Jpeg},
    {"bmp", "Bitmap file (*.bmp *.BMP)", imaging::SaveFormat::Bmp},
    {"png", "PNG file (*.png *.PNG)", imaging::SaveFormat::Png},
};

// The type a file name's extension names; ".jpeg" is a JPEG too.
const PictureType* TypeOfName(const QString& name) {
  QString suffix = QFileInfo(name).suffix().toLower();
  if (suffix == QLatin1String("jpeg")) suffix = QStringLiteral("jpg");
  for (const PictureType& type : kPictureTypes)
    if (suffix == QLatin1String(type.ext)) return &type;
  return nullptr;
}

// The save dialog's filter with the chosen type first, the others in their fixed order.
QString PictureFilter(const QString& first) {
  QStringList filters;
  for (const PictureType& type : kPictureTypes)
    if (first == QLatin1String(type.ext)) filters << QString::fromLatin1(type.filter);
  for (const PictureType& type : kPictureTypes)
    if (first != QLatin1String(type.ext)) filters << QString::fromLatin1(type.filter);
  return filters.join(QStringLiteral(";;"));
}

// Whether two names reach one file, through links, "." and ".." too; the second need not
// exist yet.
bool SameFile(const QString& a, const QString& b) {
  std::error_code error;
  if (std::filesystem::equivalent(QFile::encodeName(a).toStdString(),
                                  QFile::encodeName(b).toStdString(), error))
    return true;
  return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
         QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// The folder a file goes into, made when it is missing (a fresh start has no work folder
// yet); false when it cannot be made.
bool MakeFolderOf(const QString& file) { return QDir().mkpath(QFileInfo(file).absolutePath()); }

// Writes every page; the first failure is told and ends the writing.
bool SavePages(const std::vector<const KitImage*>& pages, const QString& first,
               imaging::SaveFormat format, desktop::Prompts& prompts) {
  try {
    for (std::size_t i = 0; i < pages.size(); ++i)
      SaveSheetPicture(*pages[i], PageFileName(first, static_cast<int>(i) + 1), format);
  } catch (const imaging::ImagingError& e) {
    prompts.Msg(e.Message());
    return false;
  }
  return true;
}

// Asks before the pages after the first replace files of those names (the save dialog asked
// only about the first); true when there are none or the user agrees.
bool MayReplaceLaterPages(std::size_t count, const QString& first, desktop::Prompts& prompts) {
  QStringList existing;
  for (std::size_t n = 2; n <= count; ++n) {
    const QString name = PageFileName(first, static_cast<int>(n));
    if (QFileInfo::exists(name)) existing << QFileInfo(name).fileName();
  }
  if (existing.isEmpty()) return true;
  const QString text = QStringLiteral("This ornament sheet has %1 pages. Its pages after the first "
                                      "go to files of their own, and these already exist:")
                           .arg(count) +
                       kCrLf + existing.join(kCrLf) + kCrLf + kCrLf + "Do you want to replace them?";
  return prompts.Msg(text, desktop::Buttons::YesNo) == desktop::Answer::Yes;
}

}  // namespace

QString PageFileName(const QString& first, int page) {
  if (page <= 1) return first;
  const QFileInfo info(first);
  const QString name = info.fileName();
  qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot <= 0) dot = name.size();  // no extension (a leading dot starts a name, not one)
  const QString numbered = name.left(dot) + "-" + QString::number(page) + name.mid(dot);
  return first.left(first.size() - name.size()) + numbered;
}

void SaveSheetPicture(const KitImage& page, const QString& path, imaging::SaveFormat format) {
  auto failed = [&](const QString& reason) {
    return imaging::ImagingError(
        QStringLiteral("The picture cannot be saved as \"%1\": %2").arg(path, reason));
  };
  if (page.IsEmpty()) throw failed(QStringLiteral("there is no picture"));
  QByteArray bytes;
  if (format == imaging::SaveFormat::Png) {
    bytes = imaging::EncodePng(page.Picture(), kSheetDotsPerMeter);
  } else {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == imaging::SaveFormat::Jpeg ? "jpeg" : "bmp");
    if (format == imaging::SaveFormat::Jpeg) writer.setQuality(page.SaveQuality());
    QImage picture = page.Picture();
    picture.setDotsPerMeterX(kSheetDotsPerMeter);
    picture.setDotsPerMeterY(kSheetDotsPerMeter);
    if (!writer.write(picture)) throw failed(writer.errorString());
  }
  QString reason;
  if (!files::WriteChecked(path, bytes, &reason)) throw failed(reason);
}

QString PDFError(int code) {
  switch (code) {
    case 101: return QStringLiteral("The Strength parameter passed to the Encrypt function was invalid");
    case 102:
      return QStringLiteral(
          "The Permissions parameter passed to the Encrypt function was invalid. Use the "
          "EncodePermissions function to construct a value for this parameter");
    case 103: return QStringLiteral("The Encrypt function was used on a document that was already encrypted");
    case 104: return QStringLiteral("The Encrypt function failed for an unknown reason");
    case 201: return QStringLiteral("The SetInformation function failed because the document is encrypted");
    case 202: return QStringLiteral("The Key parameter passed to the SetInformation function was out of range");
    case 301: return QStringLiteral("An invalid combination of barcode and option was sent to the DrawBarcode function");
    case 302: return QStringLiteral("Non-numeric characters were sent to DrawBarcode using EAN-13");
    case 303: return QStringLiteral("The EAN-13 barcode has an invalid checksum character");
    case 401: return QStringLiteral("Could not open input file");
    case 402: return QStringLiteral("Output file already exists and could not be deleted");
    case 403: return QStringLiteral("Could not open output file");
    case 404: return QStringLiteral("Invalid Password");
    case 405: return QStringLiteral("Document is not encrypted");
    case 406: return QStringLiteral("Document is already encrypted");
    case 407: return QStringLiteral("Invalid encryption strength");
    case 408: return QStringLiteral("Invalid permissions");
    case 409: return QStringLiteral("Invalid file structure, file is damaged");
    case 410: return QStringLiteral("One of the input files is encrypted");
    case 501: return QStringLiteral("The specified FileHandle was invalid");
    default: return QStringLiteral("Unknown error");
  }
}

void ShowPdfViewerNotFound(desktop::Prompts& prompts) {
  prompts.Msg(QStringLiteral("Your system does not have a default PDF viewer program or") + kCrLf +
                  "that program is not working." + kCrLf + kCrLf +
                  "Download and install Adobe Reader or some other PDF" + kCrLf +
                  "viewing program and then try again.",
              desktop::Buttons::OK, QStringLiteral("PDF Viewer not found."));
}

int WriteSheetPdf(const std::vector<const KitImage*>& pages, const SheetGeometry& size,
                  const QString& path) {
  // The pages, and bands of them, are encoded on all cores.
  return WriteSheetPdf(EncodePageJpegs(pages), size, path);
}

int WriteSheetPdf(const std::vector<QByteArray>& jpegs, const SheetGeometry& size,
                  const QString& path) {
  pdf::PdfDocument doc;
  doc.SetPageDimensions(8.5, 11);
  const float width = static_cast<float>(size.widthInches);
  const float height = static_cast<float>(size.heightInches);
  const float left = (8.5f - width) / 2;
  const float top = (11.0f - height) / 2;
  bool ok = true;
  for (std::size_t i = 0; i < jpegs.size(); ++i) {
    if (!ok) break;
    if (i > 0) ok = doc.NewPage();
    const int image = ok ? doc.AddJpegImage(jpegs[i]) : 0;
    ok = image != 0 && doc.DrawImage(image, left, top, width, height);
  }
  // The viewer's file and the one waiting for the save dialog are made anew for every sheet:
  // they need not wait for the disk (a sheet saved under the user's name is flushed as it is
  // copied there).
  if (ok && doc.SaveToFile(path, false)) return 0;
  return doc.LastErrorCode() != 0 ? doc.LastErrorCode() : pdf::kOutputError;
}

QString ViewerType(const SheetRequest& request) {
  if (!request.SheetToViewer) return {};
  return request.SheetAsPDF ? QStringLiteral("application/pdf") : QStringLiteral("image/jpeg");
}

bool OutputSheet(const SheetRequest& request, const std::vector<const KitImage*>& pages,
                 OutputHost& host, const std::vector<QByteArray>& encoded) {
  desktop::Prompts& prompts = host.prompts;
  if (request.SheetAsPDF) {
    const QString folder =
        request.SheetToViewer || host.workFolder.isEmpty() ? host.dataFolder : host.workFolder;
    const QString pdf = folder + "/Ornament.pdf";
    MakeFolderOf(pdf);  // a failure is told by the PDF's own message
    const SheetGeometry size = GeometryFor(request.SheetSize);
    const int error = encoded.empty() ? WriteSheetPdf(pages, size, pdf)
                                      : WriteSheetPdf(encoded, size, pdf);
    if (error != 0) {
      ShowPdfNotSaved(prompts, pdf, PDFError(error));
      return false;
    }
    if (request.SheetToViewer) {
      if (!host.openInViewer || !host.openInViewer(pdf, ViewerType(request)))
        ShowPdfViewerNotFound(prompts);
    } else {
      SavePDF_Click(request, host, pdf);
    }
    return true;
  }

  if (request.SheetToViewer) {
    const QString jpg = host.dataFolder + "/Ornament.jpg";
    MakeFolderOf(jpg);
    if (!SavePages(pages, jpg, imaging::SaveFormat::Jpeg, prompts)) return false;
    // The pages of an earlier, longer sheet would show in the viewer beside this one.
    for (std::size_t n = pages.size() + 1; n <= kMaxSheetPages; ++n)
      QFile::remove(PageFileName(jpg, static_cast<int>(n)));
    if (!host.openInViewer || !host.openInViewer(jpg, ViewerType(request))) {
      prompts.Msg(QStringLiteral("Your system does not have a default JPG viewer program or") +
                      kCrLf + "that program is not working.",
                  desktop::Buttons::OK, QStringLiteral("JPG Viewer not found."));
    }
  } else if (!host.publishPrefix.isEmpty()) {
    // The e-mail shows the first page alone, small.
    KitImage small;
    small.LoadImage(*pages.front());
    small.Resample(600, 0);
    MakeFolderOf(host.publishPrefix + "P.png");
    small.SaveFile(host.publishPrefix + "P.png", imaging::SaveFormat::Png);
  } else {
    SaveAsImage(pages, request, host);
  }
  return false;
}

void SavePDF_Click(const SheetRequest& sheet, OutputHost& host, const QString& source) {
  const QString kept = host.dataFolder + "/Ornament.pdf";
  // A PDF not moved to the user's file stays in the data folder under its usual name.
  auto keep = [&] {
    if (SameFile(source, kept)) return;
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(source).toStdString(),
                            QFile::encodeName(kept).toStdString(), error);
  };
  desktop::FileDialogRequest request;
  request.folder = host.filesFolder;
  request.filter = QStringLiteral("PDF File (*.pdf)");
  request.title = "Save " + SizeWord(sheet.SheetSize) + "Ornament Sheet as PDF...";
  const std::optional<QString> chosen = host.prompts.SaveFileDialog(request);
  if (!QFileInfo::exists(source)) {
    if (chosen && !chosen->isEmpty()) host.prompts.Beep();
    return;
  }
  if (!chosen || chosen->isEmpty()) {  // cancelled: Ornament.pdf stays
    keep();
    return;
  }
  // The user may pick the data folder's own file: it is already where it should be. Or the
  // new sheet itself, waiting in the work folder: it is already the chosen file, and removing
  // the "copy" would remove it.
  if (SameFile(*chosen, kept)) {
    keep();
    return;
  }
  if (SameFile(*chosen, source)) return;
  QFile in(source);
  QString reason;
  if (!in.open(QIODevice::ReadOnly)) {
    reason = in.errorString();
  } else if (files::WriteDurably(*chosen, in.readAll(), &reason)) {
    in.close();
    QFile::remove(source);
    return;
  }
  in.close();
  keep();
  ShowPdfNotSaved(host.prompts, *chosen, reason);
}

void SaveAsImage(const std::vector<const KitImage*>& pages, const SheetRequest& sheet,
                 OutputHost& host) {
  desktop::FileDialogRequest request;
  request.folder = host.filesFolder;
  const bool known = TypeOfName("x." + sheet.SheetImageExt) != nullptr;
  const QString first = known ? sheet.SheetImageExt : QStringLiteral("jpg");
  request.filter = PictureFilter(first);
  request.defaultSuffix = first;
  request.title = "Save " + SizeWord(sheet.SheetSize) + "Ornament Sheet as...";
  const std::optional<QString> chosen = host.prompts.SaveFileDialog(request);
  if (!chosen || chosen->isEmpty()) return;
  QString path = *chosen;
  const PictureType* type = TypeOfName(path);
  if (type == nullptr) {
    // A name without a picture extension takes the first listed type's.
    path += "." + first;
    type = TypeOfName(path);
  }
  if (!MayReplaceLaterPages(pages.size(), path, host.prompts)) return;
  SavePages(pages, path, type->format, host.prompts);
}

}  // namespace trinkora::sheets
