/*
 * Encodes pages to JPEG on all cores. Each page is cut into bands of whole block rows, and every
 * band is encoded on its own with the page's save quality. The bands of each page are then joined,
 * and a page whose bands cannot be joined is encoded whole. The band height depends only on the
 * page's height and pageCount, so a page encoded alone with the sheet's pageCount gets the same
 * bands as when the whole sheet is encoded together.
 */
#include "sheets/page_jpeg.h"

#include "common/parallel.h"
#include "platform/imaging/jpeg_bands.h"

#include <algorithm>
#include <utility>

namespace trinkora::sheets {

using imaging::KitImage;

QByteArray EncodeJpeg(const KitImage& page) {
  if (page.IsEmpty()) return {};
  return imaging::EncodeJpeg(page.Picture(), page.SaveQuality());
}

namespace {

constexpr int kLeastBandRows = 64;

// The rows of each band of a page of height rows among pageCount pages: the bands of all the
// pages together keep the cores busy.
int BandRowsOf(int height, std::size_t pageCount) {
  const auto count = std::max<std::size_t>(pageCount, 1);
  // Bands per page is kMaxWorkThreads divided by the page count, rounded up, so all the pages'
  // bands together fill the threads.
  const int bands = static_cast<int>((kMaxWorkThreads + count - 1) / count);
  const int blockRows = (height + imaging::kJpegBlockRows - 1) / imaging::kJpegBlockRows;
  // The page's block rows are split into that many bands, each a whole number of blocks rounded up
  // and never below kLeastBandRows.
  return std::max(kLeastBandRows, (blockRows + bands - 1) / bands * imaging::kJpegBlockRows);
}

}  // namespace

QByteArray EncodePageJpeg(const KitImage& page, std::size_t pageCount) {
  // Passing one page always yields one result, so front() exists.
  return EncodePageJpegs({&page}, pageCount).front();
}

std::vector<QByteArray> EncodePageJpegs(const std::vector<const KitImage*>& pages) {
  return EncodePageJpegs(pages, pages.size());
}

std::vector<QByteArray> EncodePageJpegs(const std::vector<const KitImage*>& pages,
                                        std::size_t pageCount) {
  struct Band {
    std::size_t page;
    int top;
    int rows;
  };
  std::vector<Band> work;
  std::vector<int> bandRows(pages.size(), 0);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const int height = pages[p]->IsEmpty() ? 0 : pages[p]->Height();
    bandRows[p] = BandRowsOf(height, pageCount);
    // An empty page has height 0 and gets no bands.
    for (int top = 0; top < height; top += bandRows[p])
      work.push_back({p, top, std::min(bandRows[p], height - top)});
  }
  std::vector<QByteArray> encoded(work.size());
  ParallelFor(work.size(), [&](std::size_t i) {
    const Band& band = work[i];
    const KitImage& page = *pages[band.page];
    try {
      encoded[i] = imaging::EncodeJpegRows(page.Picture(), band.top, band.rows, page.SaveQuality());
    } catch (...) {
      encoded[i].clear();  // no memory for it: the page fails below
    }
  });
  std::vector<QByteArray> jpegs(pages.size());
  std::size_t next = 0;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    std::vector<QByteArray> pageBands;
    // Bands were queued page by page, so each page's bands are contiguous in work; next must
    // advance past them even for a page skipped below.
    for (; next < work.size() && work[next].page == p; ++next) pageBands.push_back(encoded[next]);
    if (pages[p]->IsEmpty()) continue;
    jpegs[p] = imaging::JoinJpegBands(std::move(pageBands), bandRows[p], pages[p]->Height());
    if (jpegs[p].isEmpty()) jpegs[p] = EncodeJpeg(*pages[p]);  // encoded whole after all
  }
  return jpegs;
}

}  // namespace trinkora::sheets
