/*
 * Produces two diagnostic outputs: a one-page PDF of the slice, face-to-slice and Thumb2Slice
 * tables, and a text file of vertex texture-coordinate lines. Both are written into a per-user
 * folder under the temporary folder, which PrivateDumpFolder makes or remakes with mode 0700 and
 * checks with lstat. DumpPageText lays out lines with a Cursor in page units, and WriteDumpPdf
 * draws them in bold Courier on an 8.5 by 11 page. DumpToPDF then opens the result through the
 * caller's callback, and failures are reported through prompts. FormatPattern renders numbers by a
 * small digit pattern for the fixed-width columns.
 */
#include "sheets/diagnostic_dumps.h"

#include "common/column_text.h"
#include "common/text_files.h"
#include "platform/desktop/prompts.h"
#include "platform/pdf/pdf_document.h"
#include "sheets/sheet_output.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cmath>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace trinkora::sheets {

namespace {

// Each line moves the cursor this far down the page.
constexpr double kLineStep = 0.15;
// The face table always lists this many rows, numbered from 0, whatever the size of faceSlices.
constexpr int kFaces = 24;

QString TrueFalse(std::int16_t flag) {
  return flag ? QStringLiteral("True") : QStringLiteral("False");
}

// The value is formatted by pattern first and then handed to FF with the column width.
QString Column(int width, double value, const char* pattern) {
  return FF(width, FormatPattern(value, QLatin1String(pattern)));
}

// Places lines one under the other from a starting point.
struct Cursor {
  // Lines are appended to the referenced vector, so the page outlives the Cursor.
  std::vector<DumpText>& page;
  double x;
  double y;
  double size = 10;
  void Line(const QString& text) {
    page.push_back({x, y, size, text});
    y += kLineStep;
  }
};

// Counts a folder as ours only when it is a real directory (lstat does not follow links) owned by
// the effective user, with mode bits exactly 0700. The 07777 mask also rules out setuid, setgid
// and sticky bits.
bool IsPrivateFolderOfOurs(const struct stat& status) {
  return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
         (status.st_mode & 07777) == 0700;
}

// Reads errno when called, so it must come straight after the failing system call.
QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

QString FormatPattern(double value, const QString& pattern) {
  // Infinity and NaN bypass the pattern and are printed by QString::number.
  if (!std::isfinite(value)) return QString::number(value);
  const qsizetype point = pattern.indexOf(QLatin1Char('.'));
  const QString whole = point < 0 ? pattern : pattern.left(point);
  // decimals counts every character after the point, and leastDigits counts the zeros before it.
  // For example, "####.00" gives 2 and 0, and "##0" gives 0 and 1.
  const int decimals = point < 0 ? 0 : static_cast<int>(pattern.size() - point - 1);
  const int leastDigits = static_cast<int>(whole.count(QLatin1Char('0')));
  // std::round takes halves away from zero.
  const double scaled = std::round(std::fabs(value) * std::pow(10.0, decimals));
  QString digits = QString::number(scaled, 'f', 0);
  // Pads so that at least one digit stands before the fraction. For example, 0.05 with two
  // decimals gives scaled 5, digits "005", integer "0" and fraction "05".
  if (digits.size() <= decimals) digits = QString(decimals - digits.size() + 1, QLatin1Char('0')) + digits;
  QString integer = digits.left(digits.size() - decimals);
  const QString fraction = digits.right(decimals);
  while (integer.startsWith(QLatin1Char('0'))) integer.remove(0, 1);
  if (integer.size() < leastDigits) integer = QString(leastDigits - integer.size(), QLatin1Char('0')) + integer;
  // The minus sign is dropped when the value rounds to zero, so -0.001 with "##.00" prints ".00".
  QString text = (value < 0 && scaled != 0) ? QStringLiteral("-") : QString();
  text += integer;
  if (decimals > 0) text += QLatin1Char('.') + fraction;
  return text;
}

// Columns follow the slice table's header order; index arrives 1-based from DumpPageText.
QString SliceDumpLine(int index, const SliceRecord& s) {
  return Column(5, index, "##0") + FF(8, TrueFalse(s.Deleted)) + FF(7, TrueFalse(s.Hidden)) +
         Column(5, s.Type, "##0") + Column(6, s.SqRot, "##0") + Column(5, s.Quad, "##0") +
         Column(7, s.Width, "####") + Column(7, s.Height, "####") + Column(9, s.X, "####.00") +
         Column(9, s.Y, "####.00") + Column(7, s.Rot, "##.00") + Column(7, s.Zoom, "##.00");
}

std::vector<DumpText> DumpPageText(const DumpTables& tables) {
  std::vector<DumpText> page;
  // The title starts half a unit from the left and one unit down, at size 14.
  Cursor c{page, 0.5, 1.0, 14};
  c.Line(QStringLiteral("Slices"));
  c.size = 10;
  c.Line(QStringLiteral("   Inx Deleted Hidden Type SqRot Quad  Width Height     X        Y      "
                        "Rot   Zoom"));
  c.Line(QStringLiteral("  ") + QString(83, QLatin1Char('-')));
  for (std::size_t i = 0; i < tables.slices.size(); ++i)
    c.Line(SliceDumpLine(static_cast<int>(i) + 1, tables.slices[i]));

  const QString rule = QStringLiteral("  -------------");
  c.size = 14;
  // The two lower tables sit side by side, starting half a unit below the slice list; top keeps
  // their shared starting height.
  c.y += 0.5;
  const double top = c.y;
  c.x = 1.5;
  c.Line(QStringLiteral("TextureInfo"));
  c.size = 10;
  c.Line(QStringLiteral("   Inx Sli "));
  c.Line(rule);
  for (int face = 0; face < kFaces; ++face) {
    const std::size_t at = static_cast<std::size_t>(face);
    // Faces past the end of faceSlices show slice 0.
    const int slice = at < tables.faceSlices.size() ? tables.faceSlices[at] : 0;
    c.Line(Column(5, face, "##0") + Column(4, slice, "##0"));
  }

  c.size = 14;
  // Goes back up to the height where TextureInfo started, shifted right to x 4.5.
  c.y = top;
  c.x = 4.5;
  c.Line(QStringLiteral("Thumb2Slice"));
  c.size = 10;
  c.Line(QStringLiteral("   Inx Sli"));
  c.Line(rule);
  // Thumb2Slice rows are numbered from 1, unlike the face rows, which start at 0.
  for (std::size_t k = 0; k < tables.thumb2Slice.size(); ++k)
    c.Line(Column(5, static_cast<double>(k + 1), "##0") + Column(4, tables.thumb2Slice[k], "##0"));
  return page;
}

int WriteDumpPdf(const std::vector<DumpText>& page, const QString& path) {
  pdf::PdfDocument doc;
  doc.SetPageDimensions(8.5, 11);
  // A font number of 0 is taken as failure to add the font, and nothing is drawn.
  const int font = doc.AddStandardFont(pdf::StandardFont::CourierBold);
  bool ok = font != 0 && doc.SelectFont(font);
  // One page: lines below its bottom edge are drawn off the page.
  for (const DumpText& line : page) {
    if (!ok) break;
    doc.SetTextSize(line.size);
    ok = doc.DrawText(line.x, line.y, line.text);
  }
  if (ok && doc.SaveToFile(path)) return 0;
  // Returns the PDF library's own error code when it has one, else pdf::kOutputError.
  return doc.LastErrorCode() != 0 ? doc.LastErrorCode() : pdf::kOutputError;
}

// Each vertex gives two lines, tu then tv; the tu line ends with an apostrophe and the index
// again.
QStringList VertexCodeLines(const std::vector<std::pair<float, float>>& texCoords) {
  static const char* const kUNames[] = {"CenterU", "HalfU", "Corner1U", "Corner2U"};
  static const char* const kVNames[] = {"CenterV", "HalfV", "Corner1V", "Corner2V"};
  // A code is a coordinate of exactly 1, 2, 3 or 4; any other value keeps the last name.
  auto code = [](float value, const char* const* names, QString& name) {
    for (int n = 1; n <= 4; ++n)
      if (value == static_cast<float>(n)) name = QLatin1String(names[n - 1]);
  };
  // The names carry over from one vertex to the next and start with no name.
  QString uName, vName;
  QStringList lines;
  for (std::size_t i = 0; i < texCoords.size(); ++i) {
    code(texCoords[i].first, kUNames, uName);
    code(texCoords[i].second, kVNames, vName);
    // For example, vertex 3 with u = 2 gives "Verts( 3).tu=HalfU' 3".
    const QString number = QLatin1Char(' ') + QString::number(i);
    lines << QStringLiteral("Verts(") + number + QStringLiteral(").tu=") + uName +
                 QLatin1Char('\'') + number;
    lines << QStringLiteral("Verts(") + number + QStringLiteral(").tv=") + vName;
  }
  return lines;
}

std::optional<QString> PrivateDumpFolder(const QString& tempFolder, QString* error) {
  auto fail = [error](const QString& why) -> std::optional<QString> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (tempFolder.isEmpty()) return fail(QStringLiteral("there is no temporary folder"));
  // The folder name carries the effective user id, so each user has their own folder in a shared
  // temporary folder.
  const QString path =
      tempFolder + QStringLiteral("/trinkora-dumps-") + QString::number(::geteuid());
  const QByteArray native = QFile::encodeName(path);
  struct stat status {};
  // lstat does not follow a symbolic link, so a link at the path is judged as a link, never as the
  // folder it points to.
  if (::lstat(native.constData(), &status) == 0) {
    if (IsPrivateFolderOfOurs(status)) return path;
    // Anything owned by another user is left in place, and the call fails.
    if (status.st_uid != ::geteuid())
      return fail(path + QStringLiteral(" belongs to another user"));
    // Ours, but others may have been inside (or it is not a folder): start afresh.
    const bool removed = S_ISDIR(status.st_mode) ? QDir(path).removeRecursively()
                                                 : ::unlink(native.constData()) == 0;
    if (!removed) return fail(path + QStringLiteral(" could not be replaced"));
  }
  // mkdir fails, rather than reusing the path, if something has appeared there since the lstat.
  if (::mkdir(native.constData(), 0700) != 0)
    return fail(path + QStringLiteral(" could not be made: ") + SystemError());
  // The mode is set outright (the process's mask may have taken bits away), and the folder is
  // checked again as it now is.
  if (::chmod(native.constData(), 0700) != 0 || ::lstat(native.constData(), &status) != 0 ||
      !IsPrivateFolderOfOurs(status))
    return fail(path + QStringLiteral(" is not private"));
  return path;
}

void DumpToPDF(const DumpTables& tables, desktop::Prompts& prompts,
               const std::function<bool(const QString&)>& openPdf, const QString& tempFolder) {
  // The reason for a failure is not kept here; only the general message is shown.
  const std::optional<QString> folder = PrivateDumpFolder(tempFolder, nullptr);
  const QString path = folder ? *folder + QLatin1Char('/') + QLatin1String(kDumpPdfName) : QString();
  // An earlier dump is removed first, so nothing of it remains at the path if writing fails.
  if (folder) QFile::remove(path);
  if (!folder || WriteDumpPdf(DumpPageText(tables), path) != 0) {
    prompts.Msg(QStringLiteral("PDF File could not be saved."));
    return;
  }
  // A missing callback is treated the same as a viewer that could not open the file.
  if (!openPdf || !openPdf(path)) ShowPdfViewerNotFound(prompts);
}

bool PrintVerts(const std::vector<std::pair<float, float>>& texCoords, desktop::Prompts& prompts,
                const QString& tempFolder) {
  QString why;
  const std::optional<QString> folder = PrivateDumpFolder(tempFolder, &why);
  const QString path = folder ? *folder + QLatin1Char('/') + QLatin1String(kVertexDumpName) : QString();
  if (folder) {
    const QStringList lines = VertexCodeLines(texCoords);
    // An empty list writes an empty file; otherwise every line, the last included, ends with a
    // newline.
    if (WriteTextFileAtomic(path, lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n')))
      return true;
    // When the write fails, the message names the path instead of a reason.
    why = path;
  }
  // The \r\n breaks the message before the reason or path in parentheses.
  prompts.Msg(QStringLiteral("The vertex list could not be written.\r\n(") + why + QLatin1Char(')'));
  return false;
}

}  // namespace trinkora::sheets
