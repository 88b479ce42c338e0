/*
 * Fakes of the desktop clock, clipboard, shell opener and input state, whose public fields a test
 * sets before a call and reads after it. Getters return those fields as they stand and setters
 * overwrite them. The shell opener also appends every request to vectors, so a test can check what
 * would have been launched.
 */
#pragma once
// Fakes of the desktop layer's services for tests.

#include "platform/desktop/clipboard.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/shell_opener.h"

#include <QSet>

#include <functional>
#include <thread>
#include <vector>

namespace trinkora::testing {

class FakeClock final : public desktop::Clock {
 public:
  double Seconds() const override { return now; }
  void Advance(double seconds) { now += seconds; }
  // Starts at 1000 seconds; Advance only adds to it, so time moves only when the test moves it.
  double now = 1000.0;
};

class FakeClipboard final : public desktop::Clipboard {
 public:
  // Runs onRead before returning the picture, so the hook can still replace image and the caller
  // sees the replacement; SetImage never runs the hook.
  QImage Image() const override {
    if (onRead) onRead();
    return image;
  }
  void SetImage(const QImage& i) override { image = i; }
  QString Text() const override { return text; }
  void SetText(const QString& t) override { text = t; }
  QImage image;
  QString text;
  // Called as the picture is read: a test's look inside the command that reads it.
  std::function<void()> onRead;
};

class FakeShellOpener final : public desktop::ShellOpener {
 public:
  struct Started {
    QString program;
    QStringList arguments;
    QString workDir;
  };
  // OpenUrl and StartProgram answer with the same result flag, so setting it to false makes every
  // launch fail.
  bool OpenUrl(const QUrl& url) override {
    opened.push_back(url);
    return result;
  }
  bool StartProgram(const QString& program, const QStringList& arguments,
                    const QString& workDir) override {
    started.push_back({program, arguments, workDir});
    return result;
  }
  // askedTypes and askedOn grow together, one entry per lookup, so index i of each describes the
  // same call.
  bool HasDefaultApplication(const QString& mimeType) override {
    askedTypes.push_back(mimeType);
    askedOn.push_back(std::this_thread::get_id());
    return hasDefault;
  }
  std::vector<QUrl> opened;
  std::vector<QString> askedTypes;  // the types a default application was looked up for
  std::vector<std::thread::id> askedOn;  // the threads they were looked up on
  std::vector<Started> started;
  bool result = true;
  bool hasDefault = true;
};

class FakeInputState final : public desktop::InputState {
 public:
  // A key counts as down only while its Qt key code is in keys; ctrl is a separate flag, so
  // putting the Ctrl key code in keys does not make CtrlDown true.
  bool KeyDown(int qtKey) const override { return keys.contains(qtKey); }
  bool CtrlDown() const override { return ctrl; }
  Qt::MouseButtons MouseButtons() const override { return buttons; }
  QPoint CursorPos() const override { return cursor; }
  void SetCursorPos(const QPoint& p) override { cursor = p; }
  QObject* FocusWidget() const override { return focus; }

  QSet<int> keys;
  bool ctrl = false;
  Qt::MouseButtons buttons;
  QPoint cursor;
  QObject* focus = nullptr;
};

}  // namespace trinkora::testing
