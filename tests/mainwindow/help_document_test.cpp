// The help document read against the window it describes, offscreen: every menu path it names
// is a menu item of the window, and it puts the 3D model and the picture on the sides the
// window shows them on.

#include "editing/editor_view.h"
#include "preview/preview_widget.h"
#include "window_program.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

namespace trinkora {
namespace {

using testing::Program;

QString HelpSource() {
  QFile file(QStringLiteral(TRINKORA_SOURCE_DIR "/resources/help/trinkora_help.ms"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The item of the menu bar at the end of a path of captions ("File > Preferences > ...").
const QAction* MenuItem(const QMenuBar& bar, const QStringList& path) {
  QList<QAction*> actions = bar.actions();
  const QAction* found = nullptr;
  for (const QString& caption : path) {
    found = nullptr;
    for (const QAction* action : actions)
      if (!action->isSeparator() && action->text().remove(QLatin1Char('&')) == caption.trimmed())
        found = action;
    if (!found) return nullptr;
    actions = found->menu() ? found->menu()->actions() : QList<QAction*>();
  }
  return found;
}

TEST(HelpDocument, EveryMenuPathItNamesIsAnItemOfTheWindow) {
  Program p;
  p.Start();
  const QString source = HelpSource();
  ASSERT_FALSE(source.isEmpty());
  // The menu paths stand in bold: .B "File > Preferences > Window Size".
  const QRegularExpression bold(QStringLiteral(R"re(^\.B "([^"]+ > [^"]+)")re"),
                                QRegularExpression::MultilineOption);
  int paths = 0;
  for (const QRegularExpressionMatch& m : bold.globalMatch(source)) {
    ++paths;
    const QStringList path = m.captured(1).split(QStringLiteral(" > "));
    const QAction* item = MenuItem(*p.window->menuBar(), path);
    ASSERT_NE(item, nullptr) << m.captured(1).toStdString();
    EXPECT_TRUE(item->isVisible()) << m.captured(1).toStdString();
  }
  EXPECT_GT(paths, 10);
}

TEST(HelpDocument, ItPutsTheModelAndThePictureWhereTheWindowShowsThem) {
  Program p;
  p.Start();
  const QString source = HelpSource();
  const QRegularExpressionMatch model =
      QRegularExpression(QStringLiteral("The (left|right) part of the window is the 3D model"))
          .match(source);
  const QRegularExpressionMatch picture =
      QRegularExpression(QStringLiteral("The (left|right) part shows the picture")).match(source);
  ASSERT_TRUE(model.hasMatch());
  ASSERT_TRUE(picture.hasMatch());
  const QRect modelPlace = p.c().Pic->geometry();
  const QRect picturePlace = p.c().rotPic->geometry();
  ASSERT_TRUE(p.c().rotPic->isVisible());
  const bool modelLeft = modelPlace.center().x() < picturePlace.center().x();
  EXPECT_EQ(model.captured(1), modelLeft ? "left" : "right");
  EXPECT_EQ(picture.captured(1), modelLeft ? "right" : "left");
}

}  // namespace
}  // namespace trinkora
