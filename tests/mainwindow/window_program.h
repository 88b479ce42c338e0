#pragma once
// The real main window with its own subsystems, started offscreen with scripted prompts and
// fake timers, for the window tests.

#include "fake_desktop.h"
#include "layout/fake_timer.h"
#include "document/document_files.h"
#include "mainwindow/main_window.h"
#include "mainwindow/window_controls.h"
#include "preview/ornament_preview.h"
#include "scripted_prompts.h"
#include "trinkora_main_probe.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>

#include <memory>

namespace trinkora::testing {

const QString kRelease = "/opt/trinkora/Trinkora";

// Program(kProgramClock): the window runs on the test's clock.
struct ProgramClock {};
inline constexpr ProgramClock kProgramClock{};

struct Program {
  ScriptedPrompts prompts;
  FakeInputState input;
  FakeShellOpener shell;  // opens sheets "in the viewer", web pages and the help
  FakeClipboard clipboard;
  FakeTimer finishResize, settle;
  desktop::ScreenMetrics screens;
  // Publishing: the settings the window reads (none: not set up) and the transport it sends
  // through (none: it cannot send). No window test reaches a real server or settings file.
  mail::MailSettingsLoad mailSetup;
  std::function<std::unique_ptr<mail::MailTransport>(const mail::MailSettings&)> mailTransport;
  // The program's clock when a test asks for it (Program(kProgramClock)): it moves only when
  // the test moves it; else the window keeps the steady clock.
  FakeClock clock;
  std::unique_ptr<TrinkoraMain> window;

  Program() { Make(nullptr); }
  explicit Program(ProgramClock) { Make(&clock); }

 private:
  void Make(const desktop::Clock* programClock) {
    screens.measured = true;
    screens.primaryAvailable = QRect(0, 0, 1920, 1080);
    screens.screensAvailable = {screens.primaryAvailable};
    MainWindowServices services{prompts, input, [this] { return screens; }};
    services.helpDocument = TRINKORA_HELP_PDF;
    services.finishResize = &finishResize;
    services.settle = &settle;
    services.shell = &shell;
    services.mailSettings = [this] { return mailSetup; };
    services.mailTransport =
        [this](const mail::MailSettings& s) -> std::unique_ptr<mail::MailTransport> {
      return mailTransport ? mailTransport(s) : nullptr;
    };
    services.clipboard = &clipboard;
    services.clock = programClock;
    window = std::make_unique<TrinkoraMain>(services);
  }

 public:
  void Start() {
    ASSERT_TRUE(window->Form_Load({kRelease}));
    window->show();
    window->StartStuff_Timer();
    window->HideSplashRaft_Timer();
    QApplication::processEvents();
  }

  // Makes the client area exactly width x height.
  void SetClientSize(int width, int height) {
    window->resize(width, height + window->menuBar()->sizeHint().height());
    QApplication::processEvents();
    const QSize client = window->centralWidget()->size();
    window->resize(window->size() + QSize(width, height) - client);
    QApplication::processEvents();
  }

  const WindowControls& c() const { return Inside(window).Controls(); }
  QSize DeviceSize() const {
    const auto& d3d = Inside(window).Preview().Scene().d3d;
    return {d3d.ClientWidth, d3d.ClientHeight};
  }
};

}  // namespace trinkora::testing
