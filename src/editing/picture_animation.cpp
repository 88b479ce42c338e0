/*
 * Builds the spiral path and, on each timer tick, moves the current slice's offset one point along
 * it: forward to the last point, then back towards the start. Each step writes the point into the
 * slice record and asks the editor to recompute the slice. On failure the previous offset is
 * restored and the skip is counted. On success the texture is turned, the slice recalculated and
 * the document marked changed.
 */
#include "editing/picture_animation.h"

#include "common/angles.h"

namespace trinkora {

std::vector<QPointF> DrawSpiralOld(float x, float y, int steps) {
  std::vector<QPointF> path;
  // The path has steps points after the start, so steps + 1 in all.
  path.reserve(static_cast<std::size_t>(steps) + 1);
  path.emplace_back(x, y);
  float px = x, py = y;
  for (int i = 1; i <= steps; ++i) {
    float qx = 0, qy = 0;
    // Each point is derived from the start (x, y) and the previous point; the first call passes
    // the start as both.
    PointOnCircle(x, y, px, py, qx, qy, 100.0f, 0.5f);
    path.emplace_back(qx, qy);
    px = qx;
    py = qy;
  }
  return path;
}

PictureAnimation::PictureAnimation(SliceTable& slices, EditorServices& editor,
                                   DocumentServices& document, Calls calls)
    : slices_(slices), editor_(editor), document_(document), calls_(std::move(calls)) {
  DimpAnimation.setInterval(50);
  QObject::connect(&DimpAnimation, &QTimer::timeout, [this] { DimpAnimation_Timer(); });
}

void PictureAnimation::AnimateIcon_Click(int index) {
  if (calls_.ShowRunning) calls_.ShowRunning(index == 0);
  if (!DimpAnimation.isActive()) {
    const SliceRecord* slice = slices_.Slice(slices_.CurrentSlice);
    if (!slice) {
      if (calls_.ShowRunning) calls_.ShowRunning(false);
      return;
    }
    AnimationFrame = 0;
    AnimationPath = DrawSpiralOld(slice->X, slice->Y);
    DimpAnimation.setInterval(kAnimationIntervalMs);
    DimpAnimation.start();
  } else {
    DimpAnimation.stop();
  }
}

void PictureAnimation::Stop() {
  if (!DimpAnimation.isActive()) return;
  DimpAnimation.stop();
  if (calls_.ShowRunning) calls_.ShowRunning(false);
}

void PictureAnimation::DimpAnimation_Timer() {
  const int last = static_cast<int>(AnimationPath.size()) - 1;
  if (!AnimationReverse) {
    // Reaching either end only flips the direction, and that tick moves nothing. The reverse walk
    // flips when the frame would reach 0, so point 0 is not shown again.
    if (++AnimationFrame > last) {
      AnimationReverse = true;
      return;
    }
  } else if (--AnimationFrame < 1) {
    AnimationReverse = false;
    return;
  }
  SliceRecord* slice = slices_.Slice(slices_.CurrentSlice);
  if (!slice) {
    Stop();
    return;
  }
  const float oldX = slice->X, oldY = slice->Y;
  const QPointF p = AnimationPath[static_cast<std::size_t>(AnimationFrame)];
  slice->X = static_cast<float>(p.x());
  slice->Y = static_cast<float>(p.y());
  if (!editor_.CalculateSliceAndTriangles()) {
    slice->X = oldX;
    slice->Y = oldY;
    ++SkippedPoints;
    return;
  }
  editor_.RotateSliceTexture(slice->Rot);
  editor_.RecalcSlice();
  document_.MarkChanged();
}

}  // namespace trinkora
