#include "mainwindow/main_window.h"

namespace trinkora {

TrinkoraMain::TrinkoraMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("TrinkoraMain"));
  setWindowTitle(QStringLiteral("Trinkora"));
  resize(1024, 720);
}

}  // namespace trinkora
