// The main window's commands: the handler of each command of the table (command_table.h), the
// menus and icons made from its rows, what other tables add to the menus, and the wiring of
// the views. The commands themselves live with their subsystems.

#include "mainwindow/main_window.h"

#include "editing/crop_square.h"
#include "editing/editor_view.h"
#include "editing/picture_animation.h"
#include "editing/picture_import.h"
#include "editing/slice_editor.h"
#include "mainwindow/document/document_files.h"
#include "mainwindow/layout/window_sizing.h"
#include "mainwindow/menu_commands.h"
#include "mainwindow/slices/slice_commands.h"
#include "mainwindow/window_controls.h"
#include "platform/imaging/kit_image.h"
#include "preview/ornament_preview_services.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenuBar>
#include <QUrl>

namespace trinkora {

// The handler of each command of the table; the table says when each may run.
void TrinkoraMain::BindCommands() {
  using C = WindowCommand;
  CommandRunner& r = commands_;
  r.Bind(C::LoadOrnament, [this] { mnuLoadOrnament_Click(); });
  r.Bind(C::SaveOrnament, [this] { mnuSaveOrnament_Click(); });
  r.Bind(C::LoadPic, [this] {
    import_->mnuLoadPic_Click();
    AfterDocumentChange();
  });
  r.Bind(C::PastePic, [this] {
    import_->mnuPaste_Click();
    AfterDocumentChange();
  });
  r.Bind(C::LoadPhoto, [this] { import_->mnuLoadPhoto_Click(); });
  r.Bind(C::PastePhoto, [this] { import_->mnuPastePhoto_Click(); });
  r.Bind(C::FileCopyPicture, [this] { sliceCommands_->PicButB_Click(C::CopyPicture); });
  r.Bind(C::FilePasteOver, [this] {
    sheetState_.TitleAuthorConfirmed = false;
    sliceCommands_->PicButB_Click(C::PasteOver);
  });
  r.Bind(C::CopyModelPicture, [this] { mnuModel2Clip_Click(); });
  r.Bind(C::DefAuthor, [this] { mnuDefAuthor_Click(); });
  r.Bind(C::FancyModel, [this] { mnuFancyModel_Click(); });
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
  r.Bind(C::AnimateIcon, [this](int i) { animation_->AnimateIcon_Click(i); });
  r.Bind(C::OrientBut, [this](int i) { OrientBut_Click(i); });
  r.Bind(C::AdjustIcon, [this](int i) { ownEditor_->AdjustIcon_Click(i); });
  r.Bind(C::TriIcon, [this](int i) { ownEditor_->TriIcon_Click(i); });
  r.Bind(C::NewDirLab, [this](int i) { ownEditor_->NewDirLab_Click(i); });
}

void TrinkoraMain::RunCommand(WindowCommand command, int arg) {
  if (commands_.Bound(command))
    commands_.Run(command, arg);
  else
    sliceCommands_->PicButB_Click(command);
}

void TrinkoraMain::BuildMenus() {
  busyMenus_ = BuildMenuBar(
      *menuBar(),
      MenuBuild{.runner = commands_,
                .context = this,
                .ownPreview = OwnPreview(),
                .fill = [this](Fill fill, QMenu& menu) { FillMenu(fill, menu); },
                .barMenu = [this](Fill fill) -> QMenu* {
                  if (fill != Fill::PrintMenu) return nullptr;
                  return MakePrintMenu(*menuBar(), sheetMenus_, *sheetCommands_,
                                       [this](int index) { mnuCutLineColor_Click(index); });
                }});
  mnuFancyModel_ = menuBar()->findChild<QAction*>(QStringLiteral("mnuFancyModel"));
  mnuTransparent_ = menuBar()->findChild<QAction*>(QStringLiteral("mnuTransparent"));
  BindDocumentSettings();
}

OrnamentSettings& TrinkoraMain::DocumentSettings() { return documentFiles_->Settings(); }
const OrnamentSettings& TrinkoraMain::DocumentSettings() const { return documentFiles_->Settings(); }
bool TrinkoraMain::ShowAdvancedControls() const { return DocumentSettings().ShowAdvancedControls(); }
bool TrinkoraMain::FaceAssignMode() const { return DocumentSettings().FaceAssignMode(); }
int TrinkoraMain::CutLineColorIndex() const { return DocumentSettings().CutLineColorIndex(); }
bool TrinkoraMain::TransparentMode() const { return DocumentSettings().Transparent(); }

void TrinkoraMain::BindDocumentSettings() {
  DocumentSettings().Listen([this](const OrnamentSettings::Change& change) {
    ShowDocumentSettings();
    if (change.marksOrnamentChanged) MarkOrnamentAsChanged();
    // A load while starting up is laid out once start-up is done.
    if (change.setting == OrnamentSettings::Setting::AdvancedControls &&
        (change.chosen || !startingUp_))
      LayoutScreen(true);
  });
  ShowDocumentSettings();
}

void TrinkoraMain::ShowDocumentSettings() {
  const OrnamentSettings& settings = DocumentSettings();
  if (mnuTransparent_) mnuTransparent_->setChecked(settings.Transparent());
  mnuFancyModel_->setChecked(settings.ShowAdvancedControls());
  CheckCutLineColor(sheetMenus_, settings.CutLineColorIndex());
}

void TrinkoraMain::FillMenu(Fill fill, QMenu& menu) {
  switch (fill) {
    case Fill::SaveSheetMenu: AddSaveSheetMenu(menu, sheetMenus_, *sheetCommands_); break;
    case Fill::BrowseMenu: menuCommands_->AddBrowseMenu(&menu); break;
    case Fill::SaveGifItem: menuCommands_->AddSaveGifItem(&menu); break;
    case Fill::BackgroundMenu: menuCommands_->AddBackgroundMenu(&menu); break;
    case Fill::FlickrPages: menuCommands_->AddFlickrItems(&menu); break;
    case Fill::HelpPages: menuCommands_->AddHelpItems(&menu); break;
    case Fill::RecentItems:
      if (services_.document) break;
      documentFiles_->FillRecentMenu(&menu);
      for (int i = 0; i < RecentOrnaments::kMenuItems; ++i)
        connect(documentFiles_->RecentItems().mnuRec(i), &QAction::triggered, this,
                [this] { AfterDocumentChange(); });
      break;
    case Fill::WindowSizes:
      for (int i = 0; i < static_cast<int>(kStandardWindowSizes.size()); ++i) {
        const StandardWindowSize& size = kStandardWindowSizes[static_cast<std::size_t>(i)];
        QAction* action = menu.addAction(QLatin1String(size.caption));
        action->setObjectName(QLatin1String(size.menuName));
        connect(action, &QAction::triggered, this, [this, i] { mnuWindowSize_Click(i); });
      }
      break;
    case Fill::None:
    case Fill::PrintMenu: break;
  }
}

void TrinkoraMain::WireControls() {
  WindowControls& c = *controls_;
  // The tool icons run their commands of the table: a row of icons hands its index over, a
  // single icon the picture it showed.
  for (const CommandRow* row : RowsOf(CommandPlace::Icon)) {
    if ((row->flags & kOwnPreviewOnly) && !OwnPreview()) continue;
    if ((row->flags & kOwnEditorOnly) && services_.editor) continue;
    const WindowCommand command = row->command;
    if (row->flags & kPressLabel) {  // their presses reach eventFilter
      for (int i = 0; i < row->count; ++i)
        if (auto* label = client_->findChild<QLabel*>(QLatin1String(row->name) + QString::number(i)))
          label->installEventFilter(this);
      continue;
    }
    if (row->count == 1) {
      if (auto* icon = client_->findChild<IconPair*>(QLatin1String(row->name)))
        connect(icon, &IconPair::Clicked, this,
                [this, command](int index) { commands_.Run(command, index); });
      continue;
    }
    for (int i = 0; i < row->count; ++i)
      if (auto* icon = client_->findChild<IconPair*>(QLatin1String(row->name) + QString::number(i)))
        connect(icon, &IconPair::Clicked, this, [this, command, i] { commands_.Run(command, i); });
  }
  if (services_.editor) return;
  editorViews_->Connect(*ownEditor_);
  // A press on the triangle view takes the picture back from the animation.
  c.rotPic->OnPress = [this, press = c.rotPic->OnPress](Qt::MouseButton b, QPointF p, bool ctrl) {
    animation_->Stop();
    if (press) press(b, p, ctrl);
  };
  c.OText->installEventFilter(this);
}

void TrinkoraMain::MakeSheetBuilder() {
  sheets::SheetHost host{services_.prompts, sheetState_, sheetSettings_};
  host.GetTitleAndAuthor = [this] {
    return services_.document ? true : documentFiles_->GetTitleAndAuthor();
  };
  host.SaveOrnament = [this] { mnuSaveOrnament_Click(); };
  host.FaceSlices = [this] { return preview_->FaceSlices(); };
  // Each cell straight from the slice's picture file and a copy of its record.
  host.CellFor = [this](int slice, QSize drawn) {
    sheets::CellJob job;
    const SliceRecord* record = slices_.Slice(slice);
    const QString file = SlicePictureFile(slices_.InstanceFolder(), slice);
    try {
      if (record) job.pixels = PrintCellPeakPixels(file, *record, drawn);
    } catch (const imaging::ImagingError&) {
      // The job reports it when it reads the file.
    }
    job.make = [file, copy = record ? std::optional(*record) : std::nullopt,
                back = imaging::BgrToRgb(editorState_.RotateBackColor), drawn] {
      if (!copy) throw imaging::ImagingError(QStringLiteral("The document has no such slice."));
      imaging::KitImage cell;
      const QImage made = PrintCellFromFile(file, *copy, back, drawn);
      if (!made.isNull()) cell.LoadPicture(made);
      return cell;
    };
    return job;
  };
  host.StopSpin = [this] {
    if (OwnPreview()) ownPreviewServices_->StopSpin();
  };
  host.SetHourglass = [](bool on) {
    if (on)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  host.Caption = [this] { return windowTitle(); };
  host.SetCaption = [this](const QString& caption) { setWindowTitle(caption); };
  host.Title = [this] { return documentFiles_->Titles().OrnamentTitle; };
  host.Author = [this] { return documentFiles_->Titles().OrnamentAuthor; };
  host.CutLineColorIndex = [this] { return CutLineColorIndex(); };
  host.Snapshot = [this](const QString& file) { return preview_->SaveSheetSnapshot(file); };
  host.OpenInViewer = [this](const QString& path, const QString& mimeType) {
    return OpenInViewer(path, mimeType);
  };
  sheetBuilder_ = std::make_unique<sheets::SheetBuilder>(std::move(host));
  sheetCommands_ = std::make_unique<sheets::SheetCommands>(
      sheetSettings_, *sheetBuilder_, services_.prompts, [this] { return busy_.BusyFlag(); });
}

bool TrinkoraMain::OpenInViewer(const QString& path, const QString& mimeType) {
  desktop::ShellOpener& shell = services_.shell ? *services_.shell : ownShell_;
  return shell.HasDefaultApplication(mimeType) && shell.OpenUrl(QUrl::fromLocalFile(path));
}

void TrinkoraMain::PrintBut_Click(int index) {
  if (!sheetCommands_->PrintBut_Click(index)) return;
  const WindowControls& c = *controls_;
  c.PrintBut[2]->move(c.PrintBut[1]->pos());
  sheetMenus_.mnuPrintBase->popup(QCursor::pos());
}

void TrinkoraMain::mnuCutLineColor_Click(int index) { DocumentSettings().ChooseCutLineColor(index); }

}  // namespace trinkora
