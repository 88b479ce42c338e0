#pragma once
// Two developer dumps of the ornament's tables: DumpToPDF prints the slice table, the
// face-to-slice map and the thumbnail-to-slice map on one PDF page and opens it in the
// default viewer; PrintVerts writes the texture-coordinate codes of the mesh's vertices to
// vertinfo.txt.
//
// Both write into one folder of this user's under the system temp folder, made readable by
// the user only (0700). A folder of that name that is not the user's own, or that others may
// enter, is never written into: one of the user's is made anew, another user's is refused.

#include "document/slice_record.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace trinkora::desktop {
class Prompts;
}

namespace trinkora::sheets {

struct DumpTables {
  std::vector<SliceRecord> slices;       // slice 1 at [0], up to SliceCount, deleted ones too
  std::vector<std::int16_t> faceSlices;  // faces 0 to 23; a face not listed shows 0
  std::vector<int> thumb2Slice;          // thumbnail 1 at [0]
};

// value in one of the dump's digit patterns: "#" a digit without leading zeros, "0" a digit
// always printed, ".00" two decimals; rounded half away from zero ("##0", "####", "####.00",
// "##.00": 0 -> "0", "", ".00", ".00"; 0.5 -> "1", "1", ".50", ".50").
QString FormatPattern(double value, const QString& pattern);

// One line of the slice table: twelve right-justified columns, 82 characters.
QString SliceDumpLine(int index, const SliceRecord& slice);

// One line of text on the dump page: left end and baseline in inches from the top left.
struct DumpText {
  double x = 0;
  double y = 0;
  double size = 10;  // points
  QString text;
};

// Everything on the dump page, in drawing order.
std::vector<DumpText> DumpPageText(const DumpTables& tables);

// Writes the page as a one-page US Letter PDF in bold Courier; 0, else a PDF error code.
int WriteDumpPdf(const std::vector<DumpText>& page, const QString& path);

// The two lines per vertex of vertinfo.txt from each vertex's (tu, tv).
QStringList VertexCodeLines(const std::vector<std::pair<float, float>>& texCoords);

// The user's private dump folder under tempFolder (made when missing); nullopt, with the
// reason in error, when it cannot be had safely.
std::optional<QString> PrivateDumpFolder(const QString& tempFolder, QString* error);

inline constexpr const char* kDumpPdfName = "TrinkoraDump.pdf";
inline constexpr const char* kVertexDumpName = "vertinfo.txt";

// The dumps as the developer commands run them, in the dump folder under tempFolder.
// openPdf opens a PDF in the default viewer; false when there is none.
void DumpToPDF(const DumpTables& tables, desktop::Prompts& prompts,
               const std::function<bool(const QString&)>& openPdf, const QString& tempFolder);
// False, after saying so, when the file could not be written.
bool PrintVerts(const std::vector<std::pair<float, float>>& texCoords, desktop::Prompts& prompts,
                const QString& tempFolder);

}  // namespace trinkora::sheets
