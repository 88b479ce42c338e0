#pragma once
// The 3D preview the sheet benchmarks hand the sheet builder: its 24 faces show slices 1 to 24,
// so a sheet has 24 different cells to make; it draws no snapshot.

#include "still_preview.h"

#include <cstdint>
#include <vector>

namespace trinkora::bench {

class EveryFaceItsOwnSlice final : public testing::StillPreview {
 public:
  std::vector<std::int16_t> FaceSlices() const override {
    std::vector<std::int16_t> faces(24);
    for (std::size_t f = 0; f < faces.size(); ++f) faces[f] = static_cast<std::int16_t>(f + 1);
    return faces;
  }
};

}  // namespace trinkora::bench
