// The model background, animated-GIF, web and help commands on their own (fake preview, prompts and opener), and
// the diagnostic lists' text.

#include "document/slice_table.h"
#include "fake_desktop.h"
#include "fake_services.h"
#include "mainwindow/diagnostic_lists.h"
#include "mainwindow/layout/window_sizing.h"
#include "mainwindow/menu_commands.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QWidget>

namespace trinkora {
namespace {

// Wires MenuCommands to fakes. The preview and document services append call names to the shared
// log, which Renders counts. The scripted prompts and fake opener record what was shown or opened.
struct Commands {
  QStringList log;
  testing::ScriptedPrompts prompts;
  testing::FakeShellOpener opener;
  testing::FakePreviewServices preview{log};
  testing::FakeDocumentServices document{log};
  QWidget pic;
  QMenu file;
  int resizes = 0;
  // Declared last so it is destroyed first, before the prompts, opener, services and pic it refers
  // to.
  std::unique_ptr<MenuCommands> commands;

  explicit Commands(const QString& helpDocument = {}) {
    SetBackColor(&pic, 0x252833);
    // The animated-GIF message is expected to name this folder, in native separators.
    preview.cellsFolder = QStringLiteral("/home/u/Documents/Trinkora Files/Cells");
    commands = std::make_unique<MenuCommands>(MenuCommandHost{
        .prompts = prompts,
        .opener = opener,
        .preview = preview,
        .document = document,
        .Pic = &pic,
        .helpDocument = helpDocument,
        .ResizeToGifSize = [this] { ++resizes; }});
    // Triggering this checkable action flips its check before the connected slot runs
    // mnuSaveGIF_Click, as QAction::trigger does.
    QAction* saveGif = file.addAction(QStringLiteral("Save Animated GIF..."));
    saveGif->setCheckable(true);
    commands->SetSaveGifItem(saveGif);
    // As the window's SaveGif command runs it.
    QObject::connect(saveGif, &QAction::triggered, [this] { commands->mnuSaveGIF_Click(); });
  }
  // Counts the redraw requests the preview received.
  int Renders() const { return static_cast<int>(log.count("UpdateScreen_Click")); }
};

// Each case starts from a fresh fixture with the view at 0x123456, so a match proves the click set
// the colour. The view holds blue-green-red and the model red-green-blue. The picked (10, 20, 200)
// becomes 0xC8140A for the view and 0x0A14C8 for the model. Black's model value 0x332825 is
// 0x252833 reversed.
TEST(ModelBackground, EachItemColoursTheViewAndTheModelInTheirOwnOrders) {
  struct Case {
    int index;
    std::optional<QColor> picked;
    std::int32_t viewBgr, modelRgb;
  } cases[] = {
      {0, {}, 0xFFFFFF, 0xFFFFFF},
      {1, {}, 0x006000, 0x006000},
      // "Black" is the window's own colour.
      {2, {}, kFixupBackColor, 0x332825},
      {3, QColor(10, 20, 200), 0xC8140A, 0x0A14C8},
  };
  for (const Case& c : cases) {
    Commands t;
    SetBackColor(&t.pic, 0x123456);
    // Only the Select Color case scripts a dialog answer; ScriptUsedUp shows it was consumed.
    if (c.picked) t.prompts.Color(c.picked);
    t.commands->mnuColor_Click(c.index);
    EXPECT_EQ(BackColor(&t.pic), c.viewBgr) << c.index;
    EXPECT_EQ(t.preview.modelBackColor, c.modelRgb) << c.index;
    EXPECT_EQ(t.Renders(), 1) << c.index;
    EXPECT_EQ(t.document.marks, 1) << c.index;  // the save keeps the background
    EXPECT_TRUE(t.prompts.ScriptUsedUp());
  }
}

// White gives one render and one mark. The cancelled Select Color that follows adds neither and
// leaves both colours white.
TEST(ModelBackground, CancelInTheColourDialogChangesNothing) {
  Commands t;
  t.commands->mnuColor_Click(0);
  t.prompts.Color(std::nullopt);
  t.commands->mnuColor_Click(3);
  EXPECT_EQ(BackColor(&t.pic), 0xFFFFFF);
  EXPECT_EQ(t.preview.modelBackColor, 0xFFFFFF);
  EXPECT_EQ(t.Renders(), 1);  // only the white one
  EXPECT_EQ(t.document.marks, 1);
}

// Index 7 names no item, so the model takes the view's colour converted: view 0x0000FF becomes
// model 0xFF0000. This renders but marks nothing.
TEST(ModelBackground, AnyOtherIndexTakesTheModelColourFromTheView) {
  Commands t;
  SetBackColor(&t.pic, 0x0000FF);  // red, blue-green-red
  t.commands->mnuColor_Click(7);
  EXPECT_EQ(t.preview.modelBackColor, 0xFF0000);
  EXPECT_EQ(t.Renders(), 1);
  EXPECT_EQ(t.document.marks, 0);  // no choice of the user's
  // A document's colour goes to the view, which stays its one owner.
  t.preview.modelBackColor = 0x102030;
  // In the reverse direction, model 0x102030 is read into the view as 0x302010.
  t.commands->TakeModelBackColor();
  EXPECT_EQ(BackColor(&t.pic), 0x302010);
}

// Turning the item on sets cell mode, resizes once and shows one message. Turning it off does
// neither. Turning it on again repeats both, giving two of each.
TEST(SaveAnimatedGif, OnOffOnResizesAndTellsAtEachTurningOn) {
  Commands t;
  QAction* item = t.commands->mnuSaveGIF();
  item->trigger();
  EXPECT_TRUE(t.preview.gifCellMode);
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(t.resizes, 1);
  ASSERT_EQ(t.prompts.MessageTexts().size(), 1);
  const QString message = t.prompts.MessageTexts()[0];
  EXPECT_TRUE(message.contains(
      "    " + QDir::toNativeSeparators("/home/u/Documents/Trinkora Files/Cells") + " folder."));
  EXPECT_TRUE(message.startsWith("Click File>Preferences>Set Model Background"));
  EXPECT_TRUE(message.endsWith("Normal speed and a custom size of 196x196 gives an OK result."));

  item->trigger();
  EXPECT_FALSE(t.preview.gifCellMode);
  EXPECT_FALSE(item->isChecked());
  EXPECT_EQ(t.resizes, 1);
  EXPECT_EQ(t.prompts.MessageTexts().size(), 1);

  item->trigger();
  EXPECT_TRUE(t.preview.gifCellMode);
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(t.resizes, 2);
  EXPECT_EQ(t.prompts.MessageTexts().size(), 2);
}

TEST(WebCommands, ThePictureSourcesOpenTheirAddressesAndFailSilently) {
  Commands t;
  // The opener fails, yet no prompt may appear for these items.
  t.opener.result = false;
  for (int i = 0; i < kFirstHelpCommand; ++i) t.commands->OpenWebPage(i);
  ASSERT_EQ(t.opener.opened.size(), static_cast<std::size_t>(kFirstHelpCommand));
  for (int i = 0; i < kFirstHelpCommand; ++i) {
    EXPECT_EQ(t.opener.opened[static_cast<std::size_t>(i)],
              QUrl(kWebCommands[static_cast<std::size_t>(i)].address));
    EXPECT_EQ(t.opener.opened[static_cast<std::size_t>(i)].scheme(), "https");
  }
  EXPECT_TRUE(t.opener.started.empty());
  EXPECT_TRUE(t.prompts.shown.empty());
}

TEST(WebCommands, TheHelpItemsOpenTheBundledDocument) {
  const QString help = testing::TestPath("TrinkoraHelp.pdf");
  QFile file(help);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("%PDF-1.4\n");
  file.close();
  Commands t(help);
  // Three opens over indices kFirstHelpCommand to 7 put kFirstHelpCommand at 5. Each opens the
  // local file and asks for the PDF type.
  for (int i = kFirstHelpCommand; i < 8; ++i) t.commands->OpenWebPage(i);
  ASSERT_EQ(t.opener.opened.size(), 3u);
  for (const QUrl& url : t.opener.opened) EXPECT_EQ(url, QUrl::fromLocalFile(help));
  EXPECT_EQ(t.opener.askedTypes, std::vector<QString>(3, "application/pdf"));
  EXPECT_TRUE(t.prompts.shown.empty());
}

TEST(WebCommands, AHelpItemThatCannotOpenShowsItsMessageOnce) {
  // The desktop's opener fails, or it would start but no program is named for PDF files
  // (then it reports success and nothing opens): either way no PDF viewer can show the
  // document, and the item says that, as the sheets do. A missing document is not found.
  const char* noViewer = "PDF Viewer not found.";
  // For a missing document the title depends on the item: index 7 reports a webpage, index 5 a
  // file.
  struct Case {
    int index;
    bool documentThere;
    bool hasDefault;
    const char* title;
  } cases[] = {
      {5, true, true, noViewer},
      {6, true, true, noViewer},
      {7, false, true, "Webpage not found."},
      {5, false, true, "File not found."},
      {5, true, false, noViewer},
      {6, true, false, noViewer},
      {7, true, false, noViewer},
  };
  const QString viewerText =
      "Your system does not have a default PDF viewer program or\r\nthat program is not "
      "working.\r\n\r\nDownload and install Adobe Reader or some other PDF\r\nviewing program "
      "and then try again.";
  // Maps each expected title to the text that must come with it.
  auto textOf = [&](const QString& title) {
    return title == noViewer              ? viewerText
           : title == "File not found." ? QString("Could not access needed online file.")
                                          : QString("Could not access needed online resource.");
  };
  for (const Case& c : cases) {
    const QString help = testing::TestPath("Help.pdf");
    QFile::remove(help);
    if (c.documentThere) {
      QFile file(help);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("%PDF-1.4\n");
    }
    Commands t(help);
    // With no default program the opener is scripted to report success, the case where it starts
    // but nothing opens. With a default program it reports failure.
    t.opener.result = !c.hasDefault;
    t.opener.hasDefault = c.hasDefault;
    t.commands->OpenWebPage(c.index);
    ASSERT_EQ(t.prompts.shown.size(), 1u) << c.index;
    EXPECT_EQ(t.prompts.shown[0].text.toStdString(), textOf(c.title).toStdString()) << c.index;
    EXPECT_EQ(t.prompts.shown[0].title.toStdString(), c.title) << c.index;
    // A missing document, or one no program opens, is not handed to the desktop at all.
    EXPECT_EQ(t.opener.opened.size(), c.documentThere && c.hasDefault ? 1u : 0u) << c.index;
    // No failure path asks the preview to redraw.
    EXPECT_EQ(t.Renders(), 0);
  }
}

// While the panel is shown, DumpData fills the lists. Once hidden, a call with SliceCount 0 leaves
// the five rows and the first call's text in place.
TEST(DiagnosticLists, AHiddenPanelKeepsWhatItShowed) {
  testing::ScriptedPrompts prompts;
  SliceTable table(QString(), prompts);
  table.SliceCount = 1;
  table.CurrentSlice = 1;
  QWidget raft;
  std::array<QListWidget*, 3> lists{new QListWidget(&raft), new QListWidget(&raft),
                                    new QListWidget(&raft)};
  raft.show();
  DumpData(&raft, lists, {table, {1}, {}});
  EXPECT_EQ(lists[0]->count(), 5);
  raft.hide();
  table.SliceCount = 0;
  DumpData(&raft, lists, {table, {}, {}});
  EXPECT_EQ(lists[0]->count(), 5);
  EXPECT_EQ(lists[1]->item(3)->text(), "*  1   1");
}

}  // namespace
}  // namespace trinkora
