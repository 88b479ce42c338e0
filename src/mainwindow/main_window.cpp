#include "mainwindow/main_window.h"

#include "common/cursor_keys.h"
#include "common/file_utils.h"
#include "common/text_files.h"
#include "editing/editor_view.h"
#include "editing/picture_animation.h"
#include "editing/picture_title.h"
#include "editing/slice_editor.h"
#include "session/last_ornament.h"
#include "session/shutdown.h"
#include "session/startup_ornaments.h"
#include "session/window_data.h"
#include "mainwindow/diagnostic_lists.h"
#include "document/document_files.h"
#include "mainwindow/icon_art.h"
#include "mainwindow/layout/screen_layout.h"
#include "mainwindow/layout/window_resizer.h"
#include "mainwindow/layout/window_sizing.h"
#include "mainwindow/menu_commands.h"
#include "mainwindow/queued_input_filter.h"
#include "mainwindow/quit_gate.h"
#include "mainwindow/slices/slice_commands.h"
#include "document/slice_document.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "mainwindow/splash_picture.h"
#include "mainwindow/window_controls.h"
#include "mainwindow/window_key_filter.h"
#include "platform/desktop/special_folders.h"
#include "platform/imaging/kit_image.h"
#include "preview/direction_needle.h"
#include "preview/ornament_preview.h"
#include "preview/preview_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace trinkora {

TrinkoraMain::TrinkoraMain(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent),
      services_(std::move(services)),
      busy_([this](bool busy) { ShowBusy(busy); }),
      commands_({.busy = [this] { return busy_.BusyFlag(); },
                 .beep = [this] { services_.prompts.Beep(); },
                 .hasCurrentSlice = [this] { return parts_->sliceCommands->HasCurrentThumb(); },
                 .spell = [this](bool running) {
                   if (queuedInput_) queuedInput_->CommandRunning(running);
                 }}),
      parts_(std::make_unique<WindowParts>(services_.prompts, busy_, services_.shell,
                                           services_.clipboard)) {
  stockPicture_.Start();  // a new ornament's first frame waits for it at the end of start-up
  setObjectName(QStringLiteral("TrinkoraMain"));
  setWindowTitle(QStringLiteral("Trinkora"));
  resize(800, 600);
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("Client"));
  setCentralWidget(client_);

  WireTimersAndFilters();

  // The controls, then the subsystems that draw into them.
  controls_ = std::make_unique<WindowControls>(client_);
  BuildParts();
  SetStartingUp(startingUp_);
  splashRaft_ = MakeSplashRaft(this, ornaImage_);
  BindCommands();
  BuildMenus();
  BuildLayout();
  WireControls();
  client_->installEventFilter(this);
}

void TrinkoraMain::WireTimersAndFilters() {
  startStuff_.setObjectName(QStringLiteral("StartStuff"));
  startStuff_.setSingleShot(true);
  startStuff_.setInterval(1);
  connect(&startStuff_, &QTimer::timeout, this, &TrinkoraMain::StartStuff_Timer);
  quitGate_ = new QuitGate([this] { return busy_.BusyFlag(); }, [this] { return isVisible(); },
                           [this] { close(); }, this);
  // Installed before the queued-input filter, which so judges a key first.
  QApplication::instance()->installEventFilter(new WindowKeyFilter(
      this,
      [this](const QKeyEvent& key) {
        return parts_->sliceCommands && parts_->sliceCommands->Form_KeyDown(key.key(), key.modifiers());
      },
      [this](const QKeyEvent& key) {
        if (parts_->sliceCommands) parts_->sliceCommands->Form_KeyUp(key.key(), key.modifiers());
      },
      this));
  const desktop::Clock& clock = services_.clock ? *services_.clock : parts_->steadyClock;
  queuedInput_ = new QueuedInputFilter(this, clock, busy_, services_.prompts, this);
  QApplication::instance()->installEventFilter(queuedInput_);
  hideSplashRaft_.setObjectName(QStringLiteral("HideSplashRaft"));
  hideSplashRaft_.setSingleShot(true);
  hideSplashRaft_.setInterval(2500);
  connect(&hideSplashRaft_, &QTimer::timeout, this, &TrinkoraMain::HideSplashRaft_Timer);
  settleAutosave_.setObjectName(QStringLiteral("SettleAutosave"));
  settleAutosave_.setInterval(500);
  connect(&settleAutosave_, &QTimer::timeout, this, &TrinkoraMain::SettleAutosave_Timer);
}

void TrinkoraMain::BuildLayout() {
  resizer_ = std::make_unique<WindowResizer>(
      services_.finishResize, services_.settle,
      WindowResizerCalls{.LayoutScreen = [this] { LayoutScreen(true); },
                         .ResetDevice = [this] { ResetDevice(); },
                         .RestoreLightAndRender =
                             [this] {
                               parts_->preview->RestoreLight();
                               parts_->preview->UpdateScreen_Click();
                             },
                         .StartingUp = [this] { return startingUp_; },
                         .Unloading = [this] { return unloading_; }});
  layout_ = std::make_unique<ScreenLayout>(
      controls_->Layout(*parts_->strip, mnuFancyModel_),
      ScreenLayoutCalls{
          .State = [this] { return CurrentLayoutState(); },
          .SetSmallWindow =
              [this](bool small) {
                if (small) SetSmallWindow();
              },
          // As a press of the zoom icon would: refused while busy.
          .ZoomIcon_Click1 = [this] { commands_.Run(WindowCommand::ZoomIcon, 1); },
          .ShowTriangleViewPicture = [this](QSize size) { ShowTriangleViewPicture(size); },
          .DrawCRTPicture_Click = [this] { parts_->editor->DrawCRTPicture_Click(); },
          .ThumbStrip = [this](const LayoutResult& r) { parts_->strip->ApplyLayout(r); },
          .FinishResize = [this](ResizeTimerAction action) { resizer_->Apply(action); }});
  // In a low window the shape palette reaches down into the advanced controls' band: it stays
  // over the band, so every shape can still be chosen.
  controls_->SelectionShapeRaft->raise();
  // The splash covers everything, the menus' drop-downs aside.
  splashRaft_->raise();
}


TrinkoraMain::~TrinkoraMain() {
  if (waitCursor_) QApplication::restoreOverrideCursor();
  if (busyCursor_) QApplication::restoreOverrideCursor();
  // The strip's widgets outlive this object's members; its calls must not reach them.
  if (parts_->strip) parts_->strip->SetCalls({});
  controls_->Pic->OnPaint = nullptr;
  for (EditorView* view : {controls_->rotPic, controls_->DisplayPic}) {
    view->OnPress = nullptr;
    view->OnMove = nullptr;
    view->OnRelease = nullptr;
  }
}

bool TrinkoraMain::Form_Load(const QStringList& arguments) {
  return Form_Load(arguments.value(0), QFile::encodeName(arguments.value(1)));
}

bool TrinkoraMain::Form_Load(const QString& program, const QByteArray& document) {
  QuitGate::Scope working(*quitGate_);
  SetStartingUp(true);
  modelNotReady_ = true;

  for (QMenu* menu : barMenus_.hiddenAtStart) menu->menuAction()->setVisible(false);
  parts_->editorState = EditorState{};
  parts_->preview->SetRotateBackColor(parts_->editorState.RotateBackColor);
  parts_->sheet = SheetState{};
  parts_->editor->EditorReady = true;
  editorGap_ = 20;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  waitCursor_ = true;

  developerMode_ = IsDeveloperMode(program);

  deviceReady_ = parts_->preview->DeviceStarts();
  if (!deviceReady_) {
    services_.prompts.Msg(FormatVersionInfo(false));
    return false;
  }
  setWindowTitle(QStringLiteral("Trinkora - ") + VersionText());

  QString error;
  plan_ = PrepareFolders(UserDataFolder(), desktop::DocumentsFolder(), services_.prompts, error);
  if (!plan_) {
    services_.prompts.Msg(error, desktop::Buttons::OK, QString(), desktop::Icon::Critical);
    return false;
  }
  // The document's files, the slice files and the sheets live in folders known only now.
  parts_->SetFolders(plan_->folders);
  parts_->document->ReadRecentOrnaments();
  // Half-written archives of saves that were killed: beside the last ornament, in the
  // documents folders and beside the recent documents.
  QStringList recentFolders;
  for (const QString& recent : parts_->document->Recent().List())
    recentFolders << QFileInfo(recent).absolutePath();
  RemoveLeftoverSaves(plan_->folders, recentFolders);
  InstallStartupOrnaments(plan_->folders, FindStartupArchive(desktop::SystemDataFolders()));

  TakeCommandLineDocument(*plan_, UnquotedArgument(document), services_.prompts);
  parts_->document->SetCommandLineTitle(plan_->commandLineTitle);
  ChooseLastOrnament(*plan_);
  // "No" keeps unsaved work aside, what a killed exit had is listed, and an autosave kept from
  // being saved over at another window's exit is offered in its place; while another copy
  // holds the autosave's turn, this waits until the window is on screen.
  SettleAutosaveAtStart(*plan_, services_.prompts);

  scale_ = DetectLargeFonts(services_.screens());
  if (scale_.largeFonts) controls_->DrawIcons(scale_.displayScale);
  PlaceWindow();

  if (width() <= kSmallWindowWidth) {
    SetSmallWindow();
    editorGap_ = 5;
  }
  if (developerMode_) {
    controls_->DumpInfoRaft->show();
    if (auto* developer = menuBar()->findChild<QMenu*>(QStringLiteral("mnuDeveloper")))
      developer->menuAction()->setVisible(true);
    splashRaft_->hide();
    hideSplashRaft_.setInterval(1);
  } else {
    PlaceSplash();
    splashRaft_->show();
    splashRaft_->raise();
  }
  parts_->preview->SetModelTilt(
      FixupScreen(controls_->Fixup(splashRaft_), scale_.displayScale,
                  DocumentSettings().ShowAdvancedControls()));

  if (plan_->ornamentFileToLoad.isEmpty()) parts_->document->AddStockSlice();
  startStuff_.start();
  return true;
}

void TrinkoraMain::PlaceWindow() {
  const desktop::ScreenMetrics screens = services_.screens();
  const QString path = plan_->folders.DataFile(QLatin1String(kWindowDataFile));
  // The defaults need no flush to the disk: lost, they are simply made again at the next start
  // (and the window's own figures replace them at its close).
  if (CtrlKeyDown(services_.input) || !FileExists(path))
    WriteWorkingFile(path,
                     FormatWindowData(DefaultWindowData(screens, scale_.displayScale)).toUtf8());

  const auto text = ReadTextFile(path, 4096);
  const auto data = text ? ParseWindowData(*text) : std::nullopt;
  if (!data) {
    // A damaged file: the window keeps its size, centred on the screen.
    const QRect area = screens.primaryAvailable;
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    return;
  }
  if (data->state == 2) {
    setWindowState(Qt::WindowMaximized);
  } else if (data->state == 1) {
    setWindowState(Qt::WindowMinimized);
  } else {
    // The file holds the outer frame. The borders are known only once the window is on
    // screen, so the size is made good again when they come (KeepStartSize).
    const QRect frame = FitOnScreens(TwipsToPixels(*data, scale_.displayScale), screens);
    SetOuterFrame(this, frame);
    startOuterSize_ = frame.size();
    startBorders_ = WindowBorders(this);
  }
}

void TrinkoraMain::KeepStartSize() {
  if (startOuterSize_.isEmpty() || windowState() != Qt::WindowNoState) return;
  const QSize borders = WindowBorders(this);
  if (borders == startBorders_) return;
  startBorders_ = borders;
  SetOuterSize(this, startOuterSize_);
}

bool TrinkoraMain::event(QEvent* event) {
  // The slice keys themselves reach the window through its key filter.
  if (event->type() == QEvent::WindowDeactivate) parts_->sliceCommands->FocusLost();
  const bool handled = QMainWindow::event(event);
  switch (event->type()) {
    case QEvent::WindowBlocked:  // a modal dialog opened over the window
      if (parts_->animation) parts_->animation->Stop();
      break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
      KeepStartSize();
      // The splash covers the window at the size and state it finally has on screen.
      if (splashRaft_ && !splashRaft_->isHidden()) PlaceSplash();
      break;
    default:
      break;
  }
  return handled;
}

void TrinkoraMain::PlaceSplash() {
  splashRaft_->setGeometry(rect());
  if (smallWindow_) {
    // A small window shows the picture scaled down at the panel's origin.
    ornaImage_->setGeometry(0, 0, 450, 150);
    return;
  }
  const QSize picture(kOrnaImageWidth, kOrnaImageHeight);
  ornaImage_->resize(picture);
  const QRect outer = frameGeometry();
  ornaImage_->move((outer.width() - picture.width()) / 2, (outer.height() - picture.height()) / 3);
}

void TrinkoraMain::StartStuff_Timer() {
  startStuff_.stop();
  if (shutDown_) return;
  QuitGate::Scope working(*quitGate_);
  if (!parts_->preview->CheckDevice()) return;  // the splash stays, start-up stops here
  parts_->preview->SetUpScene();
  if (waitCursor_) {
    QApplication::restoreOverrideCursor();
    waitCursor_ = false;
  }
  if (!unloading_)
    parts_->preview->BuildOrnamentModel(
        FileExists(plan_->folders.DataFile(QStringLiteral("RotateModel.txt"))));
  modelNotReady_ = false;

  DocumentServices& document = *parts_->document;
  bool loaded = false;
  if (!plan_->ornamentFileToLoad.isEmpty()) {
    // A double-clicked document is read where it lies while its copy is being made.
    loaded = plan_->documentCopy ? document.LoadCopiedOrnament(*plan_->documentCopy)
                                 : document.LoadOrnament(plan_->ornamentFileToLoad);
    plan_->documentCopy.reset();
    plan_->ornamentFileToLoad.clear();
    // A document that cannot be opened leaves a new ornament, never an empty window.
    if (!loaded) document.AddStockSlice();
    else parts_->menuCommands->TakeModelBackColor();
  }
  if (!loaded) {
    // Every face shows the new ornament's one slice; loading its picture (the stock one,
    // decoded meanwhile) turns it onto them; its texture file is neither decoded nor written.
    parts_->preview->ShowSliceOnAllFaces(document.CurrentSlice());
    try {
      StockPicturePrefetch::Prefetched stock = stockPicture_.Take();
      parts_->OfferFaceTexture(stock.picture, stock.faceTexture);
      parts_->editor->LoadNewSlicePicture(stock.picture);
    } catch (const imaging::ImagingError& error) {
      services_.prompts.Msg(error.Message(), desktop::Buttons::OK, QString(),
                            desktop::Icon::Exclamation);
    }
  }
  // The selection takes the picture just decoded (and turned) as it is; after a load, the
  // load's own decode.
  document.ShowCurrentSlice(loaded ? QImage() : parts_->editor->BasePicture());

  LayoutScreen(true);
  // The layout may have changed how many thumbnails fit.
  parts_->strip->Slider_ThumbShowingInSliderForSlice(parts_->slices.CurrentSlice);
  // The first frame at the laid-out size now, rather than after the resize pause.
  ResetDevice();
  parts_->preview->UpdateScreen_Click();
  DumpData();
  SetStartingUp(false);
  hideSplashRaft_.start();
}

void TrinkoraMain::HideSplashRaft_Timer() {
  hideSplashRaft_.stop();
  splashRaft_->hide();
  startOuterSize_ = QSize();  // from now on the size is the user's
  for (QMenu* menu : barMenus_.hiddenAtStart) menu->menuAction()->setVisible(true);
  UpdateCaption();
  if (plan_ && !plan_->autosaveSettled && !unloading_) settleAutosave_.start();
}

void TrinkoraMain::SettleAutosave_Timer() {
  // Not over a dialog or a load; the next tick comes back.
  if (!plan_ || unloading_ || busy_.BusyFlag() || QApplication::activeModalWidget()) return;
  if (!SettleAutosaveAtStart(*plan_, services_.prompts)) return;  // the turn is still held
  settleAutosave_.stop();
  const QString kept = std::exchange(plan_->ornamentFileToLoad, QString());
  if (kept.isEmpty()) return;
  QuitGate::Scope working(*quitGate_);
  if (parts_->document->LoadOrnament(kept)) AfterDocumentChange();
}

void TrinkoraMain::StateChanged(const DocumentStateChange& change) {
  if (change.caption) setWindowTitle(*change.caption);
  if (change.pictureTitle) SetPictureTitle(*change.pictureTitle);
  if (change.triIcon) SetTriIcon(*change.triIcon);
  if (change.setting) DocumentSettingChanged(*change.setting);
  if (change.slicesChanged) DumpData();
}

void TrinkoraMain::SetStartingUp(bool startingUp) {
  startingUp_ = startingUp;
  parts_->document->SetStartingUp(startingUp);
  parts_->preview->SetStartingUp(startingUp);
}

void TrinkoraMain::SetSmallWindow() {
  smallWindow_ = true;
  parts_->preview->SetSmallWindow(true);
}

void TrinkoraMain::UpdateCaption() { setWindowTitle(parts_->document->Caption()); }

LayoutState TrinkoraMain::CurrentLayoutState() const {
  LayoutState s;
  s.PrintingSheet = busy_.BuildingSheet();
  s.ShowAdvancedControls = DocumentSettings().ShowAdvancedControls();
  s.ModelTilted = parts_->preview->ModelTilted();
  s.SpecialLayout = specialLayout_;
  s.ModelNotReady = modelNotReady_;
  s.SmallWindow = smallWindow_;
  s.EditorGap = editorGap_;
  s.NoSlice = !parts_->slices.LiveSlice(parts_->slices.CurrentSlice);
  const QSize turned = parts_->editor->RotatedPicture().size();
  s.RotatedPicWidth = turned.width();
  s.RotatedPicHeight = turned.height();
  return s;
}

void TrinkoraMain::LayoutScreen(bool Redraw) {
  // Only a full layout shows the editor's views and panels: the first layout after a slice is
  // current again (a picture added to an emptied ornament) is a full one.
  const bool noSlice = !parts_->slices.LiveSlice(parts_->slices.CurrentSlice);
  layout_->LayoutScreen(Redraw || (editorHiddenForNoSlice_ && !noSlice));
  editorHiddenForNoSlice_ = noSlice;
}

void TrinkoraMain::SetPictureTitle(const QString& caption) {
  controls_->OText->setText(caption);
  layout_->PositionPictureTitle();
}

void TrinkoraMain::ResetDevice() {
  // A window made so small that the 3D view has no area keeps the device it has (the view
  // shows nothing): a device of no size cannot be made, and that failure ends the program.
  if (controls_->Pic->width() <= 0 || controls_->Pic->height() <= 0) return;
  // The fresh device has only the ambient light back; the scene's light goes on at once, so
  // no redraw before the settling pause ends shows the ornament unlit.
  parts_->preview->ResetDevice();
}

bool TrinkoraMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize && resizer_)
    resizer_->Form_Resize(isMinimized());
  if (watched == client_ && event->type() == QEvent::MouseMove)
    Form_MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
  // Over the picture title the caption shows its hint; moving on puts the caption back.
  if (watched == controls_->OText && event->type() == QEvent::Enter && !captionHint_.Showing())
    captionHint_.ShowHint(QLatin1String(kPictureTitleHint));
  else if (watched == controls_->OText && event->type() == QEvent::Leave)
    captionHint_.EndHint();
  if (event->type() == QEvent::MouseButtonPress) {
    const auto& labels = controls_->NewDirLab;
    const auto it = std::find(labels.begin(), labels.end(), watched);
    if (it != labels.end()) {
      commands_.Run(WindowCommand::NewDirLab, static_cast<int>(it - labels.begin()));
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- The busy state -----------------------------------------------------------------------

void TrinkoraMain::ShowBusy(bool busy) {
  // A sheet's build wants the editor to make the print cell (a cell's copy asks for it with
  // its redraw, SliceEdits::CopyCell).
  if (parts_->editor) parts_->editor->SetPrintingSheet(busy_.BuildingSheet());
  if (busy && parts_->animation) parts_->animation->Stop();
  // A sheet's build shows its progress in the caption; the caption it found comes back.
  if (busy && busy_.BuildingSheet()) {
    captionBeforeSheet_ = windowTitle();
  } else if (!busy && captionBeforeSheet_) {
    if (windowTitle() != *captionBeforeSheet_) setWindowTitle(*captionBeforeSheet_);
    captionBeforeSheet_.reset();
  }
  if (queuedInput_) queuedInput_->BusyChanged(busy);
  if (busy && !busyCursor_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    busyCursor_ = true;
  } else if (!busy && busyCursor_) {
    QApplication::restoreOverrideCursor();
    busyCursor_ = false;
  }
  for (QMenu* menu : barMenus_.offWhileBusy) menu->setEnabled(!busy);
}

// ---- Slices -------------------------------------------------------------------------------

void TrinkoraMain::ThumbClicked(int index) {
  parts_->animation->Stop();
  parts_->sliceDocument->Thumb_Click(index);
}

void TrinkoraMain::ShowTriangleViewPicture(QSize size) {
  const QImage turned = parts_->editor->RotatedPicture();
  if (turned.isNull() || size.isEmpty()) {
    controls_->rotPic->clear();
    return;
  }
  controls_->rotPic->ShowResampled(turned, size);
  parts_->editor->DrawTriangle();  // the outline lies in view pixels: a new size moves it
}

void TrinkoraMain::DumpData() {
  trinkora::DumpData(controls_->DumpInfoRaft, controls_->List,
                     {parts_->slices, ThumbSlices(), parts_->preview->FaceSlices()});
}

// ---- The 3D preview's host -----------------------------------------------------------------

void TrinkoraMain::ShowSpinIcon(int index) { controls_->SpinIcon->SetState(index); }

void TrinkoraMain::RedrawEditor() { parts_->editor->DrawCRTPicture_Click(); }

// ---- Tool icons ---------------------------------------------------------------------------

// The icons' guards (busy) are the command table's.
void TrinkoraMain::ShowPicIcon_Click(int index) {
  controls_->ShowPicIcon->SetState(index == 1 ? 0 : 1);
  LayoutScreen(true);
}

void TrinkoraMain::RotateSet_Click(int) {
  WindowControls& c = *controls_;
  const QRect bar = c.SelectionControlRaft->geometry();
  c.DirRaft->move(bar.left() + bar.width() / 2 - c.DirRaft->width() / 2, bar.top() + bar.height());
  if (c.DirRaft->isVisible()) {
    c.DirRaft->hide();
    c.RotateSet->SetState(0);
    return;
  }
  // The dial afresh with the needle of the current slice's turn.
  const float scale = scale_.largeFonts ? scale_.displayScale : 1.0f;
  const SliceRecord* slice = parts_->slices.Slice(parts_->slices.CurrentSlice);
  QPixmap dial = DrawIcon(IconArt::NewDir, c.NewDir->size());
  QPainter needle(&dial);
  needle.setRenderHint(QPainter::Antialiasing);
  ShowCOBJDirection(needle, slice ? slice->Rot : 0.0f, scale);
  needle.end();
  c.NewDir->setPixmap(dial);
  c.DirRaft->show();
  c.DirRaft->raise();
  c.RotateSet->SetState(1);
}

void TrinkoraMain::SelectHelp_Click(int) {
  parts_->animation->Stop();
  try {
    parts_->editor->mnuEditPic_Click();
    // An accepted edit made the slice a new thumbnail.
    if (const QString thumb = parts_->editor->EditedThumbFile(); !thumb.isEmpty())
      parts_->thumbs.LoadPictureToThumb(parts_->thumbs.CurrentThumb(), thumb);
  } catch (const imaging::ImagingError& error) {
    services_.prompts.Msg(error.Message(), desktop::Buttons::OK, QString(),
                          desktop::Icon::Exclamation);
  }
  LayoutScreen(true);
}

void TrinkoraMain::ZoomIcon_Click(int index) { parts_->editor->ZoomIcon_Click(index); }

// ---- The slice editor's host ---------------------------------------------------------------

void TrinkoraMain::SetAdjustIcon(int mode) { controls_->AdjustIconRow.Select(mode); }

void TrinkoraMain::SetTriIcon(int shape) { controls_->TriIconRow.Select(shape); }

void TrinkoraMain::ShowZoomedView(bool zoomed) {
  WindowControls& c = *controls_;
  c.ZoomIcon->SetState(zoomed ? 1 : 0);
  QWidget* view = zoomed ? static_cast<QWidget*>(c.DisplayPic) : c.rotPic;
  c.DisplayPic->setVisible(zoomed);
  c.rotPic->setVisible(!zoomed);
  c.SelectionShapeRaft->move(view->x() + view->width() + 2, c.SelectionShapeRaft->y());
  view->update();
}

void TrinkoraMain::CloseDirectionPanel() {
  controls_->DirRaft->setVisible(!controls_->DirRaft->isVisible());
  controls_->RotateSet->SetState(0);
}

void TrinkoraMain::SpinIcon_Click(int index) {
  // Refused while busy by its command's guard.
  parts_->preview->SpinIcon_Click(index);
}

// ---- Menus --------------------------------------------------------------------------------

void TrinkoraMain::mnuFancyModel_Click() {
  // The window is laid out anew by the settings' listener.
  DocumentSettings().ChooseAdvancedControls(mnuFancyModel_->isChecked());
}

void TrinkoraMain::mnuLoadOrnament_Click() {
  QuitGate::Scope working(*quitGate_);
  if (parts_->document->LoadOrnament(AddMode::No)) AfterDocumentChange();
}

void TrinkoraMain::mnuSaveOrnament_Click(bool silentSave) {
  QuitGate::Scope working(*quitGate_);
  parts_->document->mnuSaveOrnament_Click(silentSave);
}

void TrinkoraMain::mnuDefAuthor_Click() {
  parts_->document->mnuDefAuthor_Click();
}

void TrinkoraMain::AfterDocumentChange() {
  parts_->menuCommands->TakeModelBackColor();
  parts_->animation->Stop();
  LayoutScreen(true);
  parts_->preview->UpdateScreen_Click();
}

void TrinkoraMain::mnuWindowSize_Click(int index) {
  if (index < 0 || index >= static_cast<int>(kStandardWindowSizes.size())) return;
  const StandardWindowSize& size = kStandardWindowSizes[static_cast<std::size_t>(index)];
  if (index + 1 < static_cast<int>(kStandardWindowSizes.size())) {
    ResizeWindowToStandardSize(this, size.width, size.height, scale_.displayScale,
                               services_.screens());
    return;
  }
  ApplySpecialRecordingLayout(
      {this, client_, controls_->SpecialPic, controls_->SpecialNote}, scale_.displayScale,
      services_.screens());
  specialLayout_ = true;
  LayoutScreen(true);
}

void TrinkoraMain::mnuExit_Click() { close(); }

void TrinkoraMain::mnuExit2_Click() {
  exitWithoutSaving_ = true;
  close();
}

void TrinkoraMain::mnuResetProg_Click() {
  // The reset ends the program without the exit's save, so the open ornament's changes are
  // asked about first, as before a load; Cancel there leaves everything.
  {
    QuitGate::Scope working(*quitGate_);
    if (!parts_->document->SaveChangesFirst()) return;
  }
  if (quitGate_->Pending()) return;  // a close came meanwhile: it ends the program as usual
  const auto answer = services_.prompts.Msg(
      QStringLiteral("Trinkora will end. The next time the program\r\n"
                     "is run it will be reset to its 'just installed' state"),
      desktop::Buttons::OKCancel, QStringLiteral("Reset the Program?"));
  if (answer == desktop::Answer::Cancel) return;
  resetOnExit_ = true;
  close();
}

void TrinkoraMain::mnuAbout_Click() { services_.prompts.Msg(FormatVersionInfo(deviceReady_)); }

void TrinkoraMain::closeEvent(QCloseEvent* event) {
  if (parts_->preview->RenderLoopRunning()) {
    // The spin loop closes the window itself once it has stopped.
    parts_->preview->StopRenderLoopAndCloseAfter();
    event->ignore();
    return;
  }
  // A close in the middle of start-up, a load, a save or a dialog waits for it to end.
  if (!shutDown_ && quitGate_->Hold()) {
    event->ignore();
    return;
  }
  unloading_ = true;
  parts_->document->SetUnloading(true);
  startStuff_.stop();
  hideSplashRaft_.stop();
  settleAutosave_.stop();
  resizer_->Apply(ResizeTimerAction::Stop);
  if (!shutDown_ && plan_) {
    shutDown_ = true;
    int state = 0;
    if (isMaximized()) state = 2;
    else if (isMinimized()) state = 1;
    ShutdownOptions options;
    options.exitWithoutSaving = exitWithoutSaving_;
    options.resetOnExit = resetOnExit_;
    options.displayScale = scale_.displayScale;
    options.placement = PixelsToTwips(frameGeometry(), state, scale_.displayScale);
    RunShutdown(plan_->folders, options, *parts_->document, *parts_->preview, services_.prompts);
  }
  event->accept();
}

}  // namespace trinkora
