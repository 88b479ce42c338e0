#pragma once
// The main window: the composition root that owns the program's state, runs start-up and
// shut-down and wires the subsystems' services together.

#include "common/screen_scale.h"
#include "document/startup.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/prompts.h"
#include "platform/desktop/screen_metrics.h"
#include "services/document_services.h"
#include "services/editor_services.h"
#include "services/preview_services.h"
#include "services/sheet_services.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <optional>

class QLabel;
class QMenu;

namespace trinkora {

// Everything the window reaches outside itself.
struct MainWindowServices {
  DocumentServices& document;
  PreviewServices& preview;
  EditorServices& editor;
  desktop::Prompts& prompts;
  desktop::InputState& input;
  std::function<desktop::ScreenMetrics()> screens = desktop::CurrentScreenMetrics;
};

class TrinkoraMain final : public QMainWindow {
  Q_OBJECT
 public:
  TrinkoraMain(MainWindowServices services, QWidget* parent = nullptr);
  ~TrinkoraMain() override;

  // The first stage of start-up, while the window is still hidden. arguments are the
  // program's own (arguments[0] its path). False when the program cannot run: the caller
  // ends it.
  bool Form_Load(const QStringList& arguments);

  // The second stage, about a millisecond after the window shows.
  void StartStuff_Timer();
  void HideSplashRaft_Timer();

  void mnuExit_Click();
  void mnuExit2_Click();
  void mnuResetProg_Click();
  void mnuAbout_Click();

  // State other code reads.
  bool StartingUp() const { return startingUp_; }
  bool ModelNotReady() const { return modelNotReady_; }
  bool DeveloperMode() const { return developerMode_; }
  bool SmallWindow() const { return smallWindow_; }
  int EditorGap() const { return editorGap_; }
  bool Unloading() const { return unloading_; }
  const AppFolders& Folders() const { return plan_->folders; }
  const ScreenScale& Scale() const { return scale_; }
  EditorState& Editor() { return editorState_; }
  SheetState& Sheet() { return sheetState_; }
  QWidget* SplashRaft() const { return splashRaft_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void PlaceWindow();
  void PlaceSplash();
  void UpdateCaption();

  MainWindowServices services_;
  std::optional<StartupPlan> plan_;
  ScreenScale scale_;
  EditorState editorState_;
  SheetState sheetState_;

  bool startingUp_ = true;
  bool modelNotReady_ = true;
  bool developerMode_ = false;
  bool deviceReady_ = false;
  bool smallWindow_ = false;
  int editorGap_ = 20;
  bool unloading_ = false;
  bool shutDown_ = false;
  bool exitWithoutSaving_ = false;
  bool resetOnExit_ = false;
  bool waitCursor_ = false;

  QTimer startStuff_;
  QTimer hideSplashRaft_;
  QWidget* splashRaft_ = nullptr;
  QLabel* ornaImage_ = nullptr;
  QMenu* mnuFile_ = nullptr;
  QMenu* mnuFlickr_ = nullptr;
  QMenu* mnuHelp_ = nullptr;
};

}  // namespace trinkora
