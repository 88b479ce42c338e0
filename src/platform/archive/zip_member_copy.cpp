#include "platform/archive/zip_member_copy.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace trinkora::archive {

namespace {

QString LibzipText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  QString text = QString::fromUtf8(zip_error_strerror(&error));
  zip_error_fini(&error);
  return text;
}

QString Damaged(const QString& shown, const QString& why) {
  return QStringLiteral("The archive member \"%1\" is damaged: %2").arg(shown, why);
}
QString TooLong(const QString& shown) {
  return QStringLiteral("The archive member \"%1\" holds more data than it declares; "
                        "the archive is refused.")
      .arg(shown);
}
QString TooShort(const QString& shown) {
  return QStringLiteral("The archive member \"%1\" is shorter than it declares.").arg(shown);
}

// Writes size bytes from data to out; empty when all were written.
QString WriteAll(int out, const char* data, std::size_t size, const QString& shown) {
  while (size > 0) {
    const ssize_t w = ::write(out, data, size);
    if (w < 0) {
      if (errno == EINTR) continue;
      return QStringLiteral("\"%1\" cannot be written: %2")
          .arg(shown, QString::fromLocal8Bit(std::strerror(errno)));
    }
    data += w;
    size -= static_cast<std::size_t>(w);
  }
  return {};
}

struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using OpenMember = std::unique_ptr<zip_file_t, FileCloser>;

}  // namespace

MemberFacts FactsOf(const zip_stat_t& st, const QString& shown) {
  MemberFacts m;
  m.index = st.index;
  m.shown = shown;
  m.size = st.size;
  constexpr zip_uint64_t kNeeded = ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
  if ((st.valid & kNeeded) == kNeeded) {
    m.raw = true;
    m.compressedSize = st.comp_size;
    m.method = st.comp_method;
    m.crc = st.crc;
  }
  return m;
}

MemberCopier::MemberCopier() : chunk_(std::size_t{1} << 16), inflated_(std::size_t{1} << 18) {}

MemberCopier::~MemberCopier() = default;

QString MemberCopier::Copy(zip_t* reader, const MemberFacts& m, int out) {
  if (m.raw && m.method == ZIP_CM_STORE) return CopyStreaming(reader, m, out, true);
  if (m.raw && m.method == ZIP_CM_DEFLATE) return CopyInflating(reader, m, out);
  return CopyStreaming(reader, m, out, false);
}

namespace {

// The member opened for reading (as it lies in the archive with ZIP_FL_COMPRESSED); null with
// the reason in *problem when it cannot be.
OpenMember Open(zip_t* reader, const MemberFacts& m, zip_flags_t flags, QString* problem) {
  OpenMember in(zip_fopen_index(reader, m.index, flags));
  if (!in)
    *problem = QStringLiteral("The archive member \"%1\" cannot be read: %2")
                   .arg(m.shown, QString::fromUtf8(zip_error_strerror(zip_get_error(reader))));
  return in;
}

QString ReadError(zip_file_t* in, const MemberFacts& m) {
  return Damaged(m.shown, QString::fromUtf8(zip_error_strerror(zip_file_get_error(in))));
}

}  // namespace

// The member's bytes chunk by chunk: inflated and checked by libzip, or (raw, for a stored
// member) as they lie in the archive, with their CRC-32 taken on the way.
QString MemberCopier::CopyStreaming(zip_t* reader, const MemberFacts& m, int out, bool raw) {
  QString problem;
  const OpenMember in = Open(reader, m, raw ? ZIP_FL_COMPRESSED : 0, &problem);
  if (!in) return problem;
  zip_uint64_t got = 0;
  std::uint32_t crc = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(in.get(), chunk_.data(), chunk_.size());
    if (n < 0) return ReadError(in.get(), m);
    if (n == 0) break;
    got += static_cast<zip_uint64_t>(n);
    if (got > m.size) return TooLong(m.shown);
    if (raw) crc = libdeflate_crc32(crc, chunk_.data(), static_cast<std::size_t>(n));
    problem = WriteAll(out, chunk_.data(), static_cast<std::size_t>(n), m.shown);
    if (!problem.isEmpty()) return problem;
  }
  if (got != m.size) return TooShort(m.shown);
  if (raw && crc != m.crc) return Damaged(m.shown, LibzipText(ZIP_ER_CRC));
  return {};
}

// A deflated member read as it lies in the archive and inflated as it streams, its CRC-32 taken
// on the way: more data than it declares is found as soon as it arrives. Bytes after the end
// of the deflate stream are left unread, as libzip's reader leaves them.
QString MemberCopier::CopyInflating(zip_t* reader, const MemberFacts& m, int out) {
  QString problem;
  const OpenMember in = Open(reader, m, ZIP_FL_COMPRESSED, &problem);
  if (!in) return problem;
  if (!inflater_) inflater_ = std::make_unique<inflate_state>();
  inflate_state& s = *inflater_;
  isal_inflate_init(&s);
  s.crc_flag = ISAL_DEFLATE;
  zip_uint64_t read = 0, made = 0;
  std::uint32_t crc = 0;
  while (s.block_state != ISAL_BLOCK_FINISH) {
    if (s.avail_in == 0 && read < m.compressedSize) {
      const zip_int64_t n = zip_fread(in.get(), chunk_.data(),
                                      std::min<zip_uint64_t>(chunk_.size(), m.compressedSize - read));
      if (n < 0) return ReadError(in.get(), m);
      if (n == 0) return Damaged(m.shown, LibzipText(ZIP_ER_EOF));
      read += static_cast<zip_uint64_t>(n);
      s.next_in = reinterpret_cast<std::uint8_t*>(chunk_.data());
      s.avail_in = static_cast<std::uint32_t>(n);
    }
    const std::uint32_t before = s.avail_in;
    s.next_out = reinterpret_cast<std::uint8_t*>(inflated_.data());
    s.avail_out = static_cast<std::uint32_t>(inflated_.size());
    if (isal_inflate(&s) < 0) return Damaged(m.shown, LibzipText(ZIP_ER_COMPRESSED_DATA));
    const std::size_t n = inflated_.size() - s.avail_out;
    made += n;
    if (made > m.size) return TooLong(m.shown);
    // The stream neither ended nor moved on: it is cut short (input was given whenever some
    // was left) or it cannot go on.
    if (n == 0 && s.avail_in == before && s.block_state != ISAL_BLOCK_FINISH)
      return Damaged(m.shown, LibzipText(ZIP_ER_COMPRESSED_DATA));
    crc = libdeflate_crc32(crc, inflated_.data(), n);
    problem = WriteAll(out, inflated_.data(), n, m.shown);
    if (!problem.isEmpty()) return problem;
  }
  if (made != m.size) return TooShort(m.shown);
  if (crc != m.crc) return Damaged(m.shown, LibzipText(ZIP_ER_CRC));
  return {};
}

}  // namespace trinkora::archive
