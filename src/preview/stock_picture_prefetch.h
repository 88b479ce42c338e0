#pragma once
// The stock slice's picture, decoded on a worker thread while the window is being built, so
// that start-up does not wait for that decode before its first frame, and the faces' texture
// of it made there too. The stock slice's picture file is a copy of the same built-in bytes.

#include "platform/render3d/device.h"
#include "platform/threads/background_result.h"

#include <QImage>

#include <memory>

namespace trinkora {

class StockPicturePrefetch {
 public:
  struct Prefetched {
    QImage picture;  // null when the decode failed: the caller decodes the file then
    // The picture's opaque face texture (preview/texture_files.h: OpaqueFaceTexture).
    std::shared_ptr<const render3d::Texture> faceTexture;
  };

  void Start();
  // The decoded picture and its texture (waiting for the worker if it still runs), once;
  // nothing when it failed or was never started.
  Prefetched Take();

 private:
  BackgroundResult<Prefetched> prefetched_;
};

}  // namespace trinkora
