/*
 * Two sinks, a modal box or one line on standard error, and the checks main uses to choose between
 * them from the environment and the platform Qt started on.
 */
#include "assoc/message_sink.h"

#include <QMessageBox>

#include <cstdio>

namespace trinkora::assoc {

void MessageBoxSink::Show(const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
  box.exec();
}

void StandardErrorSink::Show(const QString& text, const QString& title) {
  const QByteArray line = (title + QStringLiteral(": ") + text + u'\n').toLocal8Bit();
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
  // Flushed at once, so each line is out before the next step runs or the program exits.
  std::fflush(stderr);
}

bool ShowsNothing(const QString& platformName) {
  return platformName.startsWith(QLatin1String("offscreen")) ||
         platformName.startsWith(QLatin1String("minimal"));
}

bool DisplayNamed() {
  // A platform set to offscreen or minimal wins over any named display.
  if (ShowsNothing(qEnvironmentVariable("QT_QPA_PLATFORM"))) return false;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QByteArray PlatformsToTry() {
  return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
             ? QByteArrayLiteral("xcb;offscreen")
             : QByteArrayLiteral("wayland;xcb;offscreen");
}

}  // namespace trinkora::assoc
