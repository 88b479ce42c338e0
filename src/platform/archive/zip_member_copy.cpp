#include "platform/archive/zip_member_copy.h"

#include <libdeflate.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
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

MemberCopier::MemberCopier(std::atomic<std::int64_t>& sharedBudget)
    : chunk_(std::size_t{1} << 16), budget_(sharedBudget) {}

MemberCopier::~MemberCopier() {
  if (decompressor_) libdeflate_free_decompressor(decompressor_);
}

QString MemberCopier::Copy(zip_t* reader, const MemberFacts& m, int out) {
  if (m.raw && m.method == ZIP_CM_STORE) return CopyStreaming(reader, m, out, true);
  if (m.raw && m.method == ZIP_CM_DEFLATE && m.size <= kWholeInflateMemberBytes &&
      m.compressedSize <= kWholeInflateMemberBytes) {
    const auto need = static_cast<std::int64_t>(m.size + m.compressedSize);
    if (Reserve(need)) {
      QString problem = CopyInflatedWhole(reader, m, out);
      Release(need);
      return problem;
    }
  }
  return CopyStreaming(reader, m, out, false);
}

bool MemberCopier::Reserve(std::int64_t bytes) {
  std::int64_t left = budget_.load();
  do {
    if (left < bytes) return false;
  } while (!budget_.compare_exchange_weak(left, left - bytes));
  return true;
}

void MemberCopier::Release(std::int64_t bytes) { budget_ += bytes; }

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

// A deflated member read whole as it lies in the archive and inflated in one piece into a
// buffer of the size it declares: more data than that is found as soon as the buffer is full.
QString MemberCopier::CopyInflatedWhole(zip_t* reader, const MemberFacts& m, int out) {
  QString problem;
  const OpenMember in = Open(reader, m, ZIP_FL_COMPRESSED, &problem);
  if (!in) return problem;
  const std::unique_ptr<char[]> compressed(new (std::nothrow) char[m.compressedSize + 1]);
  const std::unique_ptr<char[]> inflated(new (std::nothrow) char[m.size + 1]);
  if (!decompressor_) decompressor_ = libdeflate_alloc_decompressor();
  if (!compressed || !inflated || !decompressor_) return Damaged(m.shown, LibzipText(ZIP_ER_MEMORY));
  zip_uint64_t got = 0;
  while (got < m.compressedSize) {
    const zip_int64_t n = zip_fread(in.get(), compressed.get() + got, m.compressedSize - got);
    if (n < 0) return ReadError(in.get(), m);
    if (n == 0) return Damaged(m.shown, LibzipText(ZIP_ER_EOF));
    got += static_cast<zip_uint64_t>(n);
  }
  // Bytes after the end of the deflate stream are left unread, as libzip's reader leaves them.
  std::size_t usedIn = 0, madeOut = 0;
  switch (libdeflate_deflate_decompress_ex(decompressor_, compressed.get(), m.compressedSize,
                                           inflated.get(), m.size, &usedIn, &madeOut)) {
    case LIBDEFLATE_SUCCESS: break;
    case LIBDEFLATE_INSUFFICIENT_SPACE: return TooLong(m.shown);
    default: return Damaged(m.shown, LibzipText(ZIP_ER_COMPRESSED_DATA));
  }
  if (madeOut != m.size) return TooShort(m.shown);
  if (libdeflate_crc32(0, inflated.get(), m.size) != m.crc)
    return Damaged(m.shown, LibzipText(ZIP_ER_CRC));
  return WriteAll(out, inflated.get(), m.size, m.shown);
}

}  // namespace trinkora::archive
