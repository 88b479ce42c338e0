#pragma once
// The main window: the composition root. It keeps the widgets, the layout and the wiring of the
// command table; its parts (window_parts.h) build and own the subsystems and the state they
// share. It builds the controls and the parts, runs start-up and shut-down and wires the
// subsystems' services together.

#include "common/screen_scale.h"
#include "session/busy_state.h"
#include "session/startup.h"
#include "mainwindow/command_table.h"
#include "mainwindow/sheet_menus.h"
#include "mainwindow/window_caption_hint.h"
#include "preview/stock_picture_prefetch.h"
#include "mainwindow/window_parts.h"
#include "platform/desktop/prompts.h"
#include "platform/desktop/screen_metrics.h"
#include "platform/mail/mail_settings.h"
#include "preview/d3d_init.h"
#include "preview/model_mouse.h"
#include "preview/preview_host.h"
#include "services/editor_services.h"
#include "services/sheet_services.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;

namespace trinkora {

class DocumentFiles;
class FaceMapWidget;
class MenuCommands;
class OneShotTimer;
class OrnamentPreview;
class OrnamentSettings;
class QuitGate;
class QueuedInputFilter;
class ScreenLayout;
class SliceCommands;
class SliceEditor;
class ThumbnailStrip;
class WindowResizer;
struct WindowControls;
struct LayoutState;
struct TrinkoraMainProbe;

// Everything the window reaches outside itself: the prompts, the input state and the screens,
// and what a test may hand in for the desktop's clock, clipboard and opener, the 3D device, the
// resize timers and the mail. Any pointer or function left empty means the real one.
struct MainWindowServices {
  desktop::Prompts& prompts;
  desktop::InputState& input;
  std::function<desktop::ScreenMetrics()> screens = desktop::CurrentScreenMetrics;
  // The program's clock: the spin loop's, the 3D view's and the one the busy spells are
  // measured with against the input events' time stamps; else the steady clock.
  const desktop::Clock* clock = nullptr;
  QString helpDocument = {};  // else the help document beside the program
  desktop::Clipboard* clipboard = nullptr;  // else the system clipboard
  D3DInit::DeviceFactory deviceFactory = {};  // the 3D device; else the software device
  OneShotTimer* finishResize = nullptr;  // FinishResize and the settle pause after it; else
  OneShotTimer* settle = nullptr;        // Qt timers
  desktop::ShellOpener* shell = nullptr;  // opens sheets, web pages and the help; else Qt's
  // Publishing: the publishing settings and the mail transport; else the settings file and
  // the SMTP transport.
  std::function<mail::MailSettingsLoad()> mailSettings = {};
  std::function<std::unique_ptr<mail::MailTransport>(const mail::MailSettings&)> mailTransport = {};
};

namespace publishing {
class MailIt;
}  // namespace publishing

class TrinkoraMain final : public QMainWindow,
                           private PreviewHost,
                           private EditorHost,
                           private DocumentHost,
                           private ModelMouseHost {
  Q_OBJECT
 public:
  TrinkoraMain(MainWindowServices services, QWidget* parent = nullptr);
  ~TrinkoraMain() override;

  // The first stage of start-up, while the window is still hidden. arguments are the
  // program's own (arguments[0] its path, arguments[1] the document). False when the program
  // cannot run: the caller ends it.
  bool Form_Load(const QStringList& arguments);
  // The same with the document argument as the program received it, in bytes (see
  // TakeDocumentArgument): what the program's main hands over.
  bool Form_Load(const QString& program, const QByteArray& document);

  // The second stage, about a millisecond after the window shows.
  void StartStuff_Timer();
  void HideSplashRaft_Timer();
  // Takes the autosave's turn that another copy held as this one started, once it is free:
  // the start's work on the kept autosaves, and their offer, which a Yes loads.
  void SettleAutosave_Timer();

  // Runs a command of the window's table (command_table.h) as its menu item, icon or key
  // does: through the window's one runner, behind its guard, so a command refused while busy
  // only beeps.
  void RunCommand(WindowCommand command, int arg = 0) { commands_.Run(command, arg); }

  void mnuExit_Click();
  void mnuExit2_Click();
  void mnuResetProg_Click();
  void mnuAbout_Click();
  void mnuFancyModel_Click();
  // The File menu's document commands (the window's own document only).
  void mnuLoadOrnament_Click();
  // silentSave: a sheet's save before its build, without a dialog where the title's name is free.
  void mnuSaveOrnament_Click(bool silentSave = false);
  void mnuDefAuthor_Click();
  // "Preferences" > "Window Size": index into kStandardWindowSizes; the last is "Special".
  void mnuWindowSize_Click(int index);

  // "Flickr" > "Publish Ornament...": the ornament by e-mail to the photo-sharing service.
  void mnuPublish_Click();
  // The developer dumps (the Developer menu, shown in developer mode only).
  void DumpToPDF();
  void PrintVerts();
  void mnuCutLineColor_Click(int index);
  // The Model commands of the File and Preferences menus (model_wiring.cpp).
  void mnuModel2Clip_Click();
  void mnuTransparent_Click();

  // LayoutScreen(Redraw): lays the window out from its client size.
  void LayoutScreen(bool Redraw) override;


 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The tests' and benchmarks' reach inside (tests/support/trinkora_main_probe.h).
  friend struct TrinkoraMainProbe;

  // The tool icons' handlers: refused while busy by their commands' guards only, so they are
  // reached only through the runner (RunCommand).
  void ShowPicIcon_Click(int index);
  void RotateSet_Click(int index);
  void SelectHelp_Click(int index);
  void ZoomIcon_Click(int index);
  void SpinIcon_Click(int index);
  // The print icon: 0 prints, 1 opens the Print menu at the pointer.
  void PrintBut_Click(int index);
  // The tilt icon: 1 tilts the model, 0 sets it upright (model_wiring.cpp).
  void OrientBut_Click(int index);

  // PreviewHost
  void PressSpinIcon(int index) override { commands_.Run(WindowCommand::SpinIcon, index); }
  void ShowSpinIcon(int index) override;
  void RedrawEditor() override;
  void UnloadMainWindow() override { close(); }
  // EditorHost (Beep also serves the preview's mouse)
  void Beep() override { services_.prompts.Beep(); }
  void SetAdjustIcon(int mode) override;
  void SetTriIcon(int shape) override;
  void ShowZoomedView(bool zoomed) override;
  void CloseDirectionPanel() override;

  // DocumentHost: the caption, the picture title, the shape icon, the settings' check marks
  // and the diagnostic lists follow the document's state.
  void StateChanged(const DocumentStateChange& change) override;
  // Start-up begins or ends: the document and the 3D view are told.
  void SetStartingUp(bool startingUp);
  // The window is small from now on: the 3D view is told (its scene and mesh are made for it).
  void SetSmallWindow();
  // The picture title's caption, placed under the triangle view.
  void SetPictureTitle(const QString& caption);
  // Refills the diagnostic lists (they show in the developer set-up only).
  void DumpData();
  // The window's fields as the layout reads them.
  LayoutState CurrentLayoutState() const;

  // The construction's steps: the start-up timers and the input filters, the subsystems
  // (parts_wiring.cpp) and the layout with its resizer.
  void WireTimersAndFilters();
  void BuildParts();
  void BuildDocumentParts();
  void BuildLayout();
  // The handlers of the window's commands, the menus made from the command table and what
  // other tables add to them (window_wiring.cpp).
  void BindCommands();
  void BindFillCommands();
  void BuildMenus();
  void FillMenu(Fill fill, QMenu& menu);
  void WireControls();
  void PlaceWindow();
  // Until the splash goes: the outer size WindowData.txt gave, kept when the borders arrive.
  void KeepStartSize();
  void PlaceSplash();
  void UpdateCaption();
  void ShowBusy(bool busy);
  void ThumbClicked(int index);
  // The 3D view's mouse, the face map and the Model menu (model_wiring.cpp).
  void WireModelMouse();
  // ModelMouseHost
  void HidePointer(bool hidden) override;
  void Picked(const PickResult& pick) override;
  // After faces were given a slice or emptied: the slice is recalculated so its coordinates
  // reach them, the developer lists are refilled and the ornament is marked changed.
  void FacesChanged() override;
  // The Model menu: every face to the current slice, or none.
  void mnuModelSetAll_Click();
  void mnuModelReset_Click();
  // The current slice's texture file; empty when the current slice is deleted or there is
  // none, so that nothing puts a slice the document no longer has on a face.
  QString LiveSliceTextureFile() const;
  // The tilt icon's picture and visibility from the model's tilt.
  void ShowOrientBut();
  // The pointer onto a thumbnail marks the faces showing its slice on the face map; onto the
  // strip's panel it takes the marks away.
  void Thumb_MouseMove(int index);
  void PicRaft_MouseMove();
  // The pointer over the bare window puts back a caption a hint replaced.
  void Form_MouseMove(QPoint at);
  // After a document was loaded from a menu: the triangle view, the layout and a frame.
  void AfterDocumentChange();
  // The document's settings: the check marks of "Pure Green is Transparent", "Show Advanced
  // Controls" and the cut-line colours show them, the 3D view, its mouse and the editor are
  // told the transparent mode and the face assignment, a change the save keeps marks the
  // ornament changed and the advanced controls lay the window out (window_wiring.cpp).
  OrnamentSettings& DocumentSettings();
  const OrnamentSettings& DocumentSettings() const;
  void BindDocumentSettings();
  void ShowDocumentSettings();
  void DocumentSettingChanged(const OrnamentSettings::Change& change);
  // The editor's turned picture in the triangle view at size.
  void ShowTriangleViewPicture(QSize size);
  // The device anew at Pic's present size, with its states.
  void ResetDevice();
  // The slice of each thumbnail, thumbnail 1 first.
  std::vector<int> ThumbSlices() const;

  MainWindowServices services_;
  std::optional<StartupPlan> plan_;
  ScreenScale scale_;
  SheetMenus sheetMenus_;
  BusyState busy_;
  // The window's commands: their handlers behind their guards.
  CommandRunner commands_;

  bool startingUp_ = true;
  bool modelNotReady_ = true;
  bool developerMode_ = false;
  bool deviceReady_ = false;
  bool smallWindow_ = false;
  bool specialLayout_ = false;
  int editorGap_ = 20;
  // The last layout hid the editor for want of a live slice.
  bool editorHiddenForNoSlice_ = false;
  bool unloading_ = false;
  bool shutDown_ = false;
  bool exitWithoutSaving_ = false;
  bool resetOnExit_ = false;
  bool waitCursor_ = false;
  bool busyCursor_ = false;
  bool settingsShown_ = false;  // the menus show the document's settings
  // The caption a sheet's build found, back when the build's busy state ends.
  std::optional<QString> captionBeforeSheet_;

  // Holds a close that arrives in the middle of work until the work is over.
  QuitGate* quitGate_ = nullptr;
  // Refuses the clicks and key presses made while the window was busy when they arrive.
  QueuedInputFilter* queuedInput_ = nullptr;

  QSize startOuterSize_;  // empty once start-up is over or when the file gave no size
  QSize startBorders_;

  QTimer startStuff_;
  StockPicturePrefetch stockPicture_;  // decoding while the window is built
  QTimer hideSplashRaft_;
  QTimer settleAutosave_;  // runs while the start's autosave work waits for its turn
  QWidget* client_ = nullptr;
  QWidget* splashRaft_ = nullptr;
  QLabel* ornaImage_ = nullptr;
  // The File, Flickr and Help menus, off while busy; those and Print, hidden while the splash
  // shows.
  BarMenus barMenus_;
  QAction* mnuFancyModel_ = nullptr;

  std::unique_ptr<WindowControls> controls_;
  // The hint in the caption: the drags' on the 3D view and the editor, the picture title's.
  WindowCaptionHint captionHint_{*this};

  // The subsystems (window_parts.h).
  std::unique_ptr<WindowParts> parts_;

  FaceMapWidget* faceMapView_ = nullptr;
  QLabel* TLabel_ = nullptr;  // the last pick's triangle and winding
  QAction* mnuTransparent_ = nullptr;
  // A face-map press (doubleClick: with assignment) selects, marks and turns the model.
  void FaceMapPressed(QPoint at, bool doubleClick);

  std::unique_ptr<WindowResizer> resizer_;
  std::unique_ptr<ScreenLayout> layout_;
};

}  // namespace trinkora
