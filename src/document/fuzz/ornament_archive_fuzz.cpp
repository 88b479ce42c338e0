// Whole .orn files: the layout probe, the archive checks, unpacking into a staging folder and
// both readers.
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
  ReadError error;
  if (const auto staged = StageOrnamentFile(orn, staging, &error)) {
    // What comes through has passed validation, in whichever layout.
    if (staged->document && !ValidateOrnament(*staged->document).isEmpty()) std::abort();
    if (!staged->document && !staged->old) std::abort();
  } else if (error.message.isEmpty()) {
    std::abort();  // every refusal says why
  }
  // Only the input file and the staging folder may exist beside each other.
  if (QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size() > 2)
    std::abort();
  return 0;
}
