/*
 * Builds an immutable texture from 32-bit pixels. It rejects sides of zero, below zero or above
 * Device::kMaxSize, and pixel counts that don't match the size. It can clear colour-keyed pixels
 * to 0. It then adds smaller levels by halving each side until 1 x 1, each level averaging 2 x 2
 * blocks of the level above it, per 8-bit channel. Bad input gives nullptr.
 */
#include "platform/render3d/device.h"

#include <algorithm>

namespace trinkora::render3d {

std::shared_ptr<const Texture> Texture::FromPixels(int width, int height,
                                                   std::vector<std::uint32_t> pixels,
                                                   std::optional<std::uint32_t> colorKey) {
  if (width <= 0 || height <= 0 || width > Device::kMaxSize || height > Device::kMaxSize)
    return nullptr;
  // The product is taken in size_t rather than int, so two large sides cannot overflow it.
  if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return nullptr;
  if (colorKey) {
    // Only the low 24 bits are compared, so a key matches whatever the top byte holds; a matching
    // pixel becomes 0 in all four bytes.
    const std::uint32_t key = *colorKey & 0x00FFFFFFu;
    for (auto& p : pixels)
      if ((p & 0x00FFFFFFu) == key) p = 0;
  }
  std::shared_ptr<Texture> t(new Texture());
  t->levels_.push_back(Level{width, height, std::move(pixels)});
  // Stops once both sides are 1: 5 x 3 gives 2 x 1, then 1 x 1, three levels in all.
  while (t->levels_.back().width > 1 || t->levels_.back().height > 1) {
    const Level& big = t->levels_.back();
    Level small;
    // A side already at 1 stays 1 while the other halves, as 4 x 1 gives 2 x 1.
    small.width = std::max(1, big.width / 2);
    small.height = std::max(1, big.height / 2);
    small.pixels.resize(static_cast<std::size_t>(small.width) *
                        static_cast<std::size_t>(small.height));
    // Each channel is the rounded mean of a 2 x 2 block, two channels at a time in 16-bit lanes
    // (a lane's sum of four stays below 1024).
    auto mean = [](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
      constexpr std::uint32_t kLanes = 0x00FF00FFu, kHalf = 0x00020002u;
      // kHalf adds 2 to each lane before the divide by 4, so halves round up: a lane sum of 6
      // gives 8 >> 2 = 2.
      const std::uint32_t rb = (a & kLanes) + (b & kLanes) + (c & kLanes) + (d & kLanes) + kHalf;
      const std::uint32_t ag = ((a >> 8) & kLanes) + ((b >> 8) & kLanes) + ((c >> 8) & kLanes) +
                               ((d >> 8) & kLanes) + kHalf;
      // Masking after the shift drops bits that slid down from the lane above before the two pairs
      // of channels are merged.
      return ((rb >> 2) & kLanes) | (((ag >> 2) & kLanes) << 8);
    };
    for (int y = 0; y < small.height; ++y) {
      // Odd sizes clamp to the last row or column: for height 3, y = 1 reads row 2 twice, so that
      // row is averaged with itself.
      const int y0 = std::min(2 * y, big.height - 1), y1 = std::min(2 * y + 1, big.height - 1);
      const std::uint32_t* row0 = big.pixels.data() + static_cast<std::size_t>(y0) * big.width;
      const std::uint32_t* row1 = big.pixels.data() + static_cast<std::size_t>(y1) * big.width;
      std::uint32_t* out = small.pixels.data() + static_cast<std::size_t>(y) * small.width;
      for (int x = 0; x < small.width; ++x) {
        const int x0 = std::min(2 * x, big.width - 1), x1 = std::min(2 * x + 1, big.width - 1);
        out[x] = mean(row0[x0], row0[x1], row1[x0], row1[x1]);
      }
    }
    t->levels_.push_back(std::move(small));
  }
  return t;
}

}  // namespace trinkora::render3d
