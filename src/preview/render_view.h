#pragma once
// What the 3D device draws on: a view with a client size that shows presented frames. The Qt
// view is PreviewWidget; tests use a plain fake.

#include "platform/render3d/device.h"

#include <QRect>
#include <QSize>

#include <cstdint>

namespace trinkora {

class RenderView {
 public:
  virtual ~RenderView() = default;
  virtual QSize ClientSize() const = 0;  // logical pixels
  virtual QRect ScreenRect() const = 0;  // the view's rectangle on the screen
  // The view's own background, blue-green-red: the model's background after a snapshot.
  virtual std::int32_t BackColor() const { return 0; }
  // Shows a finished frame; called by every present.
  virtual void ShowFrame(const render3d::Image& frame) = 0;
  // The same, knowing which part of the frame may differ from the one presented before it
  // (render3d::Device::PresentChange) and the present's sequence number: a view that keeps a
  // copy and saw the previous present may refresh just that part.
  virtual void ShowFrameChange(const render3d::Image& frame, const render3d::Device::Span& changed,
                               std::uint64_t present) {
    (void)changed;
    (void)present;
    ShowFrame(frame);
  }
};

}  // namespace trinkora
