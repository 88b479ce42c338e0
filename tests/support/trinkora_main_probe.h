#pragma once
// The main window's inside as the window tests and benchmarks read it: its subsystems, its
// shared state and its start-up and shut-down flags. The window keeps these to itself; this
// probe is its one friend, so no test reach is part of the window's own interface.

#include "mainwindow/layout/screen_layout.h"
#include "mainwindow/main_window.h"
#include "mainwindow/quit_gate.h"
#include "mainwindow/window_controls.h"

#include <memory>

namespace trinkora {

struct TrinkoraMainProbe {
  explicit TrinkoraMainProbe(TrinkoraMain& window) : w(window) {}

  // Start-up and shut-down.
  bool StartingUp() const { return w.startingUp_; }
  bool ModelNotReady() const { return w.modelNotReady_; }
  bool DeveloperMode() const { return w.developerMode_; }
  bool SmallWindow() const { return w.smallWindow_; }
  bool SpecialLayout() const { return w.specialLayout_; }
  // True once the normal shut-down has run.
  bool ShutDown() const { return w.shutDown_; }
  // True while a close waits for the work under way to end.
  bool QuitPending() const { return w.quitGate_->Pending(); }
  const AppFolders& Folders() const { return w.plan_->folders; }
  const ScreenScale& Scale() const { return w.scale_; }
  BusyState& Busy() const { return w.busy_; }

  // The widgets and the layout.
  const WindowControls& Controls() const { return *w.controls_; }
  const ScreenLayout& Layout() const { return *w.layout_; }
  LayoutState CurrentLayoutState() const { return w.CurrentLayoutState(); }
  const SheetMenus& SheetMenu() const { return w.sheetMenus_; }

  // The subsystems.
  SheetState& Sheet() const { return w.parts_->sheet; }
  const SheetRequest& LastSheetRequest() const { return w.parts_->sheetBuilder->LastRequest(); }
  sheets::SheetBuilder& SheetBuilder() const { return *w.parts_->sheetBuilder; }
  ThumbnailStrip& Strip() const { return *w.parts_->strip; }
  SliceTable& Slices() const { return w.parts_->slices; }
  DocumentFiles* Document() const { return w.parts_->document.get(); }
  AuthorDialogRunner& AuthorDialog() const { return *w.parts_->authorDialog; }
  OrnamentPreview& Preview() const { return *w.parts_->preview; }
  SliceEditor* Editor() const { return w.parts_->editor.get(); }
  SliceCommands& Commands() const { return *w.parts_->sliceCommands; }
  MenuCommands& Menus() const { return *w.parts_->menuCommands; }
  PictureAnimation& Animation() const { return *w.parts_->animation; }
  // The window as the 3D preview reaches it.
  PreviewHost& Host() const { return w; }

  TrinkoraMain& w;
};

inline TrinkoraMainProbe Inside(TrinkoraMain& window) { return TrinkoraMainProbe(window); }
inline TrinkoraMainProbe Inside(const std::unique_ptr<TrinkoraMain>& window) {
  return TrinkoraMainProbe(*window);
}

}  // namespace trinkora
