// Build tool: draws the start-up splash's picture once, with the code the program would draw
// it with, so that start-up only decodes it (drawing its large title text took the window's
// construction some milliseconds on every start).
//
//   make_splash_picture OUTPUT_FILE
//
// writes the picture's pixels as they lie in memory (OrnaImage says how), which start-up takes
// without any decoding.

#include "mainwindow/splash_picture.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);  // the fonts need it
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_splash_picture OUTPUT_FILE\n");
    return 2;
  }
  const QImage picture = trinkora::MakeOrnaImage();
  QFile out(QString::fromLocal8Bit(argv[1]));
  const auto size = static_cast<qint64>(picture.sizeInBytes());
  if (!out.open(QIODevice::WriteOnly) ||
      out.write(reinterpret_cast<const char*>(picture.constBits()), size) != size ||
      !out.flush()) {
    std::fprintf(stderr, "make_splash_picture: %s cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
