#include "mainwindow/main_window.h"
#include "mainwindow/quit_signals.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Trinkora"));
  QApplication::setOrganizationName(QStringLiteral("Trinkora"));

  trinkora::TrinkoraMain window;
  trinkora::QuitSignals quitSignals;
  QObject::connect(&quitSignals, &trinkora::QuitSignals::QuitRequested, &window,
                   &QWidget::close);
  window.show();
  return QApplication::exec();
}
