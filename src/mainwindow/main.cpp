#include "common/large_blocks.h"
#include "session/startup.h"
#include "mainwindow/main_window.h"
#include "platform/desktop/quit_signals.h"
#include "platform/desktop/font_warm_up.h"
#include "platform/desktop/qt_input_state.h"
#include "platform/desktop/qt_prompts.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  trinkora::MapLargeBlocksApart();
  const trinkora::desktop::FontWarmUp fonts;  // read meanwhile; the window's first text needs it
  // The document is argv[1], whatever it looks like: taken before Qt reads its own options.
  const QByteArray document = trinkora::TakeDocumentArgument(argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Trinkora"));

  trinkora::desktop::QtPrompts prompts;
  trinkora::desktop::QtInputState input;
  // The window builds and owns its subsystems: the slice document, the 3D preview, the slice
  // editor and the sheets.
  trinkora::TrinkoraMain window({prompts, input});
  prompts.SetParent(&window);

  trinkora::QuitSignals quitSignals;
  QObject::connect(&quitSignals, &trinkora::QuitSignals::QuitRequested, &window,
                   &QWidget::close);
  if (!window.Form_Load(QApplication::arguments().value(0), document)) return 1;
  window.show();
  return QApplication::exec();
}
