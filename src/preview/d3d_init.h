#pragma once
// Owner of the 3D device: creates it on a view, resets it when the view changes size,
// presents finished frames and releases it at shut-down.
//
// The device is our software device, so there is one "adapter" and nothing to enumerate: the
// adapter, mode and format tables of a hardware interface have no meaning here and are not
// kept. The capability the drawing code reads (the alpha comparisons) comes from the device.

#include "platform/render3d/device.h"
#include "platform/desktop/prompts.h"
#include "preview/render_view.h"

#include <QRect>

#include <functional>
#include <memory>
#include <optional>

namespace trinkora {

// The parts of the presentation parameters that mean something for the software device.
struct PresentParameters {
  int BackBufferWidth = 0;   // 0: the view's client size
  int BackBufferHeight = 0;
  int BackBufferCount = 0;
  bool Windowed = false;     // false until a device was made, and after D3DReleaseAll
  bool EnableAutoDepthStencil = false;
};

class D3DInit {
 public:
  using DeviceFactory = std::function<std::unique_ptr<render3d::Device>(int width, int height)>;

  // factory makes the device (tests inject failing ones); prompts shows the failure messages;
  // caps, when given, stands for what the device reports (a test's device that can do less).
  D3DInit(desktop::Prompts& prompts, DeviceFactory factory = {},
          std::optional<render3d::Caps> caps = {});

  // Makes the device on window, replacing any earlier one. False, without a message, when it
  // cannot be made (for example on a view of no size). Adapter and device type are accepted
  // for the callers' sake; there is one software adapter.
  bool D3DUtil_Init(RenderView* window, int adapter, int deviceType);
  // The device anew for window's new client size. False, changing nothing, when no device was
  // ever made or everything was released. When the device cannot take the new size, the
  // message "DirectX is not functioning correctly on this system." is shown, the device is
  // dropped, OnDeviceFailed runs (the owner closes the program through its normal shut-down,
  // so unsaved work is kept) and the result is false.
  bool D3DResizeWindowed(RenderView* window);
  // Shows the back buffer on window; never fails visibly.
  void PresentScene(RenderView* window);
  void D3DReleaseAll();
  // Whether a 3D device can be started at all; shows "Could Not Start DirectX" when not.
  bool CheckDirectX8();
  // The same test without a message (the start-up test before the window shows).
  bool DeviceAvailable();

  render3d::Device* D3DDevice() const { return device_.get(); }
  render3d::Caps DeviceCaps;
  PresentParameters PresentParams;
  RenderView* FocusWindow = nullptr;
  int ClientWidth = 0;
  int ClientHeight = 0;
  QRect WindowRect;
  int AdapterIndex = 0;
  int DeviceType = 0;

  std::function<void()> OnDeviceFailed;

 private:
  desktop::Prompts& prompts_;
  DeviceFactory factory_;
  std::optional<render3d::Caps> caps_;
  std::unique_ptr<render3d::Device> device_;
};

}  // namespace trinkora
