/*
 * Checks that DiagnosticListLines turns a slice table, a thumbnail-to-slice list and the face list
 * into three text tables: slices, thumbnails and texture info, each starring the current slice.
 */
#include "document/diagnostic_tables.h"
#include "scripted_prompts.h"

#include <gtest/gtest.h>

namespace trinkora {
namespace {

TEST(DiagnosticLists, SkipDeletedSlicesAndStarTheCurrentOne) {
  testing::ScriptedPrompts prompts;
  SliceTable table(QString(), prompts);
  table.SliceCount = 3;
  table.Slices[1].Type = 2;
  // Deleted = -1 keeps slice 2 out of the slice list, so only rows 1 and 3 are expected.
  table.Slices[2].Deleted = -1;
  table.Slices[3].Hidden = 1;
  table.Slices[3].SqRot = 3;
  table.Slices[3].Quad = 12;
  // Slice 3 is current, so its slice row is starred, and so is thumbnail 2, which maps to slice 3.
  table.CurrentSlice = 3;
  std::vector<std::int16_t> faces(24, 0);
  faces[0] = 1;
  faces[23] = 3;
  const auto lines = DiagnosticListLines({table, {1, 3}, faces});
  EXPECT_EQ(lines[0], (QStringList{"Slices", "   Inx Deleted Hidden Type SqRot Quad",
                                   "  -----------------------------------",
                                   "   1   False      0    2     0    0",
                                   "*  3   False      1    0     3   12", "   "}));
  EXPECT_EQ(lines[1], (QStringList{"Thum2Slice", " Inx Sli", "-------------", "   1   1",
                                   "*  2   3"}));
  // 27 lines: title, header and rule, then one row for each of the 24 faces.
  ASSERT_EQ(lines[2].size(), 27);
  EXPECT_EQ(lines[2].mid(0, 5), (QStringList{"TexInfo", " Inx Sli ", "-------------",
                                             "  0   1", "  1   0"}));
  EXPECT_EQ(lines[2].last(), " 23   3");
  // Without the mesh every face shows 0.
  EXPECT_EQ(DiagnosticListLines({table, {}, {}})[2].last(), " 23   0");
}

}  // namespace
}  // namespace trinkora
