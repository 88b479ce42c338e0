// Whole .orn files: the archive checks, unpacking into a staging folder and both readers.
// Nothing may crash, and nothing may be written outside the staging folder.

#include "document/ornament_file.h"
#include "fuzz_folder.h"

#include <QDir>
#include <QFileInfo>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trinkora;
  static const QString root = fuzz::ScratchFolder("archive");
  static const QString orn = root + QStringLiteral("/input.orn");
  static const QString staging = root + QStringLiteral("/staging");

  fuzz::WriteBytes(orn, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  ProbeOrnamentFile(orn);
  if (UnpackOrnament(orn, staging)) {
    ReadError error;
    if (auto document = ReadOrnamentFolder(staging, &error)) {
      if (!ValidateOrnament(*document).isEmpty()) std::abort();  // a read document is valid
    } else if (error.message.isEmpty()) {
      std::abort();  // every refusal says why
    }
    ReadOldOrnamentFolder(staging, &error);
  }
  // Only the input file and the staging folder may exist beside each other.
  if (QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size() > 2)
    std::abort();
  return 0;
}
