#pragma once
// Copying one archive member into a file, inside the archive layer. A member stored as it is,
// or deflated to a modest size, is read as it lies in the archive and checked here: libdeflate
// inflates in one piece about twice as fast as the zlib stream libzip reads through, and its
// CRC-32 is several times faster than zlib's. Other members go through libzip's own reader.
// Either way a member is complete only when it yields exactly the bytes it declares with the
// check sum it declares; the messages for what is wrong are the same on both ways.

#include <QString>

#include <zip.h>

#include <atomic>
#include <cstdint>
#include <vector>

struct libdeflate_decompressor;

namespace trinkora::archive {

// What the central directory says of a member, as far as copying it needs.
struct MemberFacts {
  zip_uint64_t index = 0;
  QString shown;            // its name as a message may show it
  zip_uint64_t size = 0;    // unpacked
  bool raw = false;         // the fields below are known, so it may be read as it lies
  zip_uint64_t compressedSize = 0;
  zip_uint16_t method = ZIP_CM_STORE;
  zip_uint32_t crc = 0;
};

MemberFacts FactsOf(const zip_stat_t& st, const QString& shown);

// Members deflated to at most this many bytes are inflated in one piece ...
inline constexpr zip_uint64_t kWholeInflateMemberBytes = zip_uint64_t{64} << 20;
// ... while those of all threads together hold at most this many bytes (compressed and
// inflated); a member that finds no room goes through libzip's reader instead.
inline constexpr std::int64_t kWholeInflateBudgetBytes = std::int64_t{96} << 20;

// What one thread needs to copy members: its buffers and decompressor, and the budget of bytes
// that the members inflated in one piece on all threads may hold at once.
class MemberCopier {
 public:
  explicit MemberCopier(std::atomic<std::int64_t>& sharedBudget);
  ~MemberCopier();
  MemberCopier(const MemberCopier&) = delete;
  MemberCopier& operator=(const MemberCopier&) = delete;

  // Copies the member described by m from reader into the file open as out; empty when every
  // byte it declares arrived and its check sum holds, else what went wrong.
  QString Copy(zip_t* reader, const MemberFacts& m, int out);

 private:
  QString CopyStreaming(zip_t* reader, const MemberFacts& m, int out, bool raw);
  QString CopyInflatedWhole(zip_t* reader, const MemberFacts& m, int out);
  bool Reserve(std::int64_t bytes);
  void Release(std::int64_t bytes);

  std::vector<char> chunk_;
  libdeflate_decompressor* decompressor_ = nullptr;
  std::atomic<std::int64_t>& budget_;
};

}  // namespace trinkora::archive
