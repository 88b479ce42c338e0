/*
 * Maps each menu row of kSheetCommands to a SheetRequest and hands it to the builder, runs the
 * print icon's two choices, and shows the printing tips.
 */
#include "sheets/sheet_commands.h"

#include "platform/desktop/prompts.h"
#include "services/sheet_services.h"

namespace trinkora::sheets {

QString PrintHelpText() {
  static const char* const kLines[] = {
      "Trinkora usually prints ornaments by creating a PDF document and",
      "displaying this in your default PDF viewer program. Such PDF files are high ",
      "resolution and complex, and may give poor results on some printers.",
      "",
      "Another way to print ornaments is to do so via a JPG picture. Such pictures",
      "are of lower resolution than a PDF, but printing a JPG is the same as",
      "printing a photo and works on nearly any printer.",
      "",
      "You can save an ornament sheet as either a PDF or JPG file to your disk by ",
      "clicking File/ Save Ornament Sheet as... This allows you to email or move ",
      "such files to a different computer.",
  };
  QString text;
  // Every line, the last and blank ones included, ends with CR LF.
  for (const char* line : kLines) text += QString::fromLatin1(line) + QStringLiteral("\r\n");
  return text;
}

SheetRequest RequestOf(const SheetCommand& command) {
  // PDF rows have a null imageExt, which becomes an empty extension.
  return {command.size, command.asPdf, command.toViewer,
          command.imageExt ? QString::fromLatin1(command.imageExt) : QString()};
}

SheetCommands::SheetCommands(SheetServices& builder, desktop::Prompts& prompts)
    : builder_(builder), prompts_(prompts) {}

// at() throws std::out_of_range for an index past the table's 18 rows.
void SheetCommands::Run(std::size_t index) { builder_.PrintOrn_Click(RequestOf(kSheetCommands.at(index))); }

bool SheetCommands::PrintBut_Click(int index) {
  // Row 0 is the Standard PDF sent to the viewer. Index 1 only returns true so the caller can pop
  // up the menu; any other index does nothing.
  if (index == 0) {
    Run(0);
    return false;
  }
  return index == 1;
}

void SheetCommands::mnuPrintHelp_Click() {
  prompts_.Msg(PrintHelpText(), desktop::Buttons::OK,
               QStringLiteral("Tips for Printing Ornament Sheets"));
}

}  // namespace trinkora::sheets
