#include "platform/imaging/png_encoder.h"

#include "platform/imaging/imaging_error.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <new>
#include <thread>
#include <vector>

namespace trinkora::imaging {

namespace {

// About a megapixel of rows per band: large enough that a band's fresh start costs nothing
// measurable in size, small enough that four threads share a photo evenly.
constexpr qint64 kBandPixels = 1 << 20;
// IDAT chunks of at most this many bytes, as common encoders write them.
constexpr qsizetype kChunkBytes = 1 << 20;

struct Band {
  int top = 0, bottom = 0;
  std::vector<unsigned char> deflated;
  uLong adler = 1;
  bool failed = false;
};

// The RGB bytes of row y of an RGB32 picture.
void RgbRow(const QImage& picture, int y, unsigned char* out) {
  const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
  for (int x = 0; x < picture.width(); ++x) {
    out[0] = static_cast<unsigned char>(qRed(line[x]));
    out[1] = static_cast<unsigned char>(qGreen(line[x]));
    out[2] = static_cast<unsigned char>(qBlue(line[x]));
    out += 3;
  }
}

// Compresses the filtered rows of one band as raw deflate blocks; the last band ends the
// stream, every other one ends on a byte boundary so that the next band's blocks follow.
void CompressBand(const QImage& picture, Band& band, bool last) {
  const std::size_t rowBytes = std::size_t(picture.width()) * 3;
  std::vector<unsigned char> above(rowBytes), current(rowBytes), filtered(rowBytes + 1);
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    band.failed = true;
    return;
  }
  const uLong rows = static_cast<uLong>(band.bottom - band.top);
  band.deflated.resize(deflateBound(&z, rows * (rowBytes + 1)) + 64);
  z.next_out = band.deflated.data();
  z.avail_out = static_cast<uInt>(band.deflated.size());
  if (band.top > 0) RgbRow(picture, band.top - 1, above.data());
  auto feed = [&](int flush) {
    const int result = deflate(&z, flush);
    // The output holds deflateBound's worst case, so it never runs out.
    if (result == Z_STREAM_ERROR || (flush != Z_FINISH && z.avail_in != 0) ||
        (flush == Z_FINISH && result != Z_STREAM_END))
      band.failed = true;
  };
  for (int y = band.top; y < band.bottom && !band.failed; ++y) {
    RgbRow(picture, y, current.data());
    if (y == 0) {
      filtered[0] = 0;  // None: the first row has nothing above it
      std::copy(current.begin(), current.end(), filtered.begin() + 1);
    } else {
      filtered[0] = 2;  // Up
      for (std::size_t i = 0; i < rowBytes; ++i)
        filtered[i + 1] = static_cast<unsigned char>(current[i] - above[i]);
    }
    band.adler = adler32(band.adler, filtered.data(), static_cast<uInt>(filtered.size()));
    z.next_in = filtered.data();
    z.avail_in = static_cast<uInt>(filtered.size());
    feed(Z_NO_FLUSH);
    std::swap(above, current);
  }
  if (!band.failed) feed(last ? Z_FINISH : Z_SYNC_FLUSH);
  band.deflated.resize(band.deflated.size() - z.avail_out);
  band.deflated.shrink_to_fit();
  deflateEnd(&z);
}

void PutBigEndian(QByteArray& out, std::uint32_t value) {
  const std::array<char, 4> bytes{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                                  static_cast<char>(value >> 8), static_cast<char>(value)};
  out.append(bytes.data(), 4);
}

void PutChunk(QByteArray& out, const char (&type)[5], const char* data, qsizetype size) {
  PutBigEndian(out, static_cast<std::uint32_t>(size));
  const qsizetype start = out.size();
  out.append(type, 4);
  out.append(data, size);
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.constData() + start),
                          static_cast<uInt>(size + 4));
  PutBigEndian(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

QByteArray EncodePng(const QImage& source, int dotsPerMeter) {
  if (source.isNull()) throw ImagingError(QStringLiteral("There is no picture to save."));
  const QImage picture = source.format() == QImage::Format_RGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
  if (picture.isNull()) throw ImagingError(QStringLiteral("There is not enough memory for the picture."));
  const int w = picture.width(), h = picture.height();

  std::vector<Band> bands;
  const int rowsPerBand = static_cast<int>(std::max<qint64>(1, kBandPixels / w));
  for (int top = 0; top < h; top += rowsPerBand) {
    Band& band = bands.emplace_back();
    band.top = top;
    band.bottom = std::min(h, top + rowsPerBand);
  }
  const int threads = static_cast<int>(
      std::min<std::size_t>(bands.size(), std::clamp(std::thread::hardware_concurrency(), 1u, 8u)));
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < bands.size(); i = next++) {
      try {
        CompressBand(picture, bands[i], i + 1 == bands.size());
      } catch (const std::bad_alloc&) {
        bands[i].failed = true;
      }
    }
  };
  std::vector<std::thread> workers;
  for (int t = 1; t < threads; ++t) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();

  // The zlib stream: its header (deflate, 32 KiB window, fastest), the bands, the checksum.
  qsizetype streamSize = 2 + 4;
  uLong adler = 1;
  for (const Band& band : bands) {
    if (band.failed) throw ImagingError(QStringLiteral("There is not enough memory for the picture."));
    streamSize += static_cast<qsizetype>(band.deflated.size());
    const auto length = static_cast<z_off_t>(qint64(band.bottom - band.top) * (qint64(w) * 3 + 1));
    adler = adler32_combine(adler, band.adler, length);
  }
  QByteArray stream;
  stream.reserve(streamSize);
  stream.append('\x78');
  stream.append('\x01');
  for (const Band& band : bands)
    stream.append(reinterpret_cast<const char*>(band.deflated.data()),
                  static_cast<qsizetype>(band.deflated.size()));
  PutBigEndian(stream, static_cast<std::uint32_t>(adler));
  bands.clear();

  QByteArray out;
  out.reserve(stream.size() + stream.size() / kChunkBytes * 12 + 128);
  out.append("\x89PNG\r\n\x1a\n", 8);
  QByteArray header;
  PutBigEndian(header, static_cast<std::uint32_t>(w));
  PutBigEndian(header, static_cast<std::uint32_t>(h));
  header.append("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, row filters, no interlace
  PutChunk(out, "IHDR", header.constData(), header.size());
  QByteArray resolution;
  PutBigEndian(resolution, static_cast<std::uint32_t>(std::max(0, dotsPerMeter)));
  PutBigEndian(resolution, static_cast<std::uint32_t>(std::max(0, dotsPerMeter)));
  resolution.append('\x01');  // per metre
  PutChunk(out, "pHYs", resolution.constData(), resolution.size());
  for (qsizetype at = 0; at < stream.size(); at += kChunkBytes)
    PutChunk(out, "IDAT", stream.constData() + at, std::min(kChunkBytes, stream.size() - at));
  PutChunk(out, "IEND", "", 0);
  return out;
}

}  // namespace trinkora::imaging
