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
  std::fflush(stderr);
}

bool CanShowMessageBoxes() {
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (platform.startsWith(QLatin1String("offscreen")) || platform.startsWith(QLatin1String("minimal")))
    return false;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace trinkora::assoc
