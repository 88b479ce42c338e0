#pragma once
// Turns SIGTERM, SIGINT and SIGHUP (logout, kill, Ctrl+C in a terminal) into an ordinary close
// of the main window, so the normal shut-down runs and the user's work is saved.

#include <QObject>

class QSocketNotifier;

namespace trinkora {

class QuitSignals final : public QObject {
  Q_OBJECT
 public:
  explicit QuitSignals(QObject* parent = nullptr);
  ~QuitSignals() override;

 Q_SIGNALS:
  void QuitRequested();

 private:
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace trinkora
