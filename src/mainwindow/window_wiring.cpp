// The main window's commands: the handler of each command of the table (command_table.h), the
// menus and icons made from its rows, what other tables add to the menus, and the wiring of
// the views. The commands themselves live with their subsystems.

#include "mainwindow/main_window.h"

#include "editing/editor_view.h"
#include "editing/picture_animation.h"
#include "editing/picture_import.h"
#include "editing/slice_editor.h"
#include "document/document_files.h"
#include "mainwindow/layout/window_sizing.h"
#include "mainwindow/menu_commands.h"
#include "mainwindow/slices/slice_commands.h"
#include "mainwindow/window_controls.h"
#include "preview/model_mouse.h"
#include "preview/ornament_preview.h"

#include <QCursor>
#include <QLabel>
#include <QMenuBar>

namespace trinkora {

// The handler of each command of the table that the window owns (the slice commands bind
// their own into the same runner); the table says when each may run.
void TrinkoraMain::BindCommands() {
  using C = WindowCommand;
  CommandRunner& r = commands_;
  r.Bind(C::LoadOrnament, [this] { mnuLoadOrnament_Click(); });
  r.Bind(C::SaveOrnament, [this] { mnuSaveOrnament_Click(); });
  r.Bind(C::LoadPic, [this] {
    parts_->import->mnuLoadPic_Click();
    AfterDocumentChange();
  });
  r.Bind(C::PastePic, [this] {
    parts_->import->mnuPaste_Click();
    AfterDocumentChange();
  });
  r.Bind(C::LoadPhoto, [this] { parts_->import->mnuLoadPhoto_Click(); });
  r.Bind(C::PastePhoto, [this] { parts_->import->mnuPastePhoto_Click(); });
  r.Bind(C::CopyModelPicture, [this] { mnuModel2Clip_Click(); });
  r.Bind(C::DefAuthor, [this] { mnuDefAuthor_Click(); });
  // A menu press has Qt flip the check mark; Ctrl+A flips it here.
  r.Bind(C::FancyModel, [this](int arg) {
    if (arg == kByKey) mnuFancyModel_->toggle();
    mnuFancyModel_Click();
  });
  r.Bind(C::Transparent, [this] { mnuTransparent_Click(); });
  r.Bind(C::Exit, [this] { mnuExit_Click(); });
  r.Bind(C::ExitWithoutSaving, [this] { mnuExit2_Click(); });
  r.Bind(C::ResetProg, [this] { mnuResetProg_Click(); });
  r.Bind(C::Publish, [this] { mnuPublish_Click(); });
  r.Bind(C::DumpToPDF, [this] { DumpToPDF(); });
  r.Bind(C::PrintVerts, [this] { PrintVerts(); });
  r.Bind(C::About, [this] { mnuAbout_Click(); });
  r.Bind(C::ModelSetAll, [this] { mnuModelSetAll_Click(); });
  r.Bind(C::ModelReset, [this] { mnuModelReset_Click(); });
  r.Bind(C::ShowPicIcon, [this](int i) { ShowPicIcon_Click(i); });
  r.Bind(C::RotateSet, [this](int i) { RotateSet_Click(i); });
  r.Bind(C::SelectHelp, [this](int i) { SelectHelp_Click(i); });
  r.Bind(C::ZoomIcon, [this](int i) { ZoomIcon_Click(i); });
  r.Bind(C::SpinIcon, [this](int i) { SpinIcon_Click(i); });
  r.Bind(C::PrintBut, [this](int i) { PrintBut_Click(i); });
  r.Bind(C::AnimateIcon, [this](int i) { parts_->animation->AnimateIcon_Click(i); });
  r.Bind(C::OrientBut, [this](int i) { OrientBut_Click(i); });
  r.Bind(C::AdjustIcon, [this](int i) { parts_->editor->AdjustIcon_Click(i); });
  r.Bind(C::TriIcon, [this](int i) { parts_->editor->TriIcon_Click(i); });
  r.Bind(C::NewDirLab, [this](int i) {
    if (parts_->editor->NewDirLab_Click(i)) commands_.Run(C::AdjustIcon, 0);
  });
  r.Bind(C::SelectThumb, [this](int i) { ThumbClicked(i); });
  BindFillCommands();
}

// The commands of the items the Fill rows add; the argument is the item's index in its table.
void TrinkoraMain::BindFillCommands() {
  using C = WindowCommand;
  CommandRunner& r = commands_;
  r.Bind(C::SaveGif, [this] { parts_->menuCommands->mnuSaveGIF_Click(); });
  r.Bind(C::SaveSheet, [this](int i) { parts_->sheetCommands->Run(static_cast<std::size_t>(i)); });
  r.Bind(C::PrintHelp, [this] { parts_->sheetCommands->mnuPrintHelp_Click(); });
  r.Bind(C::CutLineColor, [this](int i) { mnuCutLineColor_Click(i); });
  r.Bind(C::WebPage, [this](int i) { parts_->menuCommands->OpenWebPage(i); });
  r.Bind(C::ModelBackground, [this](int i) { parts_->menuCommands->mnuColor_Click(i); });
  r.Bind(C::WindowSize, [this](int i) { mnuWindowSize_Click(i); });
  r.Bind(C::RecentOrnament, [this](int i) {
    parts_->document->mnuRec_Click(i);
    AfterDocumentChange();
  });
}

void TrinkoraMain::BuildMenus() {
  barMenus_ = BuildMenuBar(
      *menuBar(),
      MenuBuild{.runner = commands_,
                .context = this,
                .fill = [this](Fill fill, QMenu& menu) { FillMenu(fill, menu); },
                .barMenu = [this](Fill fill) -> QMenu* {
                  if (fill != Fill::PrintMenu) return nullptr;
                  return MakePrintMenu(*menuBar(), sheetMenus_, commands_);
                }});
  parts_->menuCommands->SetSaveGifItem(menuBar()->findChild<QAction*>(QStringLiteral("mnuSaveGIF")));
  mnuFancyModel_ = menuBar()->findChild<QAction*>(QStringLiteral("mnuFancyModel"));
  mnuTransparent_ = menuBar()->findChild<QAction*>(QStringLiteral("mnuTransparent"));
  BindDocumentSettings();
}

OrnamentSettings& TrinkoraMain::DocumentSettings() { return parts_->document->Settings(); }
const OrnamentSettings& TrinkoraMain::DocumentSettings() const { return parts_->document->Settings(); }

void TrinkoraMain::BindDocumentSettings() {
  settingsShown_ = true;
  ShowDocumentSettings();
}

void TrinkoraMain::DocumentSettingChanged(const OrnamentSettings::Change& change) {
  if (!settingsShown_) return;  // the menus are not there yet
  ShowDocumentSettings();  // the document marks itself changed where the choice asks it
  // A load while starting up is laid out once start-up is done.
  if (change.setting == OrnamentSettings::Setting::AdvancedControls &&
      (change.chosen || !startingUp_))
    LayoutScreen(true);
}

void TrinkoraMain::ShowDocumentSettings() {
  const OrnamentSettings& settings = DocumentSettings();
  if (mnuTransparent_) mnuTransparent_->setChecked(settings.Transparent());
  mnuFancyModel_->setChecked(settings.ShowAdvancedControls());
  CheckCutLineColor(sheetMenus_, settings.CutLineColorIndex());
  parts_->preview->SetTransparentMode(settings.Transparent());
  parts_->editor->SetTransparentMode(settings.Transparent());
  parts_->modelMouse->SetFaceAssignMode(settings.FaceAssignMode());
}

void TrinkoraMain::FillMenu(Fill fill, QMenu& menu) {
  CommandRunner& r = commands_;
  switch (fill) {
    case Fill::SaveSheetMenu: AddSaveSheetMenu(menu, sheetMenus_, r); break;
    case Fill::BrowseMenu: AddBrowseMenu(menu, r); break;
    case Fill::BackgroundMenu: AddBackgroundMenu(menu, r); break;
    case Fill::FlickrPages: AddFlickrItems(menu, r); break;
    case Fill::HelpPages: AddHelpItems(menu, r); break;
    case Fill::RecentItems: {
      // Hidden until the list has their entries; their captions are the list's.
      RecentMenuItems::Items items{};
      for (std::size_t i = 0; i < items.size(); ++i) {
        const int index = static_cast<int>(i);
        items[i] = AddCommandItem(menu, r, this, WindowCommand::RecentOrnament, index,
                                  kRecentItemNames[i],
                                  parts_->document->Recent().MenuCaption(index), kHidden);
      }
      parts_->recentItems.Take(items);
      parts_->recentItems.Follow(menu, parts_->document->Recent());
      break;
    }
    case Fill::WindowSizes:
      for (std::size_t i = 0; i < kStandardWindowSizes.size(); ++i)
        AddCommandItem(menu, r, this, WindowCommand::WindowSize, static_cast<int>(i),
                       kStandardWindowSizes[i].menuName,
                       QLatin1String(kStandardWindowSizes[i].caption));
      break;
    case Fill::None:
    case Fill::PrintMenu: break;
  }
}

void TrinkoraMain::WireControls() {
  WindowControls& c = *controls_;
  // The tool icons run their commands of the table: a row of icons hands its index over, a
  // single icon the picture it showed. Each is marked with its command, whose guard the
  // queued-input filter asks about a press made while busy.
  for (const CommandRow* row : RowsOf(CommandPlace::Icon)) {
    const WindowCommand command = row->command;
    for (int i = 0; i < row->count; ++i) {
      const QString name =
          QLatin1String(row->name) + (row->count == 1 ? QString() : QString::number(i));
      if (row->flags & kPressLabel) {  // their presses reach eventFilter
        if (auto* label = client_->findChild<QLabel*>(name)) {
          label->installEventFilter(this);
          MarkPressTarget(*label, command);
        }
        continue;
      }
      auto* icon = client_->findChild<IconPair*>(name);
      if (!icon) continue;
      MarkPressTarget(*icon, command);
      if (row->count == 1)
        connect(icon, &IconPair::Clicked, this,
                [this, command](int index) { commands_.Run(command, index); });
      else
        connect(icon, &IconPair::Clicked, this, [this, command, i] { commands_.Run(command, i); });
    }
  }
  parts_->editorViews->Connect(*parts_->editor);
  // A press on the editor's views is the EditorView command's: refused while busy. A press on
  // the triangle view takes the picture back from the animation.
  for (EditorView* view : {c.rotPic, c.DisplayPic}) {
    MarkPressTarget(*view, WindowCommand::EditorView);
    view->OnPress = [this, triangle = view == c.rotPic, press = view->OnPress](
                        Qt::MouseButton b, QPointF p, bool ctrl) {
      commands_.RunPress(WindowCommand::EditorView, [&] {
        if (triangle) parts_->animation->Stop();
        if (press) press(b, p, ctrl);
      });
    };
  }
  c.OText->installEventFilter(this);
}

void TrinkoraMain::PrintBut_Click(int index) {
  if (!parts_->sheetCommands->PrintBut_Click(index)) return;
  const WindowControls& c = *controls_;
  c.PrintBut[2]->move(c.PrintBut[1]->pos());
  sheetMenus_.mnuPrintBase->popup(QCursor::pos());
}

void TrinkoraMain::mnuCutLineColor_Click(int index) { DocumentSettings().ChooseCutLineColor(index); }

}  // namespace trinkora
