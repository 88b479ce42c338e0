/*
 * Keeps one software 3D device for a view. D3DUtil_Init records the view's size and screen
 * rectangle and makes the device through the factory. D3DResizeWindowed resets the device to a new
 * client size, and PresentScene hands each finished frame to the view. D3DReleaseAll drops the
 * device and clears every recorded field. Resize returns false until Init has set Windowed, and
 * again after a release.
 */
#include "preview/d3d_init.h"

namespace trinkora {

D3DInit::D3DInit(desktop::Prompts& prompts, DeviceFactory factory,
                 std::optional<render3d::Caps> caps)
    : prompts_(prompts), factory_(std::move(factory)), caps_(caps) {
  // With no factory given, devices come from render3d::Device::Create at the requested size.
  if (!factory_) factory_ = [](int w, int h) { return render3d::Device::Create(w, h); };
}

bool D3DInit::D3DUtil_Init(RenderView* window, int adapter, int deviceType) {
  if (!window) return false;
  AdapterIndex = adapter;
  PresentParams.BackBufferCount = 1;
  PresentParams.EnableAutoDepthStencil = true;
  FocusWindow = window;
  ClientWidth = window->ClientSize().width();
  ClientHeight = window->ClientSize().height();
  WindowRect = window->ScreenRect();
  PresentParams.BackBufferWidth = 0;
  PresentParams.BackBufferHeight = 0;
  PresentParams.Windowed = true;
  DeviceType = deviceType;
  // Dropped before the factory runs, so the old and new devices never exist together; on failure
  // none remains.
  device_.reset();  // the earlier device goes when it is replaced
  device_ = factory_(ClientWidth, ClientHeight);
  // A failed make still leaves the new size, rectangle and Windowed recorded.
  if (!device_) return false;
  // Injected caps replace what the device reports.
  DeviceCaps = caps_ ? *caps_ : device_->GetDeviceCaps();
  return true;
}

bool D3DInit::D3DResizeWindowed(RenderView* window) {
  if (!PresentParams.Windowed || !window) return false;
  FocusWindow = window;
  ClientWidth = window->ClientSize().width();
  ClientHeight = window->ClientSize().height();
  WindowRect = window->ScreenRect();
  // A missing device counts as a failed reset and takes the same path to the message.
  if (device_ && device_->Reset(ClientWidth, ClientHeight)) return true;
  device_.reset();
  desktop::Message m;
  m.text = QStringLiteral(
      "DirectX is not functioning correctly on this system.\n\n"
      "Click help for Information on resolving this problem.");
  m.title = QStringLiteral("DirectX Direct3D Acceleration not working");
  prompts_.MessageBox(m);
  if (OnDeviceFailed) OnDeviceFailed();
  return false;
}

void D3DInit::PresentScene(RenderView* window) {
  if (!device_) return;
  render3d::Device* device = device_.get();
  // The presenter is set again on each call, so the latest window gets the frame; a null window
  // discards it.
  device_->SetPresenter([window, device](const render3d::Image& frame) {
    if (window) window->ShowFrameChange(frame, device->PresentChange(), device->PresentCount());
  });
  device_->Present();
}

void D3DInit::D3DReleaseAll() {
  device_.reset();
  FocusWindow = nullptr;
  ClientWidth = 0;
  ClientHeight = 0;
  DeviceCaps = {};
  PresentParams = {};
  WindowRect = {};
}

// Makes a 1 x 1 device through the same factory and drops it at once.
bool D3DInit::DeviceAvailable() { return factory_(1, 1) != nullptr; }

bool D3DInit::CheckDirectX8() {
  if (DeviceAvailable()) return true;
  desktop::Message m;
  m.text = QStringLiteral(
      "Tentwise requires that Microsoft DirectX version 8 or later\n"
      "be installed on your computer. Click Help for further information.");
  m.title = QStringLiteral("Could Not Start DirectX");
  prompts_.MessageBox(m);
  return false;
}

}  // namespace trinkora
