/*
 * Holds a close request while work runs. Hold marks it pending and arms a short single-shot retry.
 * Each Scope raises depth_, and Leave lowers it. The request is asked again through close_ when
 * the outermost scope ends with it still pending, or when the retry fires. Three things count as
 * work: an open Scope, the busy callback, or any modal widget in the application.
 */
#include "mainwindow/quit_gate.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace trinkora {

QuitGate::QuitGate(std::function<bool()> busy, std::function<bool()> shown,
                   std::function<void()> close, QObject* parent)
    : QObject(parent), busy_(std::move(busy)), shown_(std::move(shown)), close_(std::move(close)) {
  retry_.setObjectName(QStringLiteral("QuitRetry"));
  retry_.setSingleShot(true);
  // The timer is single-shot, but every Hold that keeps the request restarts it, so the close is
  // asked again 50 ms after each hold.
  retry_.setInterval(50);
  connect(&retry_, &QTimer::timeout, this, [this] {
    if (pending_ && close_) close_();
  });
}

bool QuitGate::Working() const {
  return depth_ > 0 || (busy_ && busy_()) || QApplication::activeModalWidget() != nullptr;
}

bool QuitGate::Hold() {
  if (!Working()) {
    pending_ = false;
    retry_.stop();
    return false;
  }
  pending_ = true;
  // Before the window shows, shown_ is false and dialogs are left open.
  if (shown_ && shown_()) DismissModalDialogs();
  retry_.start();
  return true;
}

void QuitGate::Leave() {
  // The decrement runs before the test, so every scope lowers the count. Only the outermost scope
  // ending with a request pending schedules the close.
  if (--depth_ > 0 || !pending_) return;
  // Queued: the work's own callers return first.
  QTimer::singleShot(0, this, [this] {
    if (pending_ && close_) close_();
  });
}

void QuitGate::DismissModalDialogs() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible() || !widget->isModal()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(widget))
      dialog->reject();
    else
      widget->close();
  }
}

}  // namespace trinkora
