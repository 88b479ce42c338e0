#pragma once
// Copying one archive member into a file, inside the archive layer. A member stored as it is,
// or deflated, is read as it lies in the archive and checked here: ISA-L inflates as it streams
// about twice as fast as the zlib stream libzip reads through, and libdeflate's CRC-32 is
// several times faster than zlib's. Other members go through libzip's own reader.
// Either way a member is complete only when it yields exactly the bytes it declares with the
// check sum it declares; the messages for what is wrong are the same on both ways.

#include <QString>

#include <zip.h>

#include <cstdint>
#include <memory>
#include <vector>

struct inflate_state;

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

// What one thread needs to copy members: its buffers and its inflate's state.
class MemberCopier {
 public:
  MemberCopier();
  ~MemberCopier();
  MemberCopier(const MemberCopier&) = delete;
  MemberCopier& operator=(const MemberCopier&) = delete;

  // Copies the member described by m from reader into the file open as out; empty when every
  // byte it declares arrived and its check sum holds, else what went wrong.
  QString Copy(zip_t* reader, const MemberFacts& m, int out);

 private:
  QString CopyStreaming(zip_t* reader, const MemberFacts& m, int out, bool raw);
  QString CopyInflating(zip_t* reader, const MemberFacts& m, int out);

  std::vector<char> chunk_;     // read from the archive
  std::vector<char> inflated_;  // a deflated member's bytes on their way to the file
  std::unique_ptr<inflate_state> inflater_;  // some 85 KB, made when first needed
};

}  // namespace trinkora::archive
