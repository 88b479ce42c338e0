#pragma once
// The launcher form: when it loads for the first time it shows the main window modally, with
// the busy cursor until that window is up, and ends the program when the main window closes.
// Nothing loads it; it is not the start-up form. The main window and the way the program ends
// are handed in, so the form depends on neither.

#include <QWidget>

#include <functional>

namespace trinkora::carried {

class LauncherForm final : public QWidget {
  Q_OBJECT
 public:
  // showMainWindowModally returns when the main window closes; endProgram then ends the run.
  LauncherForm(std::function<void()> showMainWindowModally, std::function<void()> endProgram,
               QWidget* parent = nullptr);

  void Form_Load();
  bool Started() const { return started_; }

 private:
  std::function<void()> showMainWindowModally_;
  std::function<void()> endProgram_;
  bool started_ = false;
};

}  // namespace trinkora::carried
