#include "mainwindow/stock_picture_prefetch.h"

#include "document/slice_table.h"
#include "platform/imaging/imaging_error.h"
#include "platform/imaging/kit_image.h"
#include "preview/texture_files.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace trinkora {

namespace {

// Qt scales pictures smoothly on its pool's threads, and the first scaling starts them on the
// thread that asks (some milliseconds of thread creation): started here, off the window's
// thread, they are waiting when start-up first lays out the editor's view.
void StartPoolThreads() {
  QThreadPool* pool = QThreadPool::globalInstance();
  const int count = pool->maxThreadCount();
  // Each task holds its thread until all are started, so that every start makes a thread.
  auto started = std::make_shared<QSemaphore>();
  for (int i = 0; i < count; ++i) pool->start([started] { started->acquire(); });
  started->release(count);
}

}  // namespace

void StockPicturePrefetch::Start() {
  prefetched_ = BackgroundResult<Prefetched>([] {
    StartPoolThreads();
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
