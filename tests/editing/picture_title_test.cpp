// The picture title: the empty title's blank form, and the dialog's OK and close.

#include "editing/picture_title.h"

#include "platform/desktop/fonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace trinkora {
namespace {

TEST(PictureTitle, EmptyEntryBecomesTwoBlankLines) {
  EXPECT_EQ(PictureTitleFromEntry(QString()), QStringLiteral("         \r\n       "));
  EXPECT_EQ(PictureTitleFromEntry(QStringLiteral("Winter")), QStringLiteral("Winter"));
  EXPECT_EQ(PictureTitleFromEntry(QStringLiteral(" ")), QStringLiteral(" "));
}

TEST(PictureTitle, OkTakesTheTextAndClosingKeepsTheOld) {
  QString title = QStringLiteral("Old");
  GetPicTitle dialog(title, {10, 20});
  EXPECT_EQ(dialog.PicTitle->text(), QStringLiteral("Old"));
  dialog.PicTitle->setText(QStringLiteral("New"));
  dialog.reject();
  EXPECT_EQ(title, QStringLiteral("Old"));
  dialog.OKBut_Click();
  EXPECT_EQ(title, QStringLiteral("New"));
}

// The dialog's texts take the program's one sans face, not a Windows font name.
TEST(PictureTitle, TextsUseTheProgramsSansFace) {
  QString title;
  GetPicTitle dialog(title, {0, 0});
  const QList<QWidget*> texts{dialog.findChild<QLabel*>(), dialog.PicTitle,
                              dialog.findChild<QPushButton*>()};
  for (const QWidget* w : texts) {
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->font().family(), QLatin1String(desktop::kSansFamily)) << w->metaObject()->className();
  }
}

}  // namespace
}  // namespace trinkora
