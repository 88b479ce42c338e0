#pragma once
// A full disk for the duration of a scope: the process may write no file beyond `bytes` bytes
// (the soft file-size limit), so a write past it fails as it would on a full file system
// (EFBIG instead of ENOSPC, through the same calls). Mounting a small file system needs rights
// a test run may not have; this needs none and touches no other process.

#include <sys/resource.h>

#include <csignal>

namespace trinkora::testing {

class DiskFull {
 public:
  explicit DiskFull(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // Without this the process would be killed by SIGXFSZ instead of seeing the error.
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~DiskFull() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
  }
  DiskFull(const DiskFull&) = delete;
  DiskFull& operator=(const DiskFull&) = delete;

 private:
  rlimit saved_{};
  void (*savedHandler_)(int) = SIG_DFL;
};

}  // namespace trinkora::testing
