#pragma once
// The stock slice's picture, decoded on a worker thread while the window is being built, so
// that start-up does not wait for that decode before its first frame. The stock slice's
// picture file is a copy of the same built-in bytes.

#include <QImage>

#include <future>

namespace trinkora {

class StockPicturePrefetch {
 public:
  void Start();
  // The decoded picture (waiting for the decode if it still runs), once; a null image when the
  // decode failed or was never started: the caller decodes the file then.
  QImage Take();

 private:
  std::future<QImage> decoded_;
};

}  // namespace trinkora
