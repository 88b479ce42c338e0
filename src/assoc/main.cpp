/*
 * Picks where Assocet's messages go and runs Form_Load with the real arguments, the program's own
 * folder, the override variable and whether the effective user is root; the returned status is the
 * exit status.
 */
#include "assoc/file_assoc.h"
#include "platform/registry/classes_root.h"
#include "platform/registry/tool_runner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

#include <unistd.h>

int main(int argc, char* argv[]) {
  // Without a display the messages go to standard error, so the program also serves install
  // scripts and terminals.
  std::unique_ptr<QCoreApplication> app;
  // A QApplication is made only when a display may exist; otherwise a QCoreApplication, which
  // needs no display, is made.
  bool boxes = trinkora::assoc::DisplayNamed();
  if (boxes) {
    // A platform the user named is kept; otherwise the list ends with offscreen, so Qt still
    // starts when the named display cannot be reached.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", trinkora::assoc::PlatformsToTry());
    app = std::make_unique<QApplication>(argc, argv);
    // If Qt came up on a platform that shows nothing, the messages go to standard error instead of
    // boxes nobody could click.
    boxes = !trinkora::assoc::ShowsNothing(QGuiApplication::platformName());
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  QCoreApplication::setApplicationName(QLatin1String(trinkora::assoc::kTitle));

  trinkora::assoc::MessageBoxSink boxSink;
  trinkora::assoc::StandardErrorSink errorSink;
  trinkora::assoc::MessageSink& sink =
      boxes ? static_cast<trinkora::assoc::MessageSink&>(boxSink) : errorSink;

  trinkora::registry::ProcessToolRunner tools;
  trinkora::registry::ClassesRoot root(trinkora::registry::DesktopFolders::ForUser(), tools);
  return trinkora::assoc::Form_Load(
      QCoreApplication::arguments(), QCoreApplication::applicationDirPath(),
      qEnvironmentVariable(trinkora::assoc::kTargetVariable), root, sink, ::geteuid() == 0);
}
