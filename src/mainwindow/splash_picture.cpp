#include "mainwindow/splash_picture.h"

#include "platform/desktop/fonts.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QResource>

#include <cstring>

namespace trinkora {

QImage MakeOrnaImage() {
  QImage image(kOrnaImageWidth, kOrnaImageHeight, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient background(0, 0, 0, kOrnaImageHeight);
  background.setColorAt(0, QColor(120, 16, 24));
  background.setColorAt(1, QColor(52, 8, 14));
  p.fillRect(image.rect(), background);

  // The ornament seen along one axis: a square with its two diagonals, as the three crossed
  // squares show from the front.
  const QPointF centre(110, kOrnaImageHeight / 2.0);
  const double r = 72;
  const QPolygonF square({centre + QPointF(0, -r), centre + QPointF(r, 0), centre + QPointF(0, r),
                          centre + QPointF(-r, 0)});
  p.setPen(QPen(QColor(250, 214, 120), 3));
  p.setBrush(QColor(200, 40, 48));
  p.drawPolygon(square);
  p.drawLine(square[0], square[2]);
  p.drawLine(square[1], square[3]);
  p.drawLine(centre + QPointF(0, -r - 14), centre + QPointF(0, -r));

  QFont title(QString::fromLatin1(desktop::kChanceryFamily));
  title.setPixelSize(92);
  p.setPen(QColor(250, 228, 170));
  p.setFont(title);
  p.drawText(QRectF(210, 10, 420, 130), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Trinkora"));
  QFont subtitle(QString::fromLatin1(desktop::kSansFamily));
  subtitle.setPixelSize(22);
  p.setFont(subtitle);
  p.drawText(QRectF(216, 140, 420, 40), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Photo ornaments to print, cut and fold"));
  return image;
}

QImage OrnaImage() {
  // The build's copy holds the pixels of MakeOrnaImage's picture (32-bit, rows one after
  // another with no padding, as a QImage of that width lays them out), stored uncompressed.
  const QResource built(QStringLiteral(":/trinkora/splash/OrnaImage.rgb32"));
  const qsizetype bytes = qsizetype(kOrnaImageWidth) * kOrnaImageHeight * 4;
  if (!built.isValid() || built.compressionAlgorithm() != QResource::NoCompression ||
      built.size() != bytes)
    return MakeOrnaImage();
  // Read where it lies in the program: the picture is copied when it becomes the label's.
  return QImage(built.data(), kOrnaImageWidth, kOrnaImageHeight, QImage::Format_RGB32);
}

QWidget* MakeSplashRaft(QWidget* parent, QLabel*& image) {
  auto* raft = new QWidget(parent);
  raft->setObjectName(QStringLiteral("SplashRaft"));
  raft->setAutoFillBackground(true);
  QPalette palette = raft->palette();
  palette.setColor(QPalette::Window, QColor(0x33, 0x28, 0x25));
  raft->setPalette(palette);
  image = new QLabel(raft);
  image->setObjectName(QStringLiteral("OrnaImage"));
  image->setPixmap(QPixmap::fromImage(OrnaImage()));
  image->setScaledContents(true);
  image->resize(kOrnaImageWidth, kOrnaImageHeight);
  raft->hide();
  return raft;
}

}  // namespace trinkora
