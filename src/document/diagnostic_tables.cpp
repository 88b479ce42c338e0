/*
 * Formats the slice table and the two maps as the three lists' lines, each list opening with its
 * name, a column header and a rule; a leading star marks rows about the current slice.
 */
#include "document/diagnostic_tables.h"

#include "common/column_text.h"

namespace trinkora {

namespace {

constexpr int kFaces = 24;

QString Num(int n) { return QString::number(n); }
QString Bool(std::int16_t flag) { return flag ? QStringLiteral("True") : QStringLiteral("False"); }
QString Star(bool current) { return current ? QStringLiteral("*") : QStringLiteral(" "); }

}  // namespace

std::array<QStringList, 3> DiagnosticListLines(const DiagnosticTables& tables) {
  const SliceTable& table = tables.slices;
  std::array<QStringList, 3> lines;
  QStringList& slices = lines[0];
  slices << QStringLiteral("Slices") << QStringLiteral("   Inx Deleted Hidden Type SqRot Quad")
         << QStringLiteral("  -----------------------------------");
  // Slices run from 1 to SliceCount inclusive; a null or deleted record gives no row.
  for (int i = 1; i <= table.SliceCount; ++i) {
    const SliceRecord* s = table.Slice(i);
    if (!s || s->Deleted) continue;
    slices << Star(i == table.CurrentSlice) + FF(3, Num(i)) + FF(8, Bool(s->Deleted)) +
                  FF(7, Num(s->Hidden)) + FF(5, Num(s->Type)) + FF(6, Num(s->SqRot)) +
                  FF(5, Num(s->Quad));
  }
  slices << QStringLiteral("   ");

  QStringList& thumbs = lines[1];
  thumbs << QStringLiteral("Thum2Slice") << QStringLiteral(" Inx Sli")
         << QStringLiteral("-------------");
  for (std::size_t i = 0; i < tables.thumb2Slice.size(); ++i) {
    const int slice = tables.thumb2Slice[i];
    // Rows count thumbnails from 1 while the vector counts from 0: thumb2Slice {4, 2} gives row 1
    // for slice 4 and row 2 for slice 2.
    thumbs << Star(slice == table.CurrentSlice) + FF(3, Num(static_cast<int>(i) + 1)) +
                  FF(4, Num(slice));
  }

  QStringList& faces = lines[2];
  faces << QStringLiteral("TexInfo") << QStringLiteral(" Inx Sli ")
        << QStringLiteral("-------------");
  for (int f = 0; f < kFaces; ++f) {
    const std::size_t at = static_cast<std::size_t>(f);
    // There are always 24 rows; a face past the vector's end reads as slice 0.
    const int slice = at < tables.faceSlices.size() ? tables.faceSlices[at] : 0;
    faces << FF(3, Num(f)) + FF(4, Num(slice));
  }
  return lines;
}

}  // namespace trinkora
