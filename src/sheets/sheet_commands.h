#pragma once
// The sheet commands: eighteen menu items that each set the four sheet settings and run the
// builder, the print icon and the print tips. The window makes the menu items from
// kSheetCommands and kCutLineColorNames and runs them here, behind its command guards (none of
// these runs while the program is busy).

#include "sheets/sheet_settings.h"

#include <array>

namespace trinkora {
class SheetServices;
}
namespace trinkora::desktop {
class Prompts;
}

namespace trinkora::sheets {

// Where a command's item sits.
enum class SheetMenu { Print, SaveStandard, SaveMedium, SaveLarge };

struct SheetCommand {
  const char* name;     // the menu item's object name; its handler is name + "_Click"
  SheetMenu menu;
  const char* caption;
  std::int16_t size;
  bool asPdf;
  bool toViewer;
  const char* imageExt;  // nullptr: SheetImageExt keeps its value
};

inline constexpr std::array<SheetCommand, 18> kSheetCommands = {{
    {"mnuPrintStd", SheetMenu::Print, "Print Standard Ornament Sheet via PDF...", 0, true, true, nullptr},
    {"mnuPrintMedium", SheetMenu::Print, "Print Medium Ornament Sheet via PDF...", 2, true, true, nullptr},
    {"mnuPrintLarge", SheetMenu::Print, "Print Large Ornament Sheet via PDF...", 1, true, true, nullptr},
    {"mnuPrintStdJPG", SheetMenu::Print, "Print Standard Ornament Sheet via JPG...", 0, false, true, "jpg"},
    {"mnuPrintMediumJPG", SheetMenu::Print, "Print Medium Ornament Sheet via JPG...", 2, false, true, "jpg"},
    {"mnuPrintLargeJPG", SheetMenu::Print, "Print Large Ornament Sheet via JPG...", 1, false, true, "jpg"},
    {"mnuSaveOrnPDF", SheetMenu::SaveStandard, "PDF file...", 0, true, false, nullptr},
    {"mnuSaveJPGStd", SheetMenu::SaveStandard, "JPG file...", 0, false, false, "jpg"},
    {"mnuSaveStdPngSheet", SheetMenu::SaveStandard, "PNG file...", 0, false, false, "png"},
    {"mnuSaveStdBMPSheet", SheetMenu::SaveStandard, "BMP file...", 0, false, false, "bmp"},
    {"mnuSaveOrnPDFMedium", SheetMenu::SaveMedium, "PDF file...", 2, true, false, nullptr},
    {"mnuSaveJPGMedium", SheetMenu::SaveMedium, "JPG file...", 2, false, false, "jpg"},
    {"mnuSaveMediumPngSheet", SheetMenu::SaveMedium, "PNG file...", 2, false, false, "png"},
    {"mnuSaveMediumBMPSheet", SheetMenu::SaveMedium, "BMP file...", 2, false, false, "bmp"},
    {"mnuSaveOrnPDFBig", SheetMenu::SaveLarge, "PDF file...", 1, true, false, nullptr},
    {"mnuSaveJPGLarge", SheetMenu::SaveLarge, "JPG file...", 1, false, false, "jpg"},
    {"mnuSaveBigPngSheet", SheetMenu::SaveLarge, "PNG file...", 1, false, false, "png"},
    {"mnuSaveBigBMPSheet", SheetMenu::SaveLarge, "BMP file...", 1, false, false, "bmp"},
}};

// The Print menu's cut-line colours, in the order of their index (sheet_tables.h).
inline constexpr std::array<const char*, 6> kCutLineColorNames = {
    "Black", "White", "Yellow", "Gray", "Red", "Purple"};

inline constexpr const char* kPrintHelpCaption = "Print Help";
// The text of "Print Help", every line followed by a line break.
QString PrintHelpText();

class SheetCommands {
 public:
  SheetCommands(SheetSettings& settings, SheetServices& builder, desktop::Prompts& prompts);

  // The command of row index of kSheetCommands: sets its settings, then builds.
  void Run(std::size_t index);
  // The print icon: 0 prints a Standard sheet via PDF; true for index 1, when the caller
  // opens the Print menu as a pop-up.
  bool PrintBut_Click(int index);
  void mnuPrintHelp_Click();

 private:
  SheetSettings& settings_;
  SheetServices& builder_;
  desktop::Prompts& prompts_;
};

}  // namespace trinkora::sheets
