#include "mainwindow/stock_picture_prefetch.h"

#include "document/slice_table.h"
#include "platform/imaging/imaging_error.h"
#include "platform/imaging/kit_image.h"

namespace trinkora {

void StockPicturePrefetch::Start() {
  decoded_ = std::async(std::launch::async, [] {
    try {
      imaging::KitImage picture;
      picture.LoadFile(QString::fromLatin1(kStockSlicePicture));
      return picture.Picture();
    } catch (const imaging::ImagingError&) {
      return QImage();
    }
  });
}

QImage StockPicturePrefetch::Take() { return decoded_.valid() ? decoded_.get() : QImage(); }

}  // namespace trinkora
