/*
 * Checks, before a save, the files in a folder and the pictures of a document against the document
 * limits. It returns an empty string when all limits hold, and otherwise the first limit broken,
 * worded for the user by TooLarge. The checks run in a fixed order: the number of files, each
 * file's size, their total, and then the summed pixels, which are read from each picture's header
 * without decoding it.
 */
#include "document/document_limits.h"

#include "document/ornament_file.h"
#include "platform/imaging/imaging_error.h"
#include "platform/imaging/kit_image.h"

#include <QDir>
#include <QFileInfo>

namespace trinkora {

namespace {

QString Megabytes(std::uint64_t bytes) {
  // Rounds up to whole 2^20-byte units: 1 byte gives "1 MB", and 512 MB plus one byte gives "513
  // MB", so a size over a limit never prints as equal to it.
  return QStringLiteral("%1 MB").arg((bytes + (1u << 20) - 1) >> 20);
}

QString TooLarge(const QString& what) {
  return QStringLiteral("Saved as it is, the ornament could not be opened again: ") + what +
         QStringLiteral(" Make some of its pictures smaller, or delete slices, and save again.");
}

}  // namespace

QString CheckDocumentLimits(const QString& folder, const OrnamentDocument& d) {
  // The files the save packs (the document's members and the others it brought); the load
  // unpacks every member.
  const QFileInfoList files = FilesASavePacks(folder);
  if (files.size() > kMaxDocumentMembers)
    return TooLarge(QStringLiteral("it would have %1 files, and at most %2 are accepted.")
                        .arg(files.size())
                        .arg(kMaxDocumentMembers));
  std::uint64_t total = 0;
  for (const QFileInfo& file : files) {
    // A negative size is taken as zero before the cast to unsigned, so it cannot wrap to a huge
    // value.
    const auto size = static_cast<std::uint64_t>(std::max<qint64>(file.size(), 0));
    if (size > kMaxDocumentMemberBytes)
      return TooLarge(QStringLiteral("its file \"%1\" has %2, and at most %3 are accepted for "
                                     "one file.")
                          .arg(file.fileName(), Megabytes(size), Megabytes(kMaxDocumentMemberBytes)));
    total += size;
  }
  if (total > kMaxDocumentBytes)
    return TooLarge(QStringLiteral("its files have %1 together, and at most %2 are accepted.")
                        .arg(Megabytes(total), Megabytes(kMaxDocumentBytes)));

  // The pictures the load decodes, from their headers, as the load counts them.
  std::int64_t pixels = 0;
  for (const QString& name : PicturesALoadChecks(d)) {
    const QString path = folder + QLatin1Char('/') + name;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0) continue;  // the load's own checks judge these
    try {
      const imaging::PictureInfo picture = imaging::KitImage::FileInfo(path);
      // The width is widened before multiplying, so the product of two large sides cannot overflow
      // int.
      pixels += std::int64_t{picture.width} * picture.height;
    } catch (const imaging::ImagingError& error) {
      return TooLarge(QStringLiteral("its picture \"%1\" cannot be read back. %2")
                          .arg(name, error.Message().replace(path, name)));
    }
  }
  if (pixels > kMaxDocumentPixels)
    return TooLarge(QStringLiteral("its pictures have %1 million pixels, and at most %2 million "
                                   "are accepted for one ornament.")
                        .arg((pixels + 999'999) / 1'000'000)
                        .arg(kMaxDocumentPixels / 1'000'000));
  return {};
}

}  // namespace trinkora
