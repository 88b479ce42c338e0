#pragma once
// What the 3D preview needs of the rest of the program. The main window implements
// PreviewHost; the slice table answers SliceSource (SliceTableSource). Both are narrow on
// purpose: the preview reads these few facts and asks for these few actions, and nothing else.
// What the preview needs to know of the window's and the document's state (start-up, the
// transparent mode, the turned pictures' background, the small window) its owner tells it as
// it changes (OrnamentPreview's setters).

#include "document/slice_table.h"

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
  // The current slice's texture file; empty when the current slice is deleted or there is
  // none, so that nothing puts a slice the document no longer has on a face.
  virtual QString LiveSliceTextureFile() const = 0;
};

// SliceSource as the slice table answers it.
class SliceTableSource final : public SliceSource {
 public:
  explicit SliceTableSource(const SliceTable& table) : table_(table) {}
  std::int16_t CurrentSlice() const override {
    return static_cast<std::int16_t>(table_.CurrentSlice);
  }
  QString CurrentTexturePNG() const override { return table_.CurrentTexturePNG; }
  QString LiveSliceTextureFile() const override {
    return table_.LiveSlice(table_.CurrentSlice) ? table_.CurrentTextureFile : QString();
  }

 private:
  const SliceTable& table_;
};

}  // namespace trinkora
