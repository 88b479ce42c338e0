#include "platform/imaging/jpeg_coefficients.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace trinkora::imaging {

namespace {

std::atomic<std::uint64_t> g_uses{0};
std::atomic<std::int64_t> g_worthBytes{CoefficientFile::kWorthBytes};

// Behind the rows in use, this much is kept before it is given back: a scan reads a few block
// rows at a time, so giving back in larger steps costs fewer system calls and nothing else.
constexpr std::size_t kGiveBackStep = 8u << 20;

// An unnamed file in the temporary folder, gone with its last descriptor; -1 where none can be
// made.
int OpenUnnamedFile() {
  const QByteArray folder = QFile::encodeName(QDir::tempPath());
#ifdef O_TMPFILE
  const int fd = open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  QByteArray name = folder + "/trinkora-coefficients-XXXXXX";
  const int named = mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) unlink(name.constData());
  return named;
}

}  // namespace

struct CoefficientFile::Array {
  JDIMENSION blocksPerRow = 0, rows = 0, maxAccess = 0;
  std::size_t offset = 0;  // in the file
  std::vector<JBLOCKROW> pointers;
  JDIMENSION heldFrom = 0;  // the first row whose pages may still be held
  JDIMENSION heldTo = 0;    // one past the last row handed out
  std::size_t RowBytes() const { return std::size_t(blocksPerRow) * sizeof(JBLOCK); }
};

bool CoefficientFile::Worth(const jpeg_decompress_struct& info) {
  if (!info.progressive_mode && !jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&info)))
    return false;
  std::int64_t blocks = 0;
  for (int ci = 0; ci < info.num_components; ++ci) {
    const jpeg_component_info& c = info.comp_info[ci];
    const std::int64_t wide = (std::int64_t(info.image_width) * c.h_samp_factor +
                               8 * info.max_h_samp_factor - 1) / (8 * info.max_h_samp_factor);
    const std::int64_t high = (std::int64_t(info.image_height) * c.v_samp_factor +
                               8 * info.max_v_samp_factor - 1) / (8 * info.max_v_samp_factor);
    blocks += (wide + c.h_samp_factor) * (high + c.v_samp_factor);
  }
  return blocks * std::int64_t(sizeof(JBLOCK)) > g_worthBytes.load();
}

void CoefficientFile::SetWorthBytesForTests(std::int64_t bytes) {
  g_worthBytes.store(bytes < 0 ? kWorthBytes : bytes);
}

CoefficientFile::CoefficientFile(jpeg_decompress_struct& info)
    : mem_(info.mem), previousClientData_(info.client_data),
      request_(info.mem->request_virt_barray), realize_(info.mem->realize_virt_arrays),
      access_(info.mem->access_virt_barray) {
  info.client_data = this;
  mem_->request_virt_barray = Request;
  mem_->realize_virt_arrays = Realize;
  mem_->access_virt_barray = Access;
}

CoefficientFile::~CoefficientFile() {
  if (mapped_ != nullptr) munmap(mapped_, mappedBytes_);
  if (fd_ >= 0) close(fd_);
}

std::uint64_t CoefficientFile::Uses() { return g_uses.load(); }

jvirt_barray_ptr CoefficientFile::Request(j_common_ptr info, int pool, boolean preZero,
                                          JDIMENSION blocksPerRow, JDIMENSION rows,
                                          JDIMENSION maxAccess) {
  auto* self = static_cast<CoefficientFile*>(info->client_data);
  // Only the image's arrays, which a new file holds zeroed as a progressive decode wants them.
  if (pool != JPOOL_IMAGE)
    return self->request_(info, pool, preZero, blocksPerRow, rows, maxAccess);
  auto array = std::make_unique<Array>();
  array->blocksPerRow = blocksPerRow;
  array->rows = rows;
  array->maxAccess = maxAccess;
  self->arrays_.push_back(std::move(array));
  return reinterpret_cast<jvirt_barray_ptr>(self->arrays_.back().get());
}

bool CoefficientFile::Map() {
  std::size_t total = 0;
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  for (const auto& array : arrays_) {
    array->offset = total;
    total += (array->RowBytes() * array->rows + page - 1) / page * page;
  }
  if (total == 0) return true;
  fd_ = OpenUnnamedFile();
  if (fd_ < 0 || ftruncate(fd_, static_cast<off_t>(total)) != 0) return false;
  void* mapped = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (mapped == MAP_FAILED) return false;
  mapped_ = static_cast<unsigned char*>(mapped);
  mappedBytes_ = total;
  for (const auto& array : arrays_) array->pointers.resize(std::max<JDIMENSION>(1, array->maxAccess));
  g_uses.fetch_add(1);
  return true;
}

void CoefficientFile::Realize(j_common_ptr info) {
  auto* self = static_cast<CoefficientFile*>(info->client_data);
  self->realize_(info);  // any arrays libjpeg keeps itself
  if (self->mapped_ == nullptr && !self->Map()) ERREXIT1(info, JERR_OUT_OF_MEMORY, 10);
}

JBLOCKARRAY CoefficientFile::Access(j_common_ptr info, jvirt_barray_ptr handle,
                                    JDIMENSION startRow, JDIMENSION rows, boolean) {
  auto* self = static_cast<CoefficientFile*>(info->client_data);
  auto* array = reinterpret_cast<Array*>(handle);
  if (self->mapped_ == nullptr || std::size_t(startRow) + rows > array->rows ||
      rows > array->pointers.size())
    ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
  unsigned char* base = self->mapped_ + array->offset;
  const std::size_t rowBytes = array->RowBytes();
  // Rows passed are given back in steps, and a new pass from the top gives back what the last
  // one left held. Only whole pages; a row given back and wanted again is read back from the
  // file, so this only decides what stays in memory.
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  auto giveBack = [&](JDIMENSION from, JDIMENSION to) {
    const std::size_t begin = (std::size_t(from) * rowBytes + page - 1) / page * page;
    const std::size_t end = std::size_t(to) * rowBytes / page * page;
    if (end > begin) madvise(base + begin, end - begin, MADV_DONTNEED);
  };
  if (startRow < array->heldFrom) {  // a new pass from the top
    giveBack(array->heldFrom, array->heldTo);
    array->heldFrom = startRow;
    array->heldTo = startRow + rows;
  } else if ((std::size_t(startRow) - array->heldFrom) * rowBytes >= kGiveBackStep) {
    giveBack(array->heldFrom, startRow);
    array->heldFrom = startRow;
  }
  array->heldTo = std::max(array->heldTo, startRow + rows);
  for (JDIMENSION i = 0; i < rows; ++i)
    array->pointers[i] = reinterpret_cast<JBLOCKROW>(base + std::size_t(startRow + i) * rowBytes);
  return array->pointers.data();
}

}  // namespace trinkora::imaging
