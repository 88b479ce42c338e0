#include "mainwindow/main_window.h"

#include "common/cursor_keys.h"
#include "common/file_utils.h"
#include "common/text_files.h"
#include "document/shutdown.h"
#include "document/startup_ornaments.h"
#include "document/window_data.h"
#include "mainwindow/splash_picture.h"
#include "platform/desktop/special_folders.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>

namespace trinkora {

namespace {
constexpr int kSmallWindowWidth = 480;
}

TrinkoraMain::TrinkoraMain(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("TrinkoraMain"));
  setWindowTitle(QStringLiteral("Trinkora"));
  resize(800, 600);
  setCentralWidget(new QWidget(this));

  startStuff_.setObjectName(QStringLiteral("StartStuff"));
  startStuff_.setSingleShot(true);
  startStuff_.setInterval(1);
  connect(&startStuff_, &QTimer::timeout, this, &TrinkoraMain::StartStuff_Timer);
  hideSplashRaft_.setObjectName(QStringLiteral("HideSplashRaft"));
  hideSplashRaft_.setSingleShot(true);
  hideSplashRaft_.setInterval(2500);
  connect(&hideSplashRaft_, &QTimer::timeout, this, &TrinkoraMain::HideSplashRaft_Timer);

  splashRaft_ = new QWidget(this);
  splashRaft_->setObjectName(QStringLiteral("SplashRaft"));
  splashRaft_->setAutoFillBackground(true);
  QPalette palette = splashRaft_->palette();
  palette.setColor(QPalette::Window, QColor(0x33, 0x28, 0x25));
  splashRaft_->setPalette(palette);
  ornaImage_ = new QLabel(splashRaft_);
  ornaImage_->setObjectName(QStringLiteral("OrnaImage"));
  ornaImage_->setPixmap(QPixmap::fromImage(MakeOrnaImage()));
  ornaImage_->setScaledContents(true);
  ornaImage_->resize(kOrnaImageWidth, kOrnaImageHeight);
  splashRaft_->hide();

  BuildMenus();
}

TrinkoraMain::~TrinkoraMain() {
  if (waitCursor_) QApplication::restoreOverrideCursor();
}

void TrinkoraMain::BuildMenus() {
  mnuFile_ = menuBar()->addMenu(QStringLiteral("File"));
  mnuFile_->setObjectName(QStringLiteral("mnuFile"));
  auto add = [this](QMenu* menu, const char* name, const QString& caption, auto slot) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  add(mnuFile_, "mnuExit", QStringLiteral("Exit"), &TrinkoraMain::mnuExit_Click);
  add(mnuFile_, "mnuExit2", QStringLiteral("Exit without Saving"), &TrinkoraMain::mnuExit2_Click);
  add(mnuFile_, "mnuResetProg", QStringLiteral("Reset Program to Just Installed State"),
      &TrinkoraMain::mnuResetProg_Click);
  mnuFlickr_ = menuBar()->addMenu(QStringLiteral("Flickr"));
  mnuFlickr_->setObjectName(QStringLiteral("mnuFlickr"));
  mnuHelp_ = menuBar()->addMenu(QStringLiteral("Help"));
  mnuHelp_->setObjectName(QStringLiteral("mnuHelp"));
  add(mnuHelp_, "mnuAbout", QStringLiteral("About"), &TrinkoraMain::mnuAbout_Click);
}

bool TrinkoraMain::Form_Load(const QStringList& arguments) {
  startingUp_ = true;
  modelNotReady_ = true;

  for (QMenu* menu : {mnuFile_, mnuFlickr_, mnuHelp_}) menu->menuAction()->setVisible(false);
  editorState_ = EditorState{};
  sheetState_ = SheetState{};
  editorGap_ = 20;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  waitCursor_ = true;

  developerMode_ = IsDeveloperMode(arguments.value(0));

  deviceReady_ = services_.preview.DeviceStarts();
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
  services_.document.ReadRecentOrnaments();
  InstallStartupOrnaments(plan_->folders, FindStartupArchive(desktop::SystemDataFolders()));

  TakeCommandLineDocument(*plan_, CommandLineArgument(arguments), services_.prompts);
  ChooseLastOrnament(*plan_);

  scale_ = DetectLargeFonts(services_.screens());
  PlaceWindow();

  if (width() <= kSmallWindowWidth) {
    smallWindow_ = true;
    editorGap_ = 5;
  }
  if (developerMode_) {
    splashRaft_->hide();
    hideSplashRaft_.setInterval(1);
  } else {
    PlaceSplash();
    splashRaft_->show();
    splashRaft_->raise();
  }

  if (plan_->ornamentFileToLoad.isEmpty()) services_.document.AddStockSlice();
  startStuff_.start();
  return true;
}

void TrinkoraMain::PlaceWindow() {
  const desktop::ScreenMetrics screens = services_.screens();
  const QString path = plan_->folders.DataFile(QLatin1String(kWindowDataFile));
  if (CtrlKeyDown(services_.input) || !FileExists(path))
    WriteTextFileAtomic(path, FormatWindowData(DefaultWindowData(screens, scale_.displayScale)));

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
    const QRect frame = FitOnScreens(TwipsToPixels(*data, scale_.displayScale), screens);
    move(frame.topLeft());
    resize(frame.size());
  }
}

void TrinkoraMain::PlaceSplash() {
  splashRaft_->setGeometry(rect());
  QSize picture(kOrnaImageWidth, kOrnaImageHeight);
  if (smallWindow_) picture = QSize(450, 150);
  ornaImage_->resize(picture);
  const QRect outer = frameGeometry();
  ornaImage_->move((outer.width() - picture.width()) / 2, (outer.height() - picture.height()) / 3);
}

void TrinkoraMain::StartStuff_Timer() {
  startStuff_.stop();
  if (!services_.preview.CheckDevice()) return;  // the splash stays, start-up stops here
  services_.preview.SetUpScene();
  if (waitCursor_) {
    QApplication::restoreOverrideCursor();
    waitCursor_ = false;
  }
  if (!unloading_)
    services_.preview.BuildOrnamentModel(
        FileExists(plan_->folders.DataFile(QStringLiteral("RotateModel.txt"))));
  modelNotReady_ = false;

  DocumentServices& document = services_.document;
  bool loaded = false;
  if (!plan_->ornamentFileToLoad.isEmpty()) {
    loaded = document.LoadOrnament(plan_->ornamentFileToLoad);
    plan_->ornamentFileToLoad.clear();
    // A document that cannot be opened leaves a new ornament, never an empty window.
    if (!loaded) document.AddStockSlice();
  }
  if (!loaded) {
    services_.preview.SetAllTextures(document.CurrentTextureFile(), document.CurrentSlice());
    services_.editor.LoadCurrentPicture(false);
  }
  document.ShowCurrentSlice();
  startingUp_ = false;
  hideSplashRaft_.start();
}

void TrinkoraMain::HideSplashRaft_Timer() {
  hideSplashRaft_.stop();
  splashRaft_->hide();
  for (QMenu* menu : {mnuFile_, mnuFlickr_, mnuHelp_}) menu->menuAction()->setVisible(true);
  UpdateCaption();
}

void TrinkoraMain::UpdateCaption() {
  const QString name = services_.document.OrnamentName();
  if (name.isEmpty() || name == QLatin1String("LastOrnament"))
    setWindowTitle(QStringLiteral("Trinkora - ") + VersionText());
  else if (services_.document.OrnamentChanged())
    setWindowTitle(name + QStringLiteral(" Ornament - Changed"));
  else
    setWindowTitle(name + QStringLiteral(" Ornament"));
}

void TrinkoraMain::mnuExit_Click() { close(); }

void TrinkoraMain::mnuExit2_Click() {
  exitWithoutSaving_ = true;
  close();
}

void TrinkoraMain::mnuResetProg_Click() {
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
  if (services_.preview.RenderLoopRunning()) {
    // The spin loop closes the window itself once it has stopped.
    services_.preview.StopRenderLoopAndCloseAfter();
    event->ignore();
    return;
  }
  unloading_ = true;
  startStuff_.stop();
  if (!shutDown_ && plan_) {
    shutDown_ = true;
    int state = 0;
    if (isMaximized()) state = 2;
    else if (isMinimized()) state = 1;
    ShutdownOptions options;
    options.exitWithoutSaving = exitWithoutSaving_;
    options.resetOnExit = resetOnExit_;
    options.displayScale = scale_.displayScale;
    options.placement =
        PixelsToTwips(QRect(frameGeometry().topLeft(), size()), state, scale_.displayScale);
    RunShutdown(plan_->folders, options, services_.document, services_.preview,
                services_.prompts);
  }
  event->accept();
}

}  // namespace trinkora
