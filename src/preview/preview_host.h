#pragma once
// What the 3D preview needs of the rest of the program. The main window implements
// PreviewHost; the slice table implements SliceSource. Both are narrow on purpose: the preview
// reads these few facts and asks for these few actions, and nothing else.

#include <QString>

#include <cstdint>

namespace trinkora {

class PreviewHost {
 public:
  virtual ~PreviewHost() = default;
  // The spin loop's own stop at the end of a recording, made as a press of the spin icon
  // (index 1): the window runs it as that icon's command, whose guard refuses it while busy
  // (the spin goes on).
  virtual void PressSpinIcon(int index) = 0;
  // Start-up has not finished: paints ask for no redraw yet.
  virtual bool StartingUp() const = 0;
  // The Model menu's "Pure Green is Transparent" carries its check mark.
  virtual bool TransparentMode() const = 0;
  // The colour turned slice pictures lie on (blue-green-red): faces show it wherever their
  // crop square reaches past the picture.
  virtual std::int32_t RotateBackColor() const = 0;
  // Makes spin picture index (0 still, 1 spinning) the visible one of the pair.
  virtual void ShowSpinIcon(int index) = 0;
  // The slice editor's view redraw (its changes came while the model spun).
  virtual void RedrawEditor() = 0;
  // Closes the main window the normal way, with its full shut-down.
  virtual void UnloadMainWindow() = 0;
};

class SliceSource {
 public:
  virtual ~SliceSource() = default;
  virtual std::int16_t CurrentSlice() const = 0;
  // The current slice's transparent texture twin, Texture<n>.png; empty for none.
  virtual QString CurrentTexturePNG() const = 0;
};

}  // namespace trinkora
