// The pages' JPEGs encoded in bands on several threads decode to the very pixels of the page
// encoded whole.

#include "grainy_picture.h"
#include "sheets/page_jpeg.h"

#include <QImage>

#include <gtest/gtest.h>


namespace trinkora::sheets {
namespace {

using imaging::KitImage;

// A grainy page, so every block and its chroma carry detail.
KitImage Page(int width, int height, int seed) {
  const QImage image = testing::GrainyPicture(width, height, seed);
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
