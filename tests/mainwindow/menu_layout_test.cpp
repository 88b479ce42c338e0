// The window's menus, pop-ups and command bar as the user meets them: every menu and item in
// order with its caption, check box and visibility. Made from tables, they must come out
// exactly as written here.

#include "window_program.h"

#include <QLabel>
#include <QMenu>

namespace trinkora {
namespace {

using testing::Program;

// Appends one line per action, in menu order, and recurses into submenus with two more spaces of
// indent. A separator becomes "-". Any other action gives its name and quoted caption, then "
// [check]" if checkable and " (hidden)" if not visible, in that order.
void DumpMenu(const QMenu& menu, const QString& indent, QStringList& out) {
  for (const QAction* action : menu.actions()) {
    if (action->isSeparator()) {
      out << indent + "-";
      continue;
    }
    // An action that opens a submenu is named by the submenu object, as in mnuStdSize, not by the
    // action itself.
    QString line = indent + (action->menu() ? action->menu()->objectName() : action->objectName()) +
                   " \"" + action->text() + "\"";
    if (action->isCheckable()) line += " [check]";
    if (!action->isVisible()) line += " (hidden)";
    out << line;
    // The submenu's items follow its own line directly, one level deeper.
    if (action->menu()) DumpMenu(*action->menu(), indent + "  ", out);
  }
}

// Flattens the window into the form of kExpected: the menu bar's menus, then the three pop-ups,
// then the ten command-bar labels. Any change of order, caption, check box or visibility therefore
// changes the text.
QStringList Dump(TrinkoraMain& window) {
  QStringList out;
  for (const QAction* action : window.menuBar()->actions()) {
    // Every menu bar action must carry a menu, since it is dereferenced without a check. Top-level
    // lines never get " [check]".
    QString line = action->menu()->objectName() + " \"" + action->text() + "\"";
    if (!action->isVisible()) line += " (hidden)";
    out << line;
    // Items of a top-level menu start at two spaces, the first level of kExpected.
    DumpMenu(*action->menu(), "  ", out);
  }
  // The pop-ups are not reached from the menu bar, so they are found by object name. A missing one
  // still gives its line, with an empty title and no items, so the comparison fails rather than
  // skipping it.
  for (const char* name : {"mnuAddPic", "mnuPasteSlice", "mnuCopy"}) {
    const auto* popup = window.findChild<QMenu*>(QLatin1String(name));
    // The " (pop-up)" ending sets these lines apart from menu bar entries of the same form.
    out << QLatin1String(name) + " \"" + (popup ? popup->title() : QString()) + "\" (pop-up)";
    if (popup) DumpMenu(*popup, "  ", out);
  }
  // The command-bar labels are PicButB0 to PicButB9. Each line records the caption and tool tip,
  // both empty for a label that is not found.
  for (int i = 0; i < 10; ++i) {
    const auto* label = window.findChild<QLabel*>(QStringLiteral("PicButB%1").arg(i));
    out << QStringLiteral("PicButB%1 \"%2\" tip \"%3\"")
               .arg(i)
               .arg(label ? label->text() : QString(), label ? label->toolTip() : QString());
  }
  return out;
}

// Recorded from the window as it was before its menus came from tables.
const QStringList kExpected = {
    "mnuFile \"File\"",
    "  mnuLoadOrnament \"Load Ornament...\"",
    "  mnuSaveOrnament \"Save Ornament...\"",
    "  mnuSaveSheet \"Save Ornament Sheet as\"",
    "    mnuStdSize \"Standard Size\"",
    "      mnuSaveOrnPDF \"PDF file...\"",
    "      mnuSaveJPGStd \"JPG file...\"",
    "      mnuSaveStdPngSheet \"PNG file...\"",
    "      mnuSaveStdBMPSheet \"BMP file...\"",
    "    mnuMediumSave \"Medium Size\"",
    "      mnuSaveOrnPDFMedium \"PDF file...\"",
    "      mnuSaveJPGMedium \"JPG file...\"",
    "      mnuSaveMediumPngSheet \"PNG file...\"",
    "      mnuSaveMediumBMPSheet \"BMP file...\"",
    "    mnuLargeSave \"Large Size\"",
    "      mnuSaveOrnPDFBig \"PDF file...\"",
    "      mnuSaveJPGLarge \"JPG file...\"",
    "      mnuSaveBigPngSheet \"PNG file...\"",
    "      mnuSaveBigBMPSheet \"BMP file...\"",
    "  -",
    "  mnuBrowse \"Browse for Pictures\"",
    "    mnuBrowseBingImages \"Public Domain Images...\"",
    "    mnuBrowseBingArt \"Public Domain Art...\"",
    "    mnuMarbledPaper \"Marbled Paper...\"",
    "    mnuStainedGlass \"Stained Glass...\"",
    "  mnuSaveGIF \"Save Animated GIF...\" [check]",
    "  -",
    "  mnuLoadPic \"Load Picture as New Ornament...\"",
    "  mnuPaste \"Paste Picture as New Ornament\"",
    "  mnuLoadPhoto \"Load Photo of Ornament...\" (hidden)",
    "  mnuPastePhoto \"Paste Photo of Ornament...\" (hidden)",
    "  mnuRec0 \"\" (hidden)",
    "  mnuRec1 \"\" (hidden)",
    "  mnuRec2 \"\" (hidden)",
    "  mnuRec3 \"\" (hidden)",
    "  mnuRec4 \"\" (hidden)",
    "  mnuReload \"Reload Ornament\" (hidden)",
    "  -",
    "  mnuCopyPic2 \"Copy Picture to Clipboard (Ctrl+C)\"",
    "  mnuPaste2 \"Paste Picture from Clipboard (Ctrl+V)\"",
    "  mnuModel2Clip \"Copy Model Picture to Clipboard\"",
    "  -",
    "  mnuDefAuthor \"Set Default Author...\"",
    "  mnuPreferences \"Preferences\"",
    "    mnuBackColor \"Set Model Background\"",
    "      mnuColor0 \"White\"",
    "      mnuColor1 \"Green\"",
    "      mnuColor2 \"Black\"",
    "      mnuColor3 \"Select Color...\"",
    "    mnuFancyModel \"Show Advanced Controls (Ctrl+A)\" [check]",
    "    mnuWidSz \"Window Size\"",
    "      mnu480x360 \"480x360\"",
    "      mnu640x480 \"640x480\"",
    "      mnu800x480 \"800x480\"",
    "      mnu800x600 \"800x600\"",
    "      mnu640x480Spec \"Special\"",
    "    mnuTransparent \"Pure Green is Transparent\" [check]",
    "  -",
    "  mnuExit \"Exit\"",
    "  mnuExit2 \"Exit without Saving\"",
    "  mnuResetProg \"Reset Program to Just Installed State\"",
    "mnuPrintBase \"Print\"",
    "  mnuPrintStd \"Print Standard Ornament Sheet via PDF...\"",
    "  mnuPrintMedium \"Print Medium Ornament Sheet via PDF...\"",
    "  mnuPrintLarge \"Print Large Ornament Sheet via PDF...\"",
    "  -",
    "  mnuPrintStdJPG \"Print Standard Ornament Sheet via JPG...\"",
    "  mnuPrintMediumJPG \"Print Medium Ornament Sheet via JPG...\"",
    "  mnuPrintLargeJPG \"Print Large Ornament Sheet via JPG...\"",
    "  -",
    "  mnuPrintHelp \"Print Help\"",
    "  mnuCutlineColors \"Cut Lines Color\"",
    "    mnuCutLineColor_0 \"Black\" [check]",
    "    mnuCutLineColor_1 \"White\" [check]",
    "    mnuCutLineColor_2 \"Yellow\" [check]",
    "    mnuCutLineColor_3 \"Gray\" [check]",
    "    mnuCutLineColor_4 \"Red\" [check]",
    "    mnuCutLineColor_5 \"Purple\" [check]",
    "mnuFlickr \"Flickr\"",
    "  mnuFlickrBrowse \"Browse Ornaments at Flickr...\"",
    "  mnuPublish \"Publish Ornament...\"",
    "mnuDeveloper \"Developer\" (hidden)",
    "  mnuDumpToPDF \"Dump Tables to PDF\"",
    "  mnuPrintVerts \"Write Vertex Codes\"",
    "mnuModel \"Model\" (hidden)",
    "  mnuModelSetAll \"Set All Faces to Current Slice\"",
    "  mnuModelReset \"Clear Model\"",
    "mnuHelp \"Help\"",
    "  mnuHelpPDF \"How to Use the Trinkora Program (PDF)\"",
    "  mnuHelpVideos \"Trinkora Video...\"",
    "  mnuHelpWebSite \"Trinkora Web Site...\"",
    "  mnuAbout \"About\"",
    "mnuAddPic \"Add Picture\" (pop-up)",
    "  mnuAddPicFromFile \"Load Picture as New Slice...\"",
    "  mnuAddPicFromOrn \"Load Ornament as New Slice...\"",
    "mnuPasteSlice \"Paste Picture\" (pop-up)",
    "  mnuPasteSliceNew \"Paste Picture as New Slice\"",
    "  mnuPasteSliceOver \"Paste Picture to Current Slice (Ctrl+V)\"",
    "mnuCopy \"Copy Pic\" (pop-up)",
    "  mnuCopyPic \"Copy Current Picture to Clipboard (Ctrl+C)\"",
    "  mnuCopySlice \"Copy Current Slice to Clipboard\"",
    "PicButB0 \"Add Pic File\" tip \"Add a Picture File as a New Slice\"",
    "PicButB1 \"Add Pic Paste\" tip \"Paste a Picture as a New Slice\"",
    "PicButB2 \"Add Ornament\" tip \"Add a Picture of an Ornament\"",
    "PicButB3 \"Load\" tip \"Add Picture\"",
    "PicButB4 \"Paste\" tip \"Paste Picture\"",
    "PicButB5 \"Model\" tip \"Model\"",
    "PicButB6 \"Copy\" tip \"Copy Picture\"",
    "PicButB7 \"Delete\" tip \"Delete the Current Slice\"",
    "PicButB8 \"Move>\" tip \"Move the Thumbnail Right\"",
    "PicButB9 \"Move<\" tip \"Move the Thumbnail Left\"",
};

// Runs against the real window. The expected lines include the hidden Developer and Model menus,
// so hiding a menu does not drop its entries.
TEST(MenuLayout, TheMenusPopUpsAndCommandBarAreAsTheUserKnowsThem) {
  Program p;
  p.Start();
  const QStringList dump = Dump(*p.window);
  // With TRINKORA_PRINT_MENUS set, the dump is also printed as quoted, comma-ended lines with
  // inner quotes escaped. That is the form kExpected is written in, so the output can replace the
  // table after an intended menu change.
  if (qEnvironmentVariableIsSet("TRINKORA_PRINT_MENUS"))
    for (const QString& line : dump) printf("    \"%s\",\n", qPrintable(QString(line).replace("\"", "\\\"")));
  // Both lists are joined into single strings so gtest prints the two full texts side by side when
  // they differ.
  EXPECT_EQ(dump.join("\n").toStdString(), kExpected.join("\n").toStdString());
}

}  // namespace
}  // namespace trinkora
