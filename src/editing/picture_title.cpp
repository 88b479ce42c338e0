/*
 * Asks for a picture title in a small modal dialog moved to topLeft. The dialog writes the entry
 * into the caller's string only when OK is pressed. An empty result becomes a fixed blank title of
 * two lines.
 */
#include "editing/picture_title.h"

#include "platform/desktop/fonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace trinkora {

QString PictureTitleFromEntry(const QString& entered) {
  if (!entered.isEmpty()) return entered;
  return QString(9, QLatin1Char(' ')) + QStringLiteral("\r\n") + QString(7, QLatin1Char(' '));
}

GetPicTitle::GetPicTitle(QString& PicTitleText, QPoint topLeft, QWidget* parent)
    : QDialog(parent), text_(PicTitleText) {
  setWindowTitle(QString());
  setModal(true);
  const QFont sans(QLatin1String(desktop::kSansFamily));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("Enter picture title then click OK"), this);
  label->setFont(sans);
  PicTitle = new QLineEdit(PicTitleText, this);
  PicTitle->setFont(sans);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setFont(sans);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { OKBut_Click(); });
  layout->addWidget(label);
  layout->addWidget(PicTitle);
  layout->addWidget(ok);
  move(topLeft);
}

void GetPicTitle::OKBut_Click() {
  // Closing the dialog any other way leaves the caller's string as it was, so EditPictureTitle
  // returns the original title.
  text_ = PicTitle->text();
  accept();
}

QString EditPictureTitle(const QString& title, QPoint topLeft, QWidget* parent) {
  QString PicTitleText = title;
  GetPicTitle dialog(PicTitleText, topLeft, parent);
  dialog.exec();
  return PictureTitleFromEntry(PicTitleText);
}

}  // namespace trinkora
