#pragma once
// The editor's setting that the window and the sheets' print cells read beside it.

#include <cstdint>

namespace trinkora {

struct EditorState {
  // Background of turned pictures and of crop padding, blue-green-red.
  std::int32_t RotateBackColor = 0xFFFFFF;
};

}  // namespace trinkora
