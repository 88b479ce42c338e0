#include "platform/imaging/png_reader.h"

#include "platform/imaging/png_band_table.h"
#include "platform/imaging/png_row_sinks.h"
#include "platform/imaging/png_unfilter.h"
#include "platform/threads/background_task.h"
#include "platform/threads/parallel.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

namespace trinkora::imaging {

namespace {

using namespace png_rows;

constexpr uchar kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct Header {
  int width = 0;
  int height = 0;
  int channels = 0;  // 3 RGB, 4 RGBA
};

// The header chunk's fields, when they are of the kind read here.
bool ReadHeader(const uchar* d, std::int64_t n, Header* header) {
  if (n < 33 || std::memcmp(d, kSignature, 8) != 0 || PngNumber(d + 8) != 13 ||
      std::memcmp(d + 12, "IHDR", 4) != 0)
    return false;
  const std::uint32_t width = PngNumber(d + 16), height = PngNumber(d + 20);
  if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) return false;
  if (d[24] != 8 || (d[25] != 2 && d[25] != 6) || d[26] != 0 || d[27] != 0 || d[28] != 0)
    return false;
  header->width = static_cast<int>(width);
  header->height = static_cast<int>(height);
  header->channels = d[25] == 6 ? 4 : 3;
  return true;
}

struct Span {
  const uchar* data;
  std::size_t size;
};

bool IsType(const uchar* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// Ancillary chunks that change what the general decoder makes of the pixels: only a
// transparent colour, which sends the file there. An orientation (eXIf, which ImageMagick
// keeps from a camera's photo) changes none: the toolkit's PNG decoder does not turn a PNG by
// it, so neither does any reader here, and such a photo is read here like any other.
bool ChangesPixels(const uchar* type) { return IsType(type, "tRNS"); }

// Walks the chunks after the header: every CRC must hold; the image data comes in one run of
// IDAT chunks; other chunks are ancillary ones that do not change the pixels; the file ends
// with IEND. The IDAT contents in order go to spans; the body of a band table that comes once,
// before the image data, to *bandTable (else it stays empty).
bool ReadChunks(const uchar* d, std::int64_t n, std::vector<Span>* spans, const BytesDone& done,
                Span* bandTable = nullptr) {
  std::int64_t at = 8;
  bool sawData = false, dataEnded = false, sawTable = false;
  for (;;) {
    if (at + 12 > n) return false;
    const std::uint32_t length = PngNumber(d + at);
    if (length > 0x7fffffff || at + 12 + std::int64_t(length) > n) return false;
    const uchar* type = d + at + 4;
    const uchar* body = d + at + 8;
    // A large chunk's checksum is taken a megabyte at a time, its pages given back behind.
    std::uint32_t crc = 0;
    for (std::uint32_t from = 0; from < 4 + length;) {
      const std::uint32_t piece = std::min<std::uint32_t>(4 + length - from, 1 << 20);
      crc = static_cast<std::uint32_t>(libdeflate_crc32(crc, type + from, piece));
      from += piece;
      if (done && from < 4 + length) done(type + from);
    }
    if (crc != PngNumber(body + length)) return false;
    for (int i = 0; i < 4; ++i)
      if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z'))) return false;
    at += 12 + std::int64_t(length);
    if (done) done(d + at);
    if (type == d + 12) continue;  // the header, read by ReadHeader
    if (IsType(type, "IDAT")) {
      if (dataEnded) return false;
      sawData = true;
      if (length > 0) spans->push_back({body, length});
      continue;
    }
    if (sawData) dataEnded = true;
    if (IsType(type, "IEND")) return sawData && length == 0;
    if (bandTable && IsType(type, kPngBandTableType)) {
      // A second table, or one after the image data, leaves the file to the one stream.
      *bandTable = sawTable || sawData ? Span{nullptr, 0} : Span{body, length};
      sawTable = true;
    }
    const bool ancillary = (type[0] & 0x20) != 0;
    if (!ancillary || ChangesPixels(type)) return false;
  }
}


// Unfilters the rows first to first + count - 1, lying one after another from rows (each its
// filter byte and its pixels), and hands them on; up is the pixels of the row before them (null
// for the first row). A sink that only checks gets no rows: each filter type is checked.
bool HandOnRows(uchar* rows, int first, int count, const uchar* up, const Header& h,
                RowSink& sink) {
  const std::size_t stride = std::size_t(h.width) * h.channels, rowBytes = stride + 1;
  if (!sink.WantsPixels()) {
    for (int r = 0; r < count; ++r)
      if (rows[std::size_t(r) * rowBytes] > 4) return false;
    return true;
  }
  for (int r = 0; r < count; ++r) {
    uchar* row = rows + std::size_t(r) * rowBytes;
    if (!UnfilterPngRow(row, r > 0 ? row - stride : up, stride, h.channels)) return false;
    sink.Row(first + r, row + 1);
  }
  return true;
}

// Takes the zlib wrapper off the image data: its two header bytes (deflate, no preset
// dictionary) and the four bytes of the checksum at the end, which go to *checksum. The
// checksum is then computed by libdeflate, several times faster than zlib does it.
bool StripZlibWrapper(std::vector<Span>* spans, std::uint32_t* checksum) {
  if (spans->empty() || spans->front().size < 2) return false;
  const uchar cmf = spans->front().data[0], flg = spans->front().data[1];
  if ((cmf & 0x0f) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20) != 0)
    return false;
  spans->front().data += 2;
  spans->front().size -= 2;
  uchar trailer[4];
  int missing = 4;
  while (missing > 0 && !spans->empty()) {
    Span& last = spans->back();
    while (missing > 0 && last.size > 0) trailer[--missing] = last.data[--last.size];
    if (last.size == 0) spans->pop_back();
  }
  *checksum = PngNumber(trailer);
  return missing == 0;
}

// Takes the rows as the inflate makes them, a batch at a time: checks their checksum, unfilters
// them and hands them on to the sink, in order. For a large picture whose rows the sink wants
// this runs on a thread beside the inflate, a few batches behind it, so reading a picture in one
// stream takes the longer of the inflate and the unfiltering rather than their sum; else it runs
// in turn on the calling thread.
class RowsHandedOn {
 public:
  enum class Outcome { Read, SinkDone, Failed };

  RowsHandedOn(const Header& h, RowSink& sink, std::size_t batchBytes, bool beside)
      : h_(h), sink_(sink), beside_(beside), previous_(std::size_t(h.width) * h.channels),
        buffers_(beside ? 3 : 1, std::vector<uchar>(batchBytes)) {
    for (std::vector<uchar>& buffer : buffers_) free_.push_back(buffer.data());
    if (beside) worker_ = BackgroundTask([this] { Work(); });
  }
  ~RowsHandedOn() { Stop(); }
  RowsHandedOn(const RowsHandedOn&) = delete;
  RowsHandedOn& operator=(const RowsHandedOn&) = delete;

  // A buffer for the next batch of rows; null once no more rows are wanted (the sink is done,
  // or the rows handed on were found damaged).
  uchar* Next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !free_.empty() || outcome_ != Outcome::Read; });
    if (outcome_ != Outcome::Read) return nullptr;
    uchar* buffer = free_.front();
    free_.pop_front();
    return buffer;
  }

  // The batch of rows from y inflated into the buffer Next gave.
  void Hand(uchar* buffer, int y, int rows) {
    if (!beside_) {
      Take({buffer, y, rows});
      return;
    }
    const std::lock_guard lock(mutex_);
    filled_.push_back({buffer, y, rows});
    changed_.notify_all();
  }

  // Once every batch handed on is taken: whether the sink was done before the picture's end,
  // a batch failed, or all were read. Raises what the sink raised.
  Outcome Finish() {
    Stop();
    if (failure_) std::rethrow_exception(failure_);
    return outcome_;
  }
  std::uint32_t Checksum() const { return adler_; }

 private:
  struct Batch {
    uchar* rows;
    int y, count;
  };

  void Take(const Batch& batch) {
    const std::size_t rowBytes = previous_.size() + 1;
    adler_ = static_cast<std::uint32_t>(
        libdeflate_adler32(adler_, batch.rows, std::size_t(batch.count) * rowBytes));
    Outcome outcome = Outcome::Read;
    if (!HandOnRows(batch.rows, batch.y, batch.count, batch.y > 0 ? previous_.data() : nullptr,
                    h_, sink_))
      outcome = Outcome::Failed;
    else if (sink_.Done())
      outcome = Outcome::SinkDone;
    else if (sink_.WantsPixels())
      std::memcpy(previous_.data(), batch.rows + std::size_t(batch.count - 1) * rowBytes + 1,
                  previous_.size());
    const std::lock_guard lock(mutex_);
    if (outcome_ == Outcome::Read) outcome_ = outcome;
    free_.push_back(batch.rows);
    changed_.notify_all();
  }

  void Work() {
    for (;;) {
      Batch batch{};
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !filled_.empty() || closed_; });
        if (filled_.empty()) return;
        batch = filled_.front();
        filled_.pop_front();
        if (outcome_ != Outcome::Read) {  // nothing more wanted: the batch is dropped
          free_.push_back(batch.rows);
          continue;
        }
      }
      try {
        Take(batch);
      } catch (...) {
        const std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
        outcome_ = Outcome::Failed;
        changed_.notify_all();
      }
    }
  }

  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
    }
    changed_.notify_all();
    worker_.Wait();
  }

  const Header& h_;
  RowSink& sink_;
  const bool beside_;
  std::vector<uchar> previous_;  // the pixels of the last row handed on
  std::vector<std::vector<uchar>> buffers_;
  std::uint32_t adler_ = 1;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<uchar*> free_;
  std::deque<Batch> filled_;
  bool closed_ = false;
  Outcome outcome_ = Outcome::Read;
  std::exception_ptr failure_;
  BackgroundTask worker_;  // last: it starts once the rest is made
};

// Pictures of at least this many bytes of rows have them unfiltered beside the inflate.
constexpr std::size_t kRowsBesideBytes = 16 << 20;

// Inflates the spans a few rows at a time, handing on each row once unfiltered. The stream
// must end exactly after the last row, with no data left over. ISA-L's inflate streams in the
// memory of its window, about twice as fast as zlib's (and a little faster than libdeflate's
// whole inflate, which must hold everything).
bool InflateStreaming(const std::vector<Span>& spans, std::uint32_t checksum, const Header& h,
                      RowSink& sink, const BytesDone& done) {
  const std::size_t stride = std::size_t(h.width) * h.channels, rowBytes = stride + 1;
  const std::size_t batch = std::max<std::size_t>(1, (256 << 10) / rowBytes);
  const auto state = std::make_unique<inflate_state>();  // some 85 KB: not on the stack
  isal_inflate_init(state.get());
  state->crc_flag = ISAL_DEFLATE;  // raw deflate: the wrapper's checksum is checked here
  std::size_t next = 0;
  const auto ended = [&] { return state->block_state == ISAL_BLOCK_FINISH; };
  // Each call of the inflate moves its window along, so data in many small chunks is given to
  // it joined, not a few bytes at a time.
  // A large chunk (some writers put all the data in one) is given a megabyte at a time, and
  // the file's pages behind each piece are given back, so the file is never held whole.
  constexpr std::size_t kSmallChunk = 4 << 10, kJoined = 64 << 10, kPiece = 1 << 20;
  std::vector<uchar> joined;
  std::size_t within = 0;  // what the inflate has had of spans[next]
  auto feed = [&] {
    while (state->avail_in == 0 && next < spans.size()) {
      if (spans[next].size >= kSmallChunk) {
        if (done && (next > 0 || within > 0)) done(spans[next].data + within);
        const std::size_t piece = std::min(kPiece, spans[next].size - within);
        state->next_in = const_cast<uchar*>(spans[next].data + within);
        state->avail_in = static_cast<std::uint32_t>(piece);
        within += piece;
        if (within == spans[next].size) ++next, within = 0;
        continue;
      }
      if (done && next > 0) done(spans[next - 1].data + spans[next - 1].size);
      joined.clear();
      for (; next < spans.size() && spans[next].size < kSmallChunk && joined.size() < kJoined; ++next)
        joined.insert(joined.end(), spans[next].data, spans[next].data + spans[next].size);
      state->next_in = joined.data();
      state->avail_in = static_cast<std::uint32_t>(joined.size());
    }
    return state->avail_in > 0;
  };
  // One call of the inflate, with input if any is left (it may still hold bits and output
  // from earlier input); false on damage, or when it made no progress.
  auto step = [&] {
    feed();
    const std::uint32_t in = state->avail_in, out = state->avail_out;
    if (isal_inflate(state.get()) < 0) return false;
    return ended() || state->avail_in != in || state->avail_out != out;
  };
  // What follows a sink's last wanted row is not needed, and so not checked; damage in the
  // rows inflated before it was found is the picture's all the same.
  RowsHandedOn handed(h, sink, batch * rowBytes,
                      sink.WantsPixels() && std::size_t(h.height) * rowBytes >= kRowsBesideBytes);
  for (int y = 0; y < h.height;) {
    uchar* out = handed.Next();
    if (out == nullptr) break;
    const int rows = static_cast<int>(std::min<std::size_t>(batch, std::size_t(h.height - y)));
    state->next_out = out;
    state->avail_out = static_cast<std::uint32_t>(rows * rowBytes);
    while (state->avail_out > 0) {
      if (ended() || !step()) return handed.Finish() == RowsHandedOn::Outcome::SinkDone;
    }
    handed.Hand(out, y, rows);
    y += rows;
  }
  const RowsHandedOn::Outcome outcome = handed.Finish();
  if (outcome != RowsHandedOn::Outcome::Read) return outcome == RowsHandedOn::Outcome::SinkDone;
  if (sink.Done()) return true;
  // The end of the stream may lie beyond the last row: it must come without another byte.
  uchar spare = 0;
  while (!ended()) {
    state->next_out = &spare;
    state->avail_out = 1;
    if (!step() || state->avail_out == 0) return false;
  }
  // The inflate reads ahead into its bit buffer: a whole byte still there at the end is data
  // after the stream, as is any input not given to it.
  return state->read_in_length < 8 && state->avail_in == 0 && next == spans.size() &&
         handed.Checksum() == checksum;
}

// The bands of a band table (png_band_table.h): a larger band is left to the one stream (for a
// sink that takes rows in order a band is held whole until its turn). The writer's take 2 MiB.
constexpr std::size_t kMaxBandBytes = 2 << 20;

struct BandInput {
  std::vector<Span> pieces;  // its deflate bytes, in the IDAT chunks they lie in
  int top = 0, bottom = 0;   // its rows
};

// Cuts the image data (the spans, the zlib wrapper taken off) into the table's bands. False
// when the table does not fit the data (a band beyond its end) or a band is too large.
bool CutBands(const std::vector<Span>& spans, const std::vector<PngBand>& table, const Header& h,
              std::vector<BandInput>* bands) {
  const std::size_t rowBytes = std::size_t(h.width) * h.channels + 1;
  std::uint64_t total = 0;
  for (const Span& span : spans) total += span.size;
  bands->resize(table.size());
  std::size_t piece = 0;          // the first span that may hold the band's bytes
  std::uint64_t pieceStart = 0;   // its place in the data
  for (std::size_t i = 0; i < table.size(); ++i) {
    const bool last = i + 1 == table.size();
    BandInput& band = (*bands)[i];
    band.top = static_cast<int>(table[i].row);
    band.bottom = last ? h.height : static_cast<int>(table[i + 1].row);
    if (std::size_t(band.bottom - band.top) > kMaxBandBytes / rowBytes) return false;
    // The table counts the zlib header's two bytes, taken off the data here.
    const std::uint64_t begin = table[i].offset - 2;
    const std::uint64_t end = last ? total : table[i + 1].offset - 2;
    if (begin >= end || end > total) return false;
    while (pieceStart + spans[piece].size <= begin) pieceStart += spans[piece++].size;
    std::uint64_t at = pieceStart;
    for (std::size_t p = piece; p < spans.size() && at < end; at += spans[p++].size) {
      const std::uint64_t from = std::max(begin, at), to = std::min(end, at + spans[p].size);
      if (from < to) band.pieces.push_back({spans[p].data + (from - at), std::size_t(to - from)});
    }
  }
  return true;
}

// Inflates one band with a fresh inflate, batchRows rows at a time into buffer, each batch
// handed to onRows(rows) as it is made (false stops the reading). The band must make exactly
// its rows, reach back to nothing before the band (the fresh inflate refuses a match that
// does), and end exactly at its last byte: between blocks on a byte boundary, or, for the last
// band, with the stream's final block.
template <typename OnRows>
bool InflateBand(const BandInput& band, bool last, std::size_t rowBytes, int batchRows,
                 inflate_state& state, std::vector<uchar>& buffer, OnRows&& onRows) {
  isal_inflate_init(&state);
  state.crc_flag = ISAL_DEFLATE;
  buffer.resize(std::size_t(batchRows) * rowBytes);
  std::size_t next = 0;
  bool damaged = false;  // the inflate refused the data: never taken for a mere halt
  const auto ended = [&] { return state.block_state == ISAL_BLOCK_FINISH; };
  const auto step = [&] {
    if (state.avail_in == 0 && next < band.pieces.size()) {
      state.next_in = const_cast<uchar*>(band.pieces[next].data);
      state.avail_in = static_cast<std::uint32_t>(band.pieces[next++].size);
    }
    const std::uint32_t in = state.avail_in, out = state.avail_out;
    if (isal_inflate(&state) < 0) {
      damaged = true;
      return false;
    }
    return ended() || state.avail_in != in || state.avail_out != out;
  };
  for (int y = band.top; y < band.bottom;) {
    const int rows = std::min(batchRows, band.bottom - y);
    state.next_out = buffer.data();
    state.avail_out = static_cast<std::uint32_t>(std::size_t(rows) * rowBytes);
    while (state.avail_out > 0)
      if (ended() || !step()) return false;
    if (!onRows(rows)) return false;
    y += rows;
  }
  // What follows the rows must make no byte more, and be sound up to the band's end.
  uchar spare = 0;
  for (bool moved = true; moved && !ended();) {
    state.next_out = &spare;
    state.avail_out = 1;
    moved = step();
    if (state.avail_out == 0) return false;
  }
  if (damaged || state.avail_in != 0 || next != band.pieces.size()) return false;
  if (last) return ended() && state.read_in_length < 8;
  // Between blocks with no bit left over: ISA-L, out of input, waits on the next block's
  // header with none of it read yet.
  const bool betweenBlocks = state.block_state == ISAL_BLOCK_NEW_HDR ||
                             (state.block_state == ISAL_BLOCK_HDR && state.tmp_in_size == 0);
  return !ended() && betweenBlocks && state.read_in_length == 0;
}

// One worker's reading of a band: inflated, checked and, for a sink that takes rows in any
// order, unfiltered and handed on a few rows at a time (the worker holds a few rows); for a
// sink that takes them in order, held whole in rows until its turn.
class BandReader {
 public:
  BandReader(const Header& h, RowSink& sink)
      : h_(h), sink_(sink), stride_(std::size_t(h.width) * h.channels), rowBytes_(stride_ + 1),
        state_(std::make_unique<inflate_state>()), previous_(stride_) {}

  // Reads band (the index-th); false when anything in it is amiss. *adler is its checksum.
  bool Read(const BandInput& band, std::size_t index, bool last, uLong* adler) {
    const int count = band.bottom - band.top;
    const bool hold = !sink_.AnyOrder();
    const auto fewRows = static_cast<int>(std::max<std::size_t>(1, (256 << 10) / rowBytes_));
    const int batch = hold ? count : std::min(count, fewRows);
    int made = 0;
    *adler = 1;
    return InflateBand(band, last, rowBytes_, batch, *state_, rows_, [&](int rows) {
      *adler = libdeflate_adler32(*adler, rows_.data(), std::size_t(rows) * rowBytes_);
      // The band's first row is filtered without the row above (None or Sub).
      if (made == 0 && index > 0 && rows_[0] > 1) return false;
      if (!hold && !HandOnRows(rows_.data(), band.top + made, rows,
                               made > 0 ? previous_.data() : nullptr, h_, sink_))
        return false;
      made += rows;
      if (!hold && sink_.WantsPixels())
        std::memcpy(previous_.data(), rows_.data() + std::size_t(rows - 1) * rowBytes_ + 1, stride_);
      return true;
    });
  }

  // Hands on the rows of a band read and held.
  bool HandOnHeld(const BandInput& band) {
    return HandOnRows(rows_.data(), band.top, band.bottom - band.top, nullptr, h_, sink_);
  }

 private:
  const Header& h_;
  RowSink& sink_;
  std::size_t stride_, rowBytes_;
  std::unique_ptr<inflate_state> state_;  // some 85 KB: not on the stack
  std::vector<uchar> rows_, previous_;
};

// Reads the image data in the table's bands, each inflated and unfiltered on a worker thread
// and handed on to the sink (in order, unless it takes rows in any order); the checksum is
// combined from the bands'. False when anything is amiss: the sink may have been given rows.
bool InflateBands(const std::vector<Span>& spans, const std::vector<PngBand>& table,
                  std::uint32_t checksum, const Header& h, RowSink& sink, const BytesDone& done) {
  std::vector<BandInput> bands;
  if (!CutBands(spans, table, h, &bands)) return false;
  std::vector<uLong> adlers(bands.size(), 1);
  std::vector<char> finished(bands.size(), 0);
  std::mutex mutex;
  std::condition_variable turn;
  std::size_t handed = 0;  // the bands before this one are all finished
  bool failed = false;
  // Pictures read side by side share the cores rather than each taking them all.
  static std::atomic<unsigned> readsInFlight{0};
  const struct Leave { ~Leave() { --readsInFlight; } } leave;
  const unsigned threads = std::max(1u, WorkThreads(bands.size()) / ++readsInFlight);
  RunWorkers(bands.size(), threads, [&](WorkQueue& queue, unsigned) {
    std::unique_ptr<BandReader> reader;
    for (std::size_t i; queue.Next(i);) {
      bool ok = false;
      try {
        if (!reader) reader = std::make_unique<BandReader>(h, sink);
        ok = reader->Read(bands[i], i, i + 1 == bands.size(), &adlers[i]);
      } catch (const std::bad_alloc&) {
        ok = false;
      }
      std::unique_lock lock(mutex);
      if (ok && !sink.AnyOrder()) {
        turn.wait(lock, [&] { return handed == i || failed; });
        if (failed) return;
        lock.unlock();
        ok = reader->HandOnHeld(bands[i]);
        lock.lock();
      }
      if (!ok) {
        failed = true;
        queue.Stop();
        turn.notify_all();
        return;
      }
      finished[i] = 1;
      for (; handed < bands.size() && finished[handed]; ++handed)
        if (done) done(bands[handed].pieces.back().data + bands[handed].pieces.back().size);
      turn.notify_all();
    }
  });
  if (failed || handed != bands.size()) return false;
  const std::size_t rowBytes = std::size_t(h.width) * h.channels + 1;
  uLong adler = 1;
  for (std::size_t i = 0; i < bands.size(); ++i)
    adler = adler32_combine(
        adler, adlers[i], static_cast<z_off_t>(std::size_t(bands[i].bottom - bands[i].top) * rowBytes));
  return adler == checksum;
}

std::atomic<std::uint64_t> bandedReads{0};  // for PngBandedReads

// Inflates the image data into a sink from makeSink: in the bands of the file's band table
// where it has one that fits, else, or when anything about the bands is amiss, as one stream
// into a fresh sink, which reads the picture or finds what is wrong with it as it would have
// without the table.
bool InflateImageData(const std::vector<Span>& spans, Span bandTable, std::uint32_t checksum,
                      const Header& h, const MakeSink& makeSink, const BytesDone& done) {
  if (bandTable.size > 0) {
    const std::vector<PngBand> table = ParsePngBandTable(bandTable.data, bandTable.size, h.height);
    try {
      if (!table.empty() && InflateBands(spans, table, checksum, h, *makeSink(), done)) {
        ++bandedReads;
        return true;
      }
    } catch (const std::system_error&) {  // a worker thread that could not be started
    }
  }
  return InflateStreaming(spans, checksum, h, *makeSink(), done);
}

}  // namespace

bool IsSimplePng(const QByteArray& start) { return !SimplePngSize(start).isEmpty(); }

QSize SimplePngSize(const QByteArray& start) {
  Header header;
  if (!ReadHeader(reinterpret_cast<const uchar*>(start.constData()), start.size(), &header))
    return {};
  return {header.width, header.height};
}

int SimplePngBlockFactor(QSize full, QSize target) {
  return std::max(1, std::min(full.width() / std::max(1, target.width()),
                              full.height() / std::max(1, target.height())));
}

bool ReadSimplePng(const uchar* data, std::int64_t size, QSize target, bool keep, QImage* image,
                   const BytesDone& done) {
  Header h;
  if (!ReadHeader(data, size, &h)) return false;
  std::vector<Span> spans;
  Span bandTable{nullptr, 0};
  if (!ReadChunks(data, size, &spans, done, &bandTable)) return false;
  QImage made;
  MakeSink makeSink;
  if (!ReducingSinks(QSize(h.width, h.height), target, keep, h.channels, &made, &makeSink))
    return false;
  std::uint32_t checksum = 0;
  if (!StripZlibWrapper(&spans, &checksum)) return false;
  if (!InflateImageData(spans, bandTable, checksum, h, makeSink, done)) return false;
  if (keep) {
    FinishReduced(target, &made);
    *image = std::move(made);
  }
  return true;
}

bool ReadSimplePngNearest(const uchar* data, std::int64_t size, QSize target, QImage* image,
                          const BytesDone& done) {
  Header h;
  if (!ReadHeader(data, size, &h)) return false;
  if (target.isEmpty() || target.width() > h.width || target.height() > h.height) return false;
  std::vector<Span> spans;
  Span bandTable{nullptr, 0};
  if (!ReadChunks(data, size, &spans, done, &bandTable)) return false;
  QImage made(target, QImage::Format_RGB32);
  if (made.isNull()) return false;
  const QSize full(h.width, h.height);
  const MakeSink makeSink = [&] { return std::make_unique<NearestRows>(&made, full, h.channels); };
  std::uint32_t checksum = 0;
  if (!StripZlibWrapper(&spans, &checksum) ||
      !InflateImageData(spans, bandTable, checksum, h, makeSink, done))
    return false;
  *image = std::move(made);
  return true;
}

bool ReadSimplePngRows(const uchar* data, std::int64_t size, const RowsOut& rows,
                       const BytesDone& done) {
  Header h;
  if (!ReadHeader(data, size, &h)) return false;
  std::vector<Span> spans;
  if (!ReadChunks(data, size, &spans, done)) return false;
  HandedRows sink(rows, h.width, h.channels);
  std::uint32_t checksum = 0;
  return StripZlibWrapper(&spans, &checksum) && InflateStreaming(spans, checksum, h, sink, done);
}

std::uint64_t PngBandedReads() { return bandedReads.load(); }

bool ReadSimplePngRegion(const uchar* data, std::int64_t size, QRect region, QImage* image,
                         const BytesDone& done) {
  Header h;
  if (!ReadHeader(data, size, &h)) return false;
  if (region.isEmpty() || !QRect(0, 0, h.width, h.height).contains(region)) return false;
  std::vector<Span> spans;
  if (!ReadChunks(data, size, &spans, done)) return false;
  QImage made(region.size(), QImage::Format_RGB32);
  if (made.isNull()) return false;
  RegionRows sink(&made, region, h.channels);
  std::uint32_t checksum = 0;
  if (!StripZlibWrapper(&spans, &checksum) || !InflateStreaming(spans, checksum, h, sink, done))
    return false;
  *image = std::move(made);
  return true;
}

bool ReadSimplePngRegionScaled(const uchar* data, std::int64_t size, QRect region, QSize target,
                               QImage* image, const BytesDone& done) {
  Header h;
  if (!ReadHeader(data, size, &h)) return false;
  if (region.isEmpty() || target.isEmpty() || target.width() > region.width() ||
      target.height() > region.height() || !QRect(0, 0, h.width, h.height).contains(region))
    return false;
  std::vector<Span> spans;
  if (!ReadChunks(data, size, &spans, done)) return false;
  const int factor = SimplePngBlockFactor(region.size(), target);
  QImage made((region.width() + factor - 1) / factor, (region.height() + factor - 1) / factor,
              QImage::Format_RGB32);
  if (made.isNull()) return false;
  BlockAverage sink(&made, region, factor, h.channels);
  std::uint32_t checksum = 0;
  if (!StripZlibWrapper(&spans, &checksum) || !InflateStreaming(spans, checksum, h, sink, done))
    return false;
  FinishReduced(target, &made);
  *image = std::move(made);
  return true;
}

}  // namespace trinkora::imaging
