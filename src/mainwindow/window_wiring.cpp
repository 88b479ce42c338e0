// The main window's menus and the wiring of its tool icons and views: which item or icon
// calls which command. The commands themselves live with their subsystems.

#include "mainwindow/main_window.h"

#include "editing/crop_square.h"
#include "editing/editor_view.h"
#include "editing/picture_animation.h"
#include "editing/picture_import.h"
#include "editing/slice_editor.h"
#include "mainwindow/document/document_files.h"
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

void TrinkoraMain::BuildMenus() {
  mnuFile_ = menuBar()->addMenu(QStringLiteral("File"));
  mnuFile_->setObjectName(QStringLiteral("mnuFile"));
  auto add = [this](QMenu* menu, const char* name, const QString& caption, auto slot) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  add(mnuFile_, "mnuLoadOrnament", QStringLiteral("Load Ornament..."),
      &TrinkoraMain::mnuLoadOrnament_Click);
  add(mnuFile_, "mnuSaveOrnament", QStringLiteral("Save Ornament..."),
      &TrinkoraMain::mnuSaveOrnament_Click);
  QAction* afterSave = mnuFile_->addSeparator();
  menuCommands_->AddBrowseMenu(mnuFile_);
  menuCommands_->AddSaveGifItem(mnuFile_);
  mnuFile_->addSeparator();
  add(mnuFile_, "mnuLoadPic", QStringLiteral("Load Picture as New Ornament..."), [this] {
    import_->mnuLoadPic_Click();
    AfterDocumentChange();
  });
  add(mnuFile_, "mnuPaste", QStringLiteral("Paste Picture as New Ornament"), [this] {
    import_->mnuPaste_Click();
    AfterDocumentChange();
  });
  // The photo commands are reached from publishing; their items stay hidden here.
  add(mnuFile_, "mnuLoadPhoto", QStringLiteral("Load Photo of Ornament..."),
      [this] { import_->mnuLoadPhoto_Click(); })->setVisible(false);
  add(mnuFile_, "mnuPastePhoto", QStringLiteral("Paste Photo of Ornament..."),
      [this] { import_->mnuPastePhoto_Click(); })->setVisible(false);
  if (!services_.document) {
    documentFiles_->FillRecentMenu(mnuFile_);
    for (int i = 0; i < RecentOrnaments::kMenuItems; ++i)
      connect(documentFiles_->RecentItems().mnuRec(i), &QAction::triggered, this,
              [this] { AfterDocumentChange(); });
  }
  mnuFile_->addSeparator();
  add(mnuFile_, "mnuCopyPic2", QStringLiteral("Copy Picture to Clipboard (Ctrl+C)"),
      [this] { sliceCommands_->PicButB_Click(66); });
  add(mnuFile_, "mnuPaste2", QStringLiteral("Paste Picture from Clipboard (Ctrl+V)"), [this] {
    sheetState_.TitleAuthorConfirmed = false;
    sliceCommands_->PicButB_Click(44);
  });
  mnuFile_->addSeparator();
  add(mnuFile_, "mnuDefAuthor", QStringLiteral("Set Default Author..."),
      &TrinkoraMain::mnuDefAuthor_Click);
  QMenu* preferences = mnuFile_->addMenu(QStringLiteral("Preferences"));
  preferences->setObjectName(QStringLiteral("mnuPreferences"));
  menuCommands_->AddBackgroundMenu(preferences);
  mnuFancyModel_ = add(preferences, "mnuFancyModel", QStringLiteral("Show Advanced Controls (Ctrl+A)"),
                       &TrinkoraMain::mnuFancyModel_Click);
  mnuFancyModel_->setCheckable(true);
  QMenu* sizes = preferences->addMenu(QStringLiteral("Window Size"));
  sizes->setObjectName(QStringLiteral("mnuWidSz"));
  for (int i = 0; i < static_cast<int>(kStandardWindowSizes.size()); ++i) {
    const StandardWindowSize& size = kStandardWindowSizes[static_cast<std::size_t>(i)];
    QAction* action = sizes->addAction(QLatin1String(size.caption));
    action->setObjectName(QLatin1String(size.menuName));
    connect(action, &QAction::triggered, this, [this, i] { mnuWindowSize_Click(i); });
  }
  mnuFile_->addSeparator();
  add(mnuFile_, "mnuExit", QStringLiteral("Exit"), &TrinkoraMain::mnuExit_Click);
  add(mnuFile_, "mnuExit2", QStringLiteral("Exit without Saving"), &TrinkoraMain::mnuExit2_Click);
  add(mnuFile_, "mnuResetProg", QStringLiteral("Reset Program to Just Installed State"),
      &TrinkoraMain::mnuResetProg_Click);
  mnuFlickr_ = menuBar()->addMenu(QStringLiteral("Flickr"));
  mnuFlickr_->setObjectName(QStringLiteral("mnuFlickr"));
  sheetMenus_ = AddSheetMenus(*menuBar(), mnuFlickr_->menuAction(), *mnuFile_, afterSave,
                              *sheetCommands_, [this](int index) { mnuCutLineColor_Click(index); });
  menuCommands_->AddFlickrItems(mnuFlickr_);
  AddPublishingMenus();
  if (OwnPreview()) AddModelMenu();
  mnuHelp_ = menuBar()->addMenu(QStringLiteral("Help"));
  mnuHelp_->setObjectName(QStringLiteral("mnuHelp"));
  menuCommands_->AddHelpItems(mnuHelp_);
  add(mnuHelp_, "mnuAbout", QStringLiteral("About"), &TrinkoraMain::mnuAbout_Click);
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

void TrinkoraMain::WireControls() {
  WindowControls& c = *controls_;
  connect(c.ShowPicIcon, &IconPair::Clicked, this, &TrinkoraMain::ShowPicIcon_Click);
  connect(c.RotateSet, &IconPair::Clicked, this, &TrinkoraMain::RotateSet_Click);
  connect(c.SelectHelp, &IconPair::Clicked, this, [this] { SelectHelp_Click(0); });
  connect(c.ZoomIcon, &IconPair::Clicked, this, &TrinkoraMain::ZoomIcon_Click);
  connect(c.SpinIcon, &IconPair::Clicked, this, &TrinkoraMain::SpinIcon_Click);
  for (int i = 0; i < 2; ++i)
    connect(c.PrintBut[static_cast<std::size_t>(i)], &IconPair::Clicked, this,
            [this, i] { PrintBut_Click(i); });
  connect(c.AnimateIcon, &IconPair::Clicked, this,
          [this](int index) { animation_->AnimateIcon_Click(index); });
  if (services_.editor) return;
  SliceEditor& editor = *ownEditor_;
  editorViews_->Connect(editor);
  // A press on the triangle view takes the picture back from the animation.
  c.rotPic->OnPress = [this, press = c.rotPic->OnPress](Qt::MouseButton b, QPointF p, bool ctrl) {
    animation_->Stop();
    if (press) press(b, p, ctrl);
  };
  for (int i = 0; i < 3; ++i)
    connect(c.AdjustIcon[static_cast<std::size_t>(i)], &IconPair::Clicked, this,
            [&editor, i] { editor.AdjustIcon_Click(i); });
  for (int i = 0; i < 8; ++i)
    connect(c.TriIcon[static_cast<std::size_t>(i)], &IconPair::Clicked, this,
            [&editor, i] { editor.TriIcon_Click(i); });
  for (QLabel* label : c.NewDirLab) label->installEventFilter(this);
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
