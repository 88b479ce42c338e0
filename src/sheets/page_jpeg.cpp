#include "sheets/page_jpeg.h"

#include "common/parallel.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>

#include <algorithm>

namespace trinkora::sheets {

using imaging::KitImage;

namespace {

constexpr int kBlockRows = 16;   // the tallest block row a JPEG has (chroma halved down)
constexpr int kLeastBandRows = 64;

constexpr unsigned char kSof0 = 0xC0, kSof1 = 0xC1, kSos = 0xDA, kEoi = 0xD9, kDri = 0xDD;

int Word(const QByteArray& bytes, qsizetype at) {
  return (static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1]);
}

QByteArray WordBytes(int value) {
  return QByteArray(1, static_cast<char>(value >> 8)) + QByteArray(1, static_cast<char>(value & 0xFF));
}

QByteArray Encode(const QImage& picture, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  if (picture.isNull() || !writer.write(picture)) return {};
  return bytes;
}

// Rows of picture as a picture of their own over the same memory: a band is encoded without
// a copy of its pixels (the pages of a large sheet are 100 MB together). The metadata a
// JPEG carries is the picture's own, as a copy's would be.
QImage BandView(const QImage& picture, int top, int rows) {
  QImage view(picture.constScanLine(top), picture.width(), rows, picture.bytesPerLine(),
              picture.format());
  view.setDotsPerMeterX(picture.dotsPerMeterX());
  view.setDotsPerMeterY(picture.dotsPerMeterY());
  view.setColorSpace(picture.colorSpace());
  for (const QString& key : picture.textKeys()) view.setText(key, picture.text(key));
  return view;
}

// A baseline JPEG taken apart: the header up to its scan (the start-of-scan segment included),
// where the frame's height lies in it, the frame's block size and its entropy-coded data.
struct JpegParts {
  QByteArray header;
  qsizetype heightAt = -1;
  qsizetype scanAt = -1;  // where the start-of-scan segment begins in header
  int blockWidth = 8;
  int blockHeight = 8;
  int width = 0;
  QByteArray data;
};

bool Split(const QByteArray& jpeg, JpegParts& parts) {
  if (jpeg.size() < 4 || static_cast<unsigned char>(jpeg[0]) != 0xFF ||
      static_cast<unsigned char>(jpeg[1]) != 0xD8)
    return false;
  qsizetype at = 2;
  while (at + 4 <= jpeg.size()) {
    if (static_cast<unsigned char>(jpeg[at]) != 0xFF) return false;
    const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
    const int length = Word(jpeg, at + 2);
    if (length < 2 || at + 2 + length > jpeg.size()) return false;
    if (marker == kDri) return false;  // restarts of its own: not a band of ours
    if (marker == kSof0 || marker == kSof1) {
      const int components = length >= 8 ? static_cast<unsigned char>(jpeg[at + 9]) : 0;
      if (length < 8 + 3 * components || components < 1) return false;
      parts.heightAt = at + 5;
      parts.width = Word(jpeg, at + 7);
      int h = 1, v = 1;
      for (int c = 0; c < components; ++c) {
        const auto sampling = static_cast<unsigned char>(jpeg[at + 11 + 3 * c]);
        h = std::max(h, sampling >> 4);
        v = std::max(v, sampling & 0x0F);
      }
      // One component is coded block by block; several in units of the largest sampling.
      parts.blockWidth = components == 1 ? 8 : 8 * h;
      parts.blockHeight = components == 1 ? 8 : 8 * v;
    } else if (marker >= 0xC2 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
               marker != 0xCC) {
      return false;  // progressive, lossless or arithmetic: not what bands can be joined from
    }
    at += 2 + length;
    if (marker == kSos) {
      const qsizetype end = jpeg.size() - 2;
      if (parts.heightAt < 0 || end < at || static_cast<unsigned char>(jpeg[end]) != 0xFF ||
          static_cast<unsigned char>(jpeg[end + 1]) != kEoi)
        return false;
      parts.scanAt = at - 2 - length;
      parts.header = jpeg.left(at);
      parts.data = jpeg.mid(at, end - at);
      return true;
    }
  }
  return false;
}

// The header with its height set to zero, to compare bands of different heights.
QByteArray WithoutHeight(const JpegParts& parts) {
  QByteArray header = parts.header;
  header[parts.heightAt] = 0;
  header[parts.heightAt + 1] = 0;
  return header;
}

}  // namespace

QByteArray EncodeJpeg(const KitImage& page) {
  if (page.IsEmpty()) return {};
  return Encode(page.Picture(), page.SaveQuality());
}

QByteArray JoinJpegBands(const std::vector<QByteArray>& bands, int bandRows, int height) {
  if (bands.empty() || height <= 0 || height > 0xFFFF) return {};
  if (bands.size() == 1) return bands.front();
  std::vector<JpegParts> parts(bands.size());
  for (std::size_t i = 0; i < bands.size(); ++i)
    if (!Split(bands[i], parts[i])) return {};
  const JpegParts& first = parts.front();
  if (bandRows % first.blockHeight != 0) return {};
  const QByteArray shape = WithoutHeight(first);
  for (const JpegParts& band : parts)
    if (WithoutHeight(band) != shape) return {};
  const int columns = (first.width + first.blockWidth - 1) / first.blockWidth;
  const int interval = columns * (bandRows / first.blockHeight);
  if (interval <= 0 || interval > 0xFFFF) return {};

  QByteArray out = first.header.left(first.scanAt);
  out[first.heightAt] = static_cast<char>(height >> 8);
  out[first.heightAt + 1] = static_cast<char>(height & 0xFF);
  out += QByteArray("\xFF\xDD\x00\x04", 4) + WordBytes(interval);
  out += first.header.mid(first.scanAt);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += QByteArray(1, '\xFF') + QByteArray(1, static_cast<char>(0xD0 + (i - 1) % 8));
    out += parts[i].data;
  }
  out += QByteArray("\xFF\xD9", 2);
  return out;
}

namespace {

// The rows of each band of a page of height rows among pageCount pages: the bands of all the
// pages together keep the cores busy.
int BandRowsOf(int height, std::size_t pageCount) {
  const auto count = std::max<std::size_t>(pageCount, 1);
  const int bands = static_cast<int>((kMaxWorkThreads + count - 1) / count);
  const int blockRows = (height + kBlockRows - 1) / kBlockRows;
  return std::max(kLeastBandRows, (blockRows + bands - 1) / bands * kBlockRows);
}

}  // namespace

QByteArray EncodePageJpeg(const KitImage& page, std::size_t pageCount) {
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
    for (int top = 0; top < height; top += bandRows[p])
      work.push_back({p, top, std::min(bandRows[p], height - top)});
  }
  std::vector<QByteArray> encoded(work.size());
  ParallelFor(work.size(), [&](std::size_t i) {
    const Band& band = work[i];
    const KitImage& page = *pages[band.page];
    try {
      encoded[i] = Encode(BandView(page.Picture(), band.top, band.rows), page.SaveQuality());
    } catch (...) {
      encoded[i].clear();  // no memory for it: the page fails below
    }
  });
  std::vector<QByteArray> jpegs(pages.size());
  std::size_t next = 0;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    std::vector<QByteArray> pageBands;
    for (; next < work.size() && work[next].page == p; ++next) pageBands.push_back(encoded[next]);
    if (pages[p]->IsEmpty()) continue;
    jpegs[p] = JoinJpegBands(pageBands, bandRows[p], pages[p]->Height());
    if (jpegs[p].isEmpty()) jpegs[p] = EncodeJpeg(*pages[p]);  // encoded whole after all
  }
  return jpegs;
}

}  // namespace trinkora::sheets
