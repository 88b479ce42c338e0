/*
 * Builds the modal error dialog in one pass: a bold banner, the message, four indented help lines
 * and a row of four buttons, all owned by the dialog. Each button stores its own index as the
 * choice and accepts, so Choice() keeps Cancel unless a button closed it. The finished dialog is
 * sized and centred on the primary screen.
 */
#include "platform/desktop/error_msg_box.h"

#include "platform/desktop/fonts.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace trinkora::desktop {

namespace {

// Wraps its text, so a long message makes the dialog taller rather than wider.
QLabel* BannerLabel(const QString& text, const QString& objectName, const QString& style,
                    QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(objectName);
  label->setWordWrap(true);
  label->setStyleSheet(style);
  return label;
}

}  // namespace

ErrorMsgBox::ErrorMsgBox(const QString& message, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ErrorMsgBox"));
  setWindowTitle(QString());
  setModal(true);
  QFont font(QString::fromLatin1(kSansFamily));
  font.setPointSizeF(9);
  setFont(font);
  // Light red background.
  setStyleSheet(QStringLiteral("QDialog#ErrorMsgBox { background-color: rgb(255, 192, 192); }"));

  auto* layout = new QVBoxLayout(this);
  auto* banner = BannerLabel(QStringLiteral("An Error has Occurred"), QStringLiteral("Label3"),
                             QStringLiteral("color: red; background-color: yellow; "
                                            "font-weight: bold; padding: 4px;"),
                             this);
  banner->setAlignment(Qt::AlignCenter);
  layout->addWidget(banner);
  layout->addWidget(BannerLabel(message, QStringLiteral("Label1"),
                                QStringLiteral("background-color: rgb(255, 255, 192); padding: 4px;"),
                                this));

  const char* help[] = {"Retry - Retries the failed operation", "Skip -Skips the failed operation",
                        "Cancel - Exits the problem routine", "Abort - Stops the Program"};
  // The help lines follow the buttons' order and sit 24 pixels in.
  for (int i = 0; i < 4; ++i) {
    auto* line = new QLabel(QString::fromLatin1(help[i]), this);
    line->setObjectName(QStringLiteral("Label2_%1").arg(i));
    line->setContentsMargins(24, 0, 0, 0);
    layout->addWidget(line);
  }

  auto* row = new QHBoxLayout();
  const char* captions[] = {"Retry", "Skip", "Cancel", "Abort"};
  for (int i = 0; i < 4; ++i) {
    auto* button = new QPushButton(QString::fromLatin1(captions[i]), this);
    button->setObjectName(QStringLiteral("Command1_%1").arg(i));
    // No button becomes the default, so Enter presses none of them.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, i] {
      // The index is the choice: Retry 0, Skip 1, Cancel 2, Abort 3, so clicking Skip (i = 1)
      // gives ErrorChoice::Skip.
      choice_ = static_cast<ErrorChoice>(i);
      accept();
    });
    row->addWidget(button);
  }
  layout->addLayout(row);

  // The size is settled first, so rect() has its final size for centring.
  adjustSize();
  // Without a primary screen, the dialog stays where Qt places it.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

}  // namespace trinkora::desktop
