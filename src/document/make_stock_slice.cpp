// Build tool: makes the stock slice's three files from the stock picture, with the code that
// makes every new slice's files, so that start-up copies them instead of decoding and encoding
// the picture on every start.
//
//   make_stock_slice STOCK_PICTURE OUTPUT_FOLDER
//
// writes Picture.png, Texture.jpg and ThumbPic.jpg into OUTPUT_FOLDER.

#include "document/slice_files.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the picture format plugins need it
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_stock_slice STOCK_PICTURE OUTPUT_FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[2]);
  try {
    QDir().mkpath(folder);
    trinkora::MakeSliceFiles(QString::fromLocal8Bit(argv[1]), folder + QStringLiteral("/Picture.png"),
                             folder + QStringLiteral("/Texture.jpg"),
                             folder + QStringLiteral("/ThumbPic.jpg"));
  } catch (const trinkora::imaging::ImagingError& error) {
    std::fprintf(stderr, "make_stock_slice: %s\n", qPrintable(error.Message()));
    return 1;
  }
  return 0;
}
