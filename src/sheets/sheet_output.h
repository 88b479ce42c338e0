#pragma once
// The last step of a sheet build: the page pictures become a PDF of US Letter pages or
// picture files, one a page, opened in the default viewer (the first page) or saved where
// the user chooses; or, while publishing, a 600-pixel-wide PNG of the first page without a
// dialog. Page 1 takes the file name, the others "<name>-2", "<name>-3" ... with the same
// extension. Sheet pictures record 300 dots per inch, the resolution they are drawn at, so
// printing at actual size gives the sheet's own size.
//
// Each page goes into the PDF as the JPEG it was encoded to (in memory, on all cores:
// page_jpeg.h),
// so no temporary picture file is written. The finished PDF and the viewer's JPEG keep their
// names in the data folder ("Ornament.pdf", "Ornament.jpg") and are written whole or not at
// all, so a second running copy never leaves a half-written file there. A PDF to be saved is
// made in this copy's work folder and moved from there.

#include "platform/imaging/kit_image.h"
#include "sheets/sheet_tables.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace trinkora::desktop {
class Prompts;
}

namespace trinkora::sheets {

struct OutputHost {
  desktop::Prompts& prompts;
  // Opens a file in the desktop's default application for mimeType; false when there is none
  // or it did not start.
  std::function<bool(const QString& path, const QString& mimeType)> openInViewer;
  QString dataFolder;
  QString filesFolder;
  QString publishPrefix;  // PublishPrefix: set only while publishing
  // This running copy's scratch folder: a PDF on its way to the save dialog waits here, so
  // another copy printing meanwhile cannot swap it. Empty: the data folder.
  QString workFolder = {};
};

// Pages of the longest sheet (Large).
inline constexpr std::size_t kMaxSheetPages = 6;
// 300 dots per inch.
inline constexpr int kSheetDotsPerMeter = 11811;

// The message text of a PDF error code.
QString PDFError(int code);

// The box that says the desktop has no working PDF viewer.
void ShowPdfViewerNotFound(desktop::Prompts& prompts);

// Writes the pages as a PDF to path; 0 on success, else the error code for PDFError.
int WriteSheetPdf(const std::vector<const imaging::KitImage*>& pages, const SheetGeometry& size,
                  const QString& path);
// The same from the pages' JPEGs, encoded already (EncodePageJpegs).
int WriteSheetPdf(const std::vector<QByteArray>& jpegs, const SheetGeometry& size,
                  const QString& path);

// The type of file the request hands to the viewer ("application/pdf", "image/jpeg"); empty
// when the sheet goes to no viewer.
QString ViewerType(const SheetRequest& request);

// Runs the output the request asks for. Returns true when TitleAuthorConfirmed is to be set (a PDF
// was handed to the viewer or the save step). encoded, when not empty, holds the pages' JPEGs
// as EncodePageJpegs makes them: a PDF is made of those, and needs no pixels of the pages.
bool OutputSheet(const SheetRequest& request, const std::vector<const imaging::KitImage*>& pages,
                 OutputHost& host, const std::vector<QByteArray>& encoded = {});

// The file of page n (from 1) of a picture sheet whose first page is first.
QString PageFileName(const QString& first, int page);
// Saves a page picture recording 300 dots per inch, replacing the file whole; raises
// ImagingError.
void SaveSheetPicture(const imaging::KitImage& page, const QString& path,
                      imaging::SaveFormat format);

// Moves the finished PDF at source to a file the user chooses; when the user cancels or the
// copy fails, it stays as "Ornament.pdf" in the data folder.
void SavePDF_Click(const SheetRequest& sheet, OutputHost& host, const QString& source);
// Saves the pages as JPEG, PNG or BMP files under the name the user chooses (pages after the
// first numbered beside it).
void SaveAsImage(const std::vector<const imaging::KitImage*>& pages,
                 const SheetRequest& sheet, OutputHost& host);

}  // namespace trinkora::sheets
