#pragma once
// Where libjpeg keeps the whole picture's DCT coefficients while it decodes a progressive (or
// any multi-scan) JPEG: every scan adds to every block, so the decoder holds all of them until
// the last scan, two bytes a coefficient, 64 a block: 6 bytes a pixel for a picture of full
// colour resolution (720 MB for 120 megapixels), whatever size the picture is read at.
//
// CoefficientFile takes over libjpeg's whole-image block arrays for one decode and keeps them in
// an unnamed temporary file, mapped: the scans go down the picture in order, so the rows behind
// the one in use are given back to the system (their pages stay in its cache, or go to the
// disk) and the process holds a band of blocks, not the picture's coefficients. Only large
// pictures are worth it; small ones keep libjpeg's own arrays.
//
// Internal to the imaging kit's JPEG reader.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <jerror.h>

namespace trinkora::imaging {

class CoefficientFile {
 public:
  // Whether a decode of info (its header read) holds its coefficients whole and they take more
  // than kWorthBytes.
  static bool Worth(const jpeg_decompress_struct& info);
  static constexpr std::int64_t kWorthBytes = 64ll << 20;
  // Tests put the threshold down to reach this path with small pictures; negative restores it.
  static void SetWorthBytesForTests(std::int64_t bytes);

  // Takes over info's block arrays from now on (after jpeg_read_header, before
  // jpeg_start_decompress); the object must outlive every use of info.
  explicit CoefficientFile(jpeg_decompress_struct& info);
  ~CoefficientFile();
  CoefficientFile(const CoefficientFile&) = delete;
  CoefficientFile& operator=(const CoefficientFile&) = delete;

  // How many decodes have kept their coefficients in a file: for tests, to tell the path taken.
  static std::uint64_t Uses();

  struct Array;

 private:
  static jvirt_barray_ptr Request(j_common_ptr info, int pool, boolean preZero,
                                  JDIMENSION blocksPerRow, JDIMENSION rows, JDIMENSION maxAccess);
  static void Realize(j_common_ptr info);
  static JBLOCKARRAY Access(j_common_ptr info, jvirt_barray_ptr array, JDIMENSION startRow,
                            JDIMENSION rows, boolean writable);
  bool Map();

  jpeg_memory_mgr* mem_;
  void* previousClientData_;
  decltype(jpeg_memory_mgr::request_virt_barray) request_;
  decltype(jpeg_memory_mgr::realize_virt_arrays) realize_;
  decltype(jpeg_memory_mgr::access_virt_barray) access_;
  std::vector<std::unique_ptr<Array>> arrays_;
  int fd_ = -1;
  unsigned char* mapped_ = nullptr;
  std::size_t mappedBytes_ = 0;
};

}  // namespace trinkora::imaging
