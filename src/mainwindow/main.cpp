#include "mainwindow/main_window.h"
#include "mainwindow/pending_services.h"
#include "mainwindow/quit_signals.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Trinkora"));

  trinkora::desktop::QtPrompts prompts;
  trinkora::desktop::QtInputState input;
  trinkora::PendingDocument document;
  trinkora::PendingPreview preview;
  trinkora::PendingEditor editor;
  trinkora::TrinkoraMain window({document, preview, editor, prompts, input});
  prompts.SetParent(&window);

  trinkora::QuitSignals quitSignals;
  QObject::connect(&quitSignals, &trinkora::QuitSignals::QuitRequested, &window,
                   &QWidget::close);
  if (!window.Form_Load(QApplication::arguments())) return 1;
  window.show();
  return QApplication::exec();
}
