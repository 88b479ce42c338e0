// The pages' JPEGs encoded in bands on several threads decode to the very pixels of the page
// encoded whole.

#include "sheets/page_jpeg.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace trinkora::sheets {
namespace {

using imaging::KitImage;

// Colour fields with grain and sharp edges, so every block and its chroma carry detail.
KitImage Page(int width, int height, int seed) {
  QImage image(width, height, QImage::Format_RGB32);
  std::uint32_t state = 2654435761u * static_cast<std::uint32_t>(seed + 1);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      const int grain = static_cast<int>(state >> 27) - 16;
      const int r = 128 + static_cast<int>(100 * std::sin((x + seed) / 23.0)) + grain;
      const int g = ((x / 37 + y / 29) % 2) * 200 + grain / 2;
      const int b = (y * 255) / height;
      image.setPixel(x, y, qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), b));
    }
  KitImage page;
  page.LoadPicture(image);
  return page;
}

QImage Decoded(const QByteArray& jpeg) { return QImage::fromData(jpeg, "JPEG"); }

TEST(PageJpeg, BandsDecodeToThePixelsOfThePageEncodedWhole) {
  const struct {
    int width, height, pages;
    bool banded;
  } cases[] = {{2102, 3154, 1, true},  // Standard: eight bands
               {1577, 3152, 3, true},  // Medium
               {2102, 2102, 6, true},  // Large: two bands a page
               {333, 131, 1, true},    // a last band of a few rows
               {100, 63, 1, false}};   // too low for bands
  for (const auto& c : cases) {
    std::vector<KitImage> pages;
    for (int p = 0; p < c.pages; ++p) pages.push_back(Page(c.width, c.height, p));
    std::vector<const KitImage*> list;
    for (const KitImage& page : pages) list.push_back(&page);
    const std::vector<QByteArray> jpegs = EncodePageJpegs(list);
    ASSERT_EQ(jpegs.size(), pages.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
      const QByteArray whole = EncodeJpeg(pages[p]);
      EXPECT_EQ(jpegs[p].contains(QByteArray("\xFF\xDD", 2)), c.banded) << c.width << "x" << c.height;
      if (!c.banded) {
        EXPECT_EQ(jpegs[p], whole);
      }
      const QImage banded = Decoded(jpegs[p]);
      ASSERT_EQ(banded.size(), QSize(c.width, c.height)) << c.width << "x" << c.height;
      EXPECT_EQ(banded, Decoded(whole)) << c.width << "x" << c.height << " page " << p;
    }
  }
}

}  // namespace
}  // namespace trinkora::sheets
