#include "carried/launcher_form.h"

#include <QGuiApplication>
#include <QTimer>

namespace trinkora::carried {

LauncherForm::LauncherForm(std::function<void()> showMainWindowModally,
                           std::function<void()> endProgram, QWidget* parent)
    : QWidget(parent),
      showMainWindowModally_(std::move(showMainWindowModally)),
      endProgram_(std::move(endProgram)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Form1"));
}

void LauncherForm::Form_Load() {
  if (started_) return;
  started_ = true;
  // The busy cursor lasts until the main window's modal loop runs its first event.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  QTimer::singleShot(0, qApp, [] { QGuiApplication::restoreOverrideCursor(); });
  if (showMainWindowModally_) showMainWindowModally_();
  if (endProgram_) endProgram_();
}

}  // namespace trinkora::carried
