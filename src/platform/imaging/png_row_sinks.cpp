/*
 * Picks the sink that each reading thread builds through makeSink: check-only when nothing is
 * kept, block averaging into a smaller image when the block factor exceeds 1, otherwise whole rows
 * at full size. FinishReduced then smoothly scales the averaged image to the exact target.
 */
#include "platform/imaging/png_row_sinks.h"

#include "platform/imaging/png_reader.h"

namespace trinkora::imaging::png_rows {

bool ReducingSinks(QSize full, QSize target, bool keep, int channels, QImage* made,
                   MakeSink* makeSink) {
  const int width = full.width(), height = full.height();
  if (!keep) {
    *makeSink = [] { return std::make_unique<CheckOnly>(); };
    return true;
  }
  if (const int factor = SimplePngBlockFactor(full, target); factor > 1) {
    *made = QImage((width + factor - 1) / factor, (height + factor - 1) / factor,
                   QImage::Format_RGB32);
    if (made->isNull()) return false;
    *makeSink = [made, width, height, factor, channels] {
      return std::make_unique<BlockAverage>(made, width, height, factor, channels);
    };
    return true;
  }
  *made = QImage(width, height, QImage::Format_RGB32);
  if (made->isNull()) return false;
  *makeSink = [made, channels] { return std::make_unique<WholeRows>(made, channels); };
  return true;
}

void FinishReduced(QSize target, QImage* made) {
  if (made->size() != target)
    *made = made->scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace trinkora::imaging::png_rows
