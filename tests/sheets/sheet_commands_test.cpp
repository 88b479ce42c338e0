/*
 * Checks that the sheet commands turn each menu row and the print icon into the right sheet
 * request, and that the printing help shows its exact text. A stub builder records each request
 * instead of building a sheet, and scripted prompts record any message shown. Each test makes its
 * own stub and a SheetCommands around it, runs one command or click, then reads back what was
 * asked for.
 */
#include "sheets/sheet_commands.h"

#include "scripted_prompts.h"
#include "services/sheet_services.h"

#include <gtest/gtest.h>

namespace trinkora::sheets {
namespace {

// Short aliases keep each row of the expected table readable.
constexpr SheetSize S = SheetSize::Standard, M = SheetSize::Medium, L = SheetSize::Large;

// Returns true for every request and does nothing in its other members, so the tests see only the
// requests the commands made.
struct StubBuilder final : SheetServices {
  bool PrintOrn_Click(const SheetRequest& request, const QString& publishPrefix = {}) override {
    EXPECT_TRUE(publishPrefix.isEmpty());  // only publishing's sheet writes its work files
    built.push_back(request);
    return true;
  }
  void AddTitleBlock() override {}
  std::int32_t GetCutLineColor() const override { return 0; }
  void DrawJPGLine(imaging::KitImage&, int, int, int, int) override {}
  // Requests in call order; tests check its size to tell whether a command built exactly one sheet
  // or none.
  std::vector<SheetRequest> built;
};

TEST(SheetCommands, EachRowAsksForItsSheet) {
  struct Row {
    const char* name;
    SheetSize size;
    bool pdf, viewer;
    QString ext;
  } expected[] = {  // a PDF asks for no picture type
      {"mnuPrintStd", S, true, true, ""},         {"mnuPrintMedium", M, true, true, ""},
      {"mnuPrintLarge", L, true, true, ""},       {"mnuPrintStdJPG", S, false, true, "jpg"},
      {"mnuPrintMediumJPG", M, false, true, "jpg"},  {"mnuPrintLargeJPG", L, false, true, "jpg"},
      {"mnuSaveOrnPDF", S, true, false, ""},      {"mnuSaveJPGStd", S, false, false, "jpg"},
      {"mnuSaveStdPngSheet", S, false, false, "png"}, {"mnuSaveStdBMPSheet", S, false, false, "bmp"},
      {"mnuSaveOrnPDFMedium", M, true, false, ""}, {"mnuSaveJPGMedium", M, false, false, "jpg"},
      {"mnuSaveMediumPngSheet", M, false, false, "png"},
      {"mnuSaveMediumBMPSheet", M, false, false, "bmp"},
      {"mnuSaveOrnPDFBig", L, true, false, ""},   {"mnuSaveJPGLarge", L, false, false, "jpg"},
      {"mnuSaveBigPngSheet", L, false, false, "png"}, {"mnuSaveBigBMPSheet", L, false, false, "bmp"},
  };
  // A row added to kSheetCommands without a matching expected row fails here, before the loop
  // would index past the table.
  ASSERT_EQ(std::size(expected), kSheetCommands.size());
  trinkora::testing::ScriptedPrompts prompts;
  for (std::size_t i = 0; i < kSheetCommands.size(); ++i) {
    // A fresh stub for each row means built holds only this row's request.
    StubBuilder builder;
    SheetCommands commands(builder, prompts);
    commands.Run(i);
    ASSERT_EQ(builder.built.size(), 1u);
    const SheetRequest& s = builder.built[0];
    // Comparing names ties each index to its row, so a reordered command table fails by name
    // rather than by field.
    EXPECT_STREQ(kSheetCommands[i].name, expected[i].name);
    EXPECT_EQ(s.SheetSize, expected[i].size) << expected[i].name;
    EXPECT_EQ(s.SheetAsPDF, expected[i].pdf) << expected[i].name;
    EXPECT_EQ(s.SheetToViewer, expected[i].viewer) << expected[i].name;
    EXPECT_EQ(s.SheetImageExt, expected[i].ext) << expected[i].name;
  }
  // None of the sheet commands shows a message of its own.
  EXPECT_TRUE(prompts.shown.empty());
}

// While busy the print icon is refused by its command's guard (command_table_test.cpp).
TEST(SheetCommands, PrintIconPrintsStandardViaPdfOrOpensTheMenu) {
  trinkora::testing::ScriptedPrompts prompts;
  StubBuilder builder;
  SheetCommands commands(builder, prompts);
  // Index 0 builds a Standard PDF for the viewer yet returns false.
  EXPECT_FALSE(commands.PrintBut_Click(0));
  ASSERT_EQ(builder.built.size(), 1u);
  EXPECT_EQ(builder.built[0].SheetSize, SheetSize::Standard);
  EXPECT_TRUE(builder.built[0].SheetAsPDF);
  EXPECT_TRUE(builder.built[0].SheetToViewer);
  EXPECT_EQ(builder.built[0].SheetImageExt, "");
  // Index 1 returns true and index 2 false; neither builds anything, as the unchanged count of one
  // below shows.
  EXPECT_TRUE(commands.PrintBut_Click(1));
  EXPECT_FALSE(commands.PrintBut_Click(2));
  EXPECT_EQ(builder.built.size(), 1u);
}

TEST(SheetCommands, PrintHelpTextVerbatim) {
  trinkora::testing::ScriptedPrompts prompts;
  StubBuilder builder;
  SheetCommands(builder, prompts).mnuPrintHelp_Click();
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].title, "Tips for Printing Ornament Sheets");
  // Compared exactly, including the spaces before some line breaks, so rewrapping the text breaks
  // this test.
  EXPECT_EQ(prompts.shown[0].text,
            "Trinkora usually prints ornaments by creating a PDF document and\r\n"
            "displaying this in your default PDF viewer program. Such PDF files are high \r\n"
            "resolution and complex, and may give poor results on some printers.\r\n"
            "\r\n"
            "Another way to print ornaments is to do so via a JPG picture. Such pictures\r\n"
            "are of lower resolution than a PDF, but printing a JPG is the same as\r\n"
            "printing a photo and works on nearly any printer.\r\n"
            "\r\n"
            "You can save an ornament sheet as either a PDF or JPG file to your disk by \r\n"
            "clicking File/ Save Ornament Sheet as... This allows you to email or move \r\n"
            "such files to a different computer.\r\n");
}

}  // namespace
}  // namespace trinkora::sheets
