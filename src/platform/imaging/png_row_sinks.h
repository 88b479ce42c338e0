#pragma once
// The receivers of a PNG's rows as its readers decode them (png_reader.h reads 8-bit RGB and
// RGBA itself; png_any_reader.h has libpng read every other kind as 8-bit RGBA): each row is
// 8-bit RGB or RGBA, made opaque over white as the kit makes every picture, and kept whole,
// averaged or thinned down to a smaller size, cut to a region, handed on, or only checked.
// Internal to the imaging kit.

#include "platform/imaging/png_reader.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace trinkora::imaging::png_rows {

// Receives the pictures's rows as they are decoded, each as 8-bit RGB or RGBA.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void Row(int y, const uchar* pixels) = 0;
  // True once the sink needs no more rows: the reading stops there.
  virtual bool Done() const { return false; }
  // False for a sink that only checks: then the rows are not unfiltered (undoing a filter finds
  // no damage; only an unknown filter type is one, and that is checked all the same).
  virtual bool WantsPixels() const { return true; }
  // True for a sink that takes rows in any order, from several threads at once.
  virtual bool AnyOrder() const { return false; }
};

class CheckOnly final : public RowSink {
 public:
  void Row(int, const uchar*) override {}
  bool WantsPixels() const override { return false; }
  bool AnyOrder() const override { return true; }
};

// Qt's rounding of a product of two bytes divided by 255.
inline uint DivideBy255(uint x) { return (x + (x >> 8) + 0x80) >> 8; }

// A pixel of RGBA laid over white as the kit's painter does it (premultiplied, then source over).
inline void OverWhite(const uchar* p, uint* r, uint* g, uint* b) {
  const uint a = p[3];
  *r = DivideBy255(p[0] * a) + 255 - a;
  *g = DivideBy255(p[1] * a) + 255 - a;
  *b = DivideBy255(p[2] * a) + 255 - a;
}

// One row of the file's pixels made opaque, as the kit keeps them.
inline void OpaqueRow(const uchar* p, int width, int channels, QRgb* line) {
  if (channels == 3) {
    for (int x = 0; x < width; ++x, p += 3) line[x] = qRgb(p[0], p[1], p[2]);
  } else {
    for (int x = 0; x < width; ++x, p += 4) {
      uint r, g, b;
      OverWhite(p, &r, &g, &b);
      line[x] = qRgb(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
    }
  }
}

// Keeps every row: the picture at its own size. The lines are found once, here: a scanLine()
// call on each of several threads would count the picture's detaches at once.
class WholeRows final : public RowSink {
 public:
  WholeRows(QImage* image, int channels)
      : bits_(image->bits()), bytesPerLine_(image->bytesPerLine()), width_(image->width()),
        channels_(channels) {}
  bool AnyOrder() const override { return true; }  // each row is a line of its own
  void Row(int y, const uchar* p) override {
    OpaqueRow(p, width_, channels_,
              reinterpret_cast<QRgb*>(bits_ + std::size_t(y) * std::size_t(bytesPerLine_)));
  }

 private:
  uchar* bits_;
  qsizetype bytesPerLine_;
  int width_, channels_;
};

// Hands each row on, made opaque, and keeps none.
class HandedRows final : public RowSink {
 public:
  HandedRows(const RowsOut& out, int width, int channels)
      : out_(out), line_(static_cast<std::size_t>(width)), channels_(channels) {}
  void Row(int y, const uchar* p) override {
    OpaqueRow(p, static_cast<int>(line_.size()), channels_, line_.data());
    out_(y, line_.data());
  }

 private:
  const RowsOut& out_;
  std::vector<QRgb> line_;
  int channels_;
};

// Keeps the pixels of one rectangle of the picture, and wants no row below it.
class RegionRows final : public RowSink {
 public:
  RegionRows(QImage* image, QRect region, int channels)
      : image_(image), region_(region), channels_(channels) {}
  void Row(int y, const uchar* p) override {
    last_ = y;
    if (y < region_.top() || y > region_.bottom()) return;
    auto* line = reinterpret_cast<QRgb*>(image_->scanLine(y - region_.top()));
    p += std::size_t(region_.left()) * channels_;
    for (int x = 0; x < region_.width(); ++x, p += channels_) {
      uint r = p[0], g = p[1], b = p[2];
      if (channels_ == 4) OverWhite(p, &r, &g, &b);
      line[x] = qRgb(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
    }
  }
  bool Done() const override { return last_ >= region_.bottom(); }

 private:
  QImage* image_;
  QRect region_;
  int channels_;
  int last_ = -1;
};

// Averages each block of factor x factor pixels into one pixel of image (the blocks at the
// right and bottom edges may be smaller). The rows of a band of blocks are first added byte by
// byte, column by column, which vectorises; the blocks are summed across once the band is
// complete. Each row is so a few additions per byte: a large picture's reduced read takes the
// time of its inflate, beside which the rows are unfiltered and averaged.
class BlockAverage final : public RowSink {
 public:
  BlockAverage(QImage* image, int sourceWidth, int sourceHeight, int factor, int channels)
      : BlockAverage(image, QRect(0, 0, sourceWidth, sourceHeight), factor, channels) {
    stopBelow_ = false;
  }
  // Only the pixels of region, its blocks counted from its top left corner; no row below it is
  // wanted.
  BlockAverage(QImage* image, QRect region, int factor, int channels)
      : image_(image), region_(region), factor_(factor), channels_(channels),
        columns_(static_cast<std::size_t>(region.width()) * 3, 0) {}

  void Row(int y, const uchar* p) override {
    last_ = y;
    if (y < region_.top() || y > region_.bottom()) return;
    p += static_cast<std::size_t>(region_.left()) * channels_;
    std::uint32_t* column = columns_.data();
    if (channels_ == 3) {
      for (std::size_t i = 0; i < columns_.size(); ++i) column[i] += p[i];
    } else {
      for (int x = 0; x < region_.width(); ++x, p += 4, column += 3) {
        uint r, g, b;
        OverWhite(p, &r, &g, &b);
        column[0] += r, column[1] += g, column[2] += b;
      }
    }
    const int row = y - region_.top();
    if ((row + 1) % factor_ != 0 && y != region_.bottom()) return;
    const int rows = row % factor_ + 1;
    auto* line = reinterpret_cast<QRgb*>(image_->scanLine(row / factor_));
    const std::uint32_t* sums = columns_.data();
    for (int tx = 0; tx < image_->width(); ++tx) {
      const int columns = std::min(factor_, region_.width() - tx * factor_);
      // A block's sum fits 64 bits whatever its size; a column's fits 32, as no picture is
      // 16 million pixels high.
      std::uint64_t r = 0, g = 0, b = 0;
      for (int k = 0; k < columns; ++k, sums += 3) r += sums[0], g += sums[1], b += sums[2];
      const std::uint64_t count = std::uint64_t(columns) * rows;
      line[tx] = qRgb(static_cast<int>((r + count / 2) / count),
                      static_cast<int>((g + count / 2) / count),
                      static_cast<int>((b + count / 2) / count));
    }
    std::fill(columns_.begin(), columns_.end(), 0);
  }
  bool Done() const override { return stopBelow_ && last_ >= region_.bottom(); }

 private:
  QImage* image_;
  QRect region_;
  int factor_, channels_;
  std::vector<std::uint32_t> columns_;  // each column's red, green and blue over the band's rows
  int last_ = -1;
  bool stopBelow_ = true;
};

// Keeps the picture's pixel nearest the centre of each pixel of image, unmixed: a reduction
// that leaves every colour as it was (a colour key's edges stay exact).
class NearestRows final : public RowSink {
 public:
  NearestRows(QImage* image, QSize full, int channels)
      : image_(image), full_(full), channels_(channels) {}
  void Row(int y, const uchar* p) override {
    const int height = image_->height(), width = image_->width();
    while (next_ < height && Source(next_, height, full_.height()) == y) {
      auto* line = reinterpret_cast<QRgb*>(image_->scanLine(next_++));
      for (int x = 0; x < width; ++x) {
        const uchar* q = p + std::size_t(Source(x, width, full_.width())) * channels_;
        uint r = q[0], g = q[1], b = q[2];
        if (channels_ == 4) OverWhite(q, &r, &g, &b);
        line[x] = qRgb(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
      }
    }
  }

 private:
  static int Source(int i, int reduced, int full) {
    return static_cast<int>((2 * std::int64_t(i) + 1) * full / (2 * std::int64_t(reduced)));
  }
  QImage* image_;
  QSize full_;
  int channels_;
  int next_ = 0;
};

using MakeSink = std::function<std::unique_ptr<RowSink>()>;

// The sinks that make the picture of size full at target (its own size or smaller) into *made:
// blocks of pixels averaged as the rows come (SimplePngBlockFactor), the rest of the way scaled
// smoothly by FinishReduced; with keep false rows are only checked. False when the picture
// cannot be allocated.
bool ReducingSinks(QSize full, QSize target, bool keep, int channels, QImage* made,
                   MakeSink* makeSink);
// The picture made by ReducingSinks brought to target.
void FinishReduced(QSize target, QImage* made);

}  // namespace trinkora::imaging::png_rows
