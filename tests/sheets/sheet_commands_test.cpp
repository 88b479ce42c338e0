#include "sheets/sheet_commands.h"

#include "scripted_prompts.h"
#include "services/sheet_services.h"

#include <gtest/gtest.h>

namespace trinkora::sheets {
namespace {

struct StubBuilder final : SheetServices {
  explicit StubBuilder(SheetSettings& s) : settings(s) {}
  bool PrintOrn_Click() override {
    built.push_back(settings);
    return true;
  }
  void AddTitleBlock() override {}
  std::int32_t GetCutLineColor() const override { return 0; }
  void DrawJPGLine(imaging::KitImage&, int, int, int, int) override {}
  SheetSettings& settings;
  std::vector<SheetSettings> built;
};

TEST(SheetCommands, EachRowSetsItsSettingsThenBuilds) {
  struct Row {
    const char* name;
    std::int16_t size;
    bool pdf, viewer;
    QString ext;
  } expected[] = {
      {"mnuPrintStd", 0, true, true, "bmp"},         {"mnuPrintMedium", 2, true, true, "bmp"},
      {"mnuPrintLarge", 1, true, true, "bmp"},       {"mnuPrintStdJPG", 0, false, true, "jpg"},
      {"mnuPrintMediumJPG", 2, false, true, "jpg"},  {"mnuPrintLargeJPG", 1, false, true, "jpg"},
      {"mnuSaveOrnPDF", 0, true, false, "bmp"},      {"mnuSaveJPGStd", 0, false, false, "jpg"},
      {"mnuSaveStdPngSheet", 0, false, false, "png"}, {"mnuSaveStdBMPSheet", 0, false, false, "bmp"},
      {"mnuSaveOrnPDFMedium", 2, true, false, "bmp"}, {"mnuSaveJPGMedium", 2, false, false, "jpg"},
      {"mnuSaveMediumPngSheet", 2, false, false, "png"},
      {"mnuSaveMediumBMPSheet", 2, false, false, "bmp"},
      {"mnuSaveOrnPDFBig", 1, true, false, "bmp"},   {"mnuSaveJPGLarge", 1, false, false, "jpg"},
      {"mnuSaveBigPngSheet", 1, false, false, "png"}, {"mnuSaveBigBMPSheet", 1, false, false, "bmp"},
  };
  ASSERT_EQ(std::size(expected), kSheetCommands.size());
  trinkora::testing::ScriptedPrompts prompts;
  for (std::size_t i = 0; i < kSheetCommands.size(); ++i) {
    SheetSettings settings{5, !expected[i].pdf, !expected[i].viewer, "bmp"};
    StubBuilder builder(settings);
    SheetCommands commands(settings, builder, prompts);
    commands.Run(i);
    ASSERT_EQ(builder.built.size(), 1u);
    const SheetSettings& s = builder.built[0];
    EXPECT_STREQ(kSheetCommands[i].name, expected[i].name);
    EXPECT_EQ(s.SheetSize, expected[i].size) << expected[i].name;
    EXPECT_EQ(s.SheetAsPDF, expected[i].pdf) << expected[i].name;
    EXPECT_EQ(s.SheetToViewer, expected[i].viewer) << expected[i].name;
    EXPECT_EQ(s.SheetImageExt, expected[i].ext) << expected[i].name;
  }
  EXPECT_TRUE(prompts.shown.empty());
}

// While busy the print icon is refused by its command's guard (command_table_test.cpp).
TEST(SheetCommands, PrintIconPrintsStandardViaPdfOrOpensTheMenu) {
  trinkora::testing::ScriptedPrompts prompts;
  SheetSettings settings{1, false, false, "png"};
  StubBuilder builder(settings);
  SheetCommands commands(settings, builder, prompts);
  EXPECT_FALSE(commands.PrintBut_Click(0));
  ASSERT_EQ(builder.built.size(), 1u);
  EXPECT_EQ(builder.built[0].SheetSize, 0);
  EXPECT_TRUE(builder.built[0].SheetAsPDF);
  EXPECT_TRUE(builder.built[0].SheetToViewer);
  EXPECT_EQ(builder.built[0].SheetImageExt, "png");
  EXPECT_TRUE(commands.PrintBut_Click(1));
  EXPECT_FALSE(commands.PrintBut_Click(2));
  EXPECT_EQ(builder.built.size(), 1u);
}

TEST(SheetCommands, PrintHelpTextVerbatim) {
  trinkora::testing::ScriptedPrompts prompts;
  SheetSettings settings;
  StubBuilder builder(settings);
  SheetCommands(settings, builder, prompts).mnuPrintHelp_Click();
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].title, "Tips for Printing Ornament Sheets");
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
