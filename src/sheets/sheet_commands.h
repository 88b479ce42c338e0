#pragma once
// The sheet commands: eighteen menu items that each ask the builder for their sheet, the print icon and the print tips. The window makes the menu items from
// kSheetCommands and kCutLineColorNames and runs them here, behind its command guards (none of
// these runs while the program is busy).

#include "sheets/sheet_tables.h"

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
  SheetSize size;
  bool asPdf;
  bool toViewer;
  const char* imageExt;  // nullptr for a PDF
};

// The sheet a command asks for.
SheetRequest RequestOf(const SheetCommand& command);

inline constexpr std::array<SheetCommand, 18> kSheetCommands = {{
    {"mnuPrintStd", SheetMenu::Print, "Print Standard Ornament Sheet via PDF...", SheetSize::Standard, true, true, nullptr},
    {"mnuPrintMedium", SheetMenu::Print, "Print Medium Ornament Sheet via PDF...", SheetSize::Medium, true, true, nullptr},
    {"mnuPrintLarge", SheetMenu::Print, "Print Large Ornament Sheet via PDF...", SheetSize::Large, true, true, nullptr},
    {"mnuPrintStdJPG", SheetMenu::Print, "Print Standard Ornament Sheet via JPG...", SheetSize::Standard, false, true, "jpg"},
    {"mnuPrintMediumJPG", SheetMenu::Print, "Print Medium Ornament Sheet via JPG...", SheetSize::Medium, false, true, "jpg"},
    {"mnuPrintLargeJPG", SheetMenu::Print, "Print Large Ornament Sheet via JPG...", SheetSize::Large, false, true, "jpg"},
    {"mnuSaveOrnPDF", SheetMenu::SaveStandard, "PDF file...", SheetSize::Standard, true, false, nullptr},
    {"mnuSaveJPGStd", SheetMenu::SaveStandard, "JPG file...", SheetSize::Standard, false, false, "jpg"},
    {"mnuSaveStdPngSheet", SheetMenu::SaveStandard, "PNG file...", SheetSize::Standard, false, false, "png"},
    {"mnuSaveStdBMPSheet", SheetMenu::SaveStandard, "BMP file...", SheetSize::Standard, false, false, "bmp"},
    {"mnuSaveOrnPDFMedium", SheetMenu::SaveMedium, "PDF file...", SheetSize::Medium, true, false, nullptr},
    {"mnuSaveJPGMedium", SheetMenu::SaveMedium, "JPG file...", SheetSize::Medium, false, false, "jpg"},
    {"mnuSaveMediumPngSheet", SheetMenu::SaveMedium, "PNG file...", SheetSize::Medium, false, false, "png"},
    {"mnuSaveMediumBMPSheet", SheetMenu::SaveMedium, "BMP file...", SheetSize::Medium, false, false, "bmp"},
    {"mnuSaveOrnPDFBig", SheetMenu::SaveLarge, "PDF file...", SheetSize::Large, true, false, nullptr},
    {"mnuSaveJPGLarge", SheetMenu::SaveLarge, "JPG file...", SheetSize::Large, false, false, "jpg"},
    {"mnuSaveBigPngSheet", SheetMenu::SaveLarge, "PNG file...", SheetSize::Large, false, false, "png"},
    {"mnuSaveBigBMPSheet", SheetMenu::SaveLarge, "BMP file...", SheetSize::Large, false, false, "bmp"},
}};

// The Print menu's cut-line colours, in the order of their index (sheet_tables.h).
inline constexpr std::array<const char*, 6> kCutLineColorNames = {
    "Black", "White", "Yellow", "Gray", "Red", "Purple"};

inline constexpr const char* kPrintHelpCaption = "Print Help";
// The text of "Print Help", every line followed by a line break.
QString PrintHelpText();

class SheetCommands {
 public:
  SheetCommands(SheetServices& builder, desktop::Prompts& prompts);

  // The command of row index of kSheetCommands: builds its sheet.
  void Run(std::size_t index);
  // The print icon: 0 prints a Standard sheet via PDF; true for index 1, when the caller
  // opens the Print menu as a pop-up.
  bool PrintBut_Click(int index);
  void mnuPrintHelp_Click();

 private:
  SheetServices& builder_;
  desktop::Prompts& prompts_;
};

}  // namespace trinkora::sheets
