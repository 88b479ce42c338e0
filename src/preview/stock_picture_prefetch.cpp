#include "preview/stock_picture_prefetch.h"

#include "document/slice_table.h"
#include "platform/imaging/imaging_error.h"
#include "platform/imaging/kit_image.h"
#include "platform/threads/qt_pool.h"
#include "preview/texture_files.h"

namespace trinkora {

void StockPicturePrefetch::Start() {
  prefetched_ = BackgroundResult<Prefetched>([] {
    // Qt scales pictures smoothly on its pool's threads: started here, off the window's
    // thread, they are waiting when start-up first lays out the editor's view.
    StartQtPoolThreads();
    Prefetched result;
    try {
      imaging::KitImage picture;
      picture.LoadFile(QString::fromLatin1(kStockSlicePicture));
      result.picture = picture.Picture();
    } catch (const imaging::ImagingError&) {
      return Prefetched();
    }
    result.faceTexture = OpaqueFaceTexture(result.picture);
    return result;
  });
}

StockPicturePrefetch::Prefetched StockPicturePrefetch::Take() {
  return prefetched_.Valid() ? prefetched_.Take() : Prefetched();
}

}  // namespace trinkora
