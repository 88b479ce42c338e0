#include "platform/imaging/jpeg_bands.h"

#include "platform/imaging/imaging_error.h"
#include "platform/imaging/jpeg_writer.h"
#include "platform/imaging/kit_image.h"
#include "platform/threads/parallel.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

namespace trinkora::imaging {

namespace {

constexpr unsigned char kSof0 = 0xC0, kSof1 = 0xC1, kSos = 0xDA, kEoi = 0xD9, kDri = 0xDD;

int Word(const QByteArray& bytes, qsizetype at) {
  return (static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1]);
}

QByteArray WordBytes(int value) {
  return QByteArray(1, static_cast<char>(value >> 8)) + QByteArray(1, static_cast<char>(value & 0xFF));
}

// Rows of picture as a picture of their own over the same memory: a band is encoded without
// a copy of its pixels. The metadata a JPEG carries is the picture's own, as a copy's would be.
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
// where the frame's height lies in it, the frame's block size and where its entropy-coded
// data lies in the JPEG.
struct JpegParts {
  QByteArray header;
  qsizetype heightAt = -1;
  qsizetype scanAt = -1;  // where the start-of-scan segment begins in header
  int blockWidth = 8;
  int blockHeight = 8;
  int width = 0;
  qsizetype dataAt = 0, dataSize = 0;
};

// The frame's width and the block size its sampling gives, from the start-of-frame segment at.
bool ReadFrame(const QByteArray& jpeg, qsizetype at, int length, JpegParts& parts) {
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
  return true;
}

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
      if (!ReadFrame(jpeg, at, length, parts)) return false;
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
      parts.dataAt = at;
      parts.dataSize = end - at;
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

QByteArray EncodeJpeg(const QImage& picture, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  if (picture.isNull() || !writer.write(picture)) return {};
  return bytes;
}

QByteArray EncodeJpegRows(const QImage& picture, int top, int rows, int quality) {
  if (picture.isNull() || top < 0 || rows < 1 || top + rows > picture.height()) return {};
  return EncodeJpeg(BandView(picture, top, rows), quality);
}

// Each band's bytes are let go once they are copied, so bands moved in and the joined JPEG are
// not held whole together (bands copied in share their bytes with the caller's).
QByteArray JoinJpegBands(std::vector<QByteArray> bands, int bandRows, int height) {
  if (bands.empty() || height <= 0 || height > 0xFFFF) return {};
  if (bands.size() == 1) return std::move(bands.front());
  std::vector<JpegParts> parts(bands.size());
  for (std::size_t i = 0; i < bands.size(); ++i)
    if (!Split(bands[i], parts[i])) return {};
  const JpegParts& first = parts.front();
  if (bandRows % first.blockHeight != 0) return {};
  const QByteArray shape = WithoutHeight(first);
  qsizetype size = first.header.size() + 8;
  for (const JpegParts& band : parts) {
    if (WithoutHeight(band) != shape) return {};
    size += band.dataSize + 2;
  }
  const int columns = (first.width + first.blockWidth - 1) / first.blockWidth;
  const int interval = columns * (bandRows / first.blockHeight);
  if (interval <= 0 || interval > 0xFFFF) return {};

  QByteArray out;
  out.reserve(size);
  out += first.header.left(first.scanAt);
  out[first.heightAt] = static_cast<char>(height >> 8);
  out[first.heightAt + 1] = static_cast<char>(height & 0xFF);
  out += QByteArray("\xFF\xDD\x00\x04", 4) + WordBytes(interval);
  out += first.header.mid(first.scanAt);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += QByteArray(1, '\xFF') + QByteArray(1, static_cast<char>(0xD0 + (i - 1) % 8));
    out.append(bands[i].constData() + parts[i].dataAt, parts[i].dataSize);
    bands[i] = QByteArray();
  }
  out += QByteArray("\xFF\xD9", 2);
  return out;
}

int JpegBandRows(int width) {
  constexpr int kMostBlockRows = 16;
  // The restart interval counts blocks of 16 x 16 pixels and is at most 65535.
  const int columns = std::max(1, (width + kJpegBlockRows - 1) / kJpegBlockRows);
  return std::clamp(0xFFFF / columns, 1, kMostBlockRows) * kJpegBlockRows;
}

namespace {

QByteArray EncodeRowsWhole(QSize size, int quality, const std::vector<QImage>& bands) {
  JpegRowWriter writer(size.width(), size.height(), quality);
  for (const QImage& band : bands) writer.WriteRows(band);
  return writer.Finish();
}

// The bands handed on by the one making the rows and taken by the encoders, in order.
class BandHandover {
 public:
  BandHandover(QSize size, int bandRows)
      : size_(size), bandRows_(bandRows), bands_((size.height() + bandRows - 1) / bandRows) {}

  std::size_t Count() const { return bands_.size(); }
  const std::vector<QImage>& Bands() const { return bands_; }

  // The next band from the maker; raises an encoder's failure, so the making stops.
  void Put(const QImage& band) {
    const std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
    const int top = static_cast<int>(handed_) * bandRows_;
    if (handed_ >= bands_.size() || band.width() != size_.width() ||
        band.height() != std::min(bandRows_, size_.height() - top))
      throw ImagingError(QStringLiteral("The picture cannot be written as JPEG: a band does not fit."));
    bands_[handed_++] = band;
    arrived_.notify_all();
  }
  // Band i once it is handed on; false when the making ended before it.
  bool Take(std::size_t i, QImage* band) {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [&] { return handed_ > i || closed_; });
    if (handed_ <= i) return false;
    *band = bands_[i];
    return true;
  }
  // The making ended, with failure when it raised it (or an encoder did).
  void Close(std::exception_ptr failure = nullptr) {
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
      if (!failure_) failure_ = failure;
    }
    arrived_.notify_all();
  }
  void Fail(std::exception_ptr failure) {
    const std::lock_guard lock(mutex_);
    if (!failure_) failure_ = failure;
  }
  // Raises the first failure; ImagingError when bands are missing.
  void Check() const {
    if (failure_) std::rethrow_exception(failure_);
    if (handed_ != bands_.size())
      throw ImagingError(QStringLiteral("The picture cannot be written as JPEG: rows are missing."));
  }

 private:
  const QSize size_;
  const int bandRows_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<QImage> bands_;
  std::size_t handed_ = 0;
  bool closed_ = false;
  std::exception_ptr failure_;
};

}  // namespace

QByteArray EncodeJpegAsRowsCome(QSize size, int quality,
                                const std::function<void(const JpegBandSink&)>& produce) {
  if (!FitsPictureLimits(size)) throw ImagingError(PictureLimitsText(size));
  if (quality < 1 || quality > 100)
    throw ImagingError(QStringLiteral("The picture quality must lie between 1 and 100."));
  const int bandRows = JpegBandRows(size.width());
  BandHandover handover(size, bandRows);
  std::vector<QByteArray> encoded(handover.Count());
  // The caller's thread makes the rows, then encodes the last bands with the others. A band
  // is encoded about three times as fast as a decoder reads its rows in one stream, so a few
  // encoders keep up with the fastest reader and leave the cores to the other pictures.
  constexpr unsigned kMostWorkers = 4;
  const unsigned workers = std::min(WorkThreads(handover.Count()), kMostWorkers);
  RunWorkers(handover.Count(), workers, [&](WorkQueue& queue, unsigned worker) {
    if (worker == 0) {
      std::exception_ptr failure;
      try {
        produce([&](const QImage& band) { handover.Put(band); });
      } catch (...) {
        failure = std::current_exception();
        queue.Stop();
      }
      handover.Close(failure);
    }
    QImage band;
    for (std::size_t i; queue.Next(i) && handover.Take(i, &band);) {
      try {
        JpegRowWriter writer(size.width(), band.height(), quality);
        writer.WriteRows(band);
        encoded[i] = writer.Finish();
      } catch (...) {
        handover.Fail(std::current_exception());
        queue.Stop();
        return;
      }
    }
  });
  handover.Check();
  QByteArray joined = JoinJpegBands(std::move(encoded), bandRows, size.height());
  if (joined.isEmpty()) joined = EncodeRowsWhole(size, quality, handover.Bands());
  return joined;
}

}  // namespace trinkora::imaging
