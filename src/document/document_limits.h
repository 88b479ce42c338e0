#pragma once
// The limits of one .orn document, the same for loading and saving: a load refuses a document
// beyond them, and a save refuses to write one (CheckDocumentLimits, before the archive is
// written), so every document the program writes it can open again.
//
// A load unpacks the archive to disk member by member and decodes a bounded number of pixels
// at once, so its peak memory follows the size of the largest pictures rather than these
// totals; they bound the disk its staging folder takes and the time its checks take. They
// hold 99 slices of 12-megapixel pictures turned to any angle. Measured (Release, the Load
// command of bench/mainwindow/document_load_bench in its --peak-load child, a machine at load
// average 10): 58 and 99 slices of 4000 x 3000 pictures and textures peak at 363 and 385 MB
// (5.4 and 7.4 s); 99 slices whose textures are turned by 45 degrees (4950 x 4950) at 564 MB
// (18.6 s): the decodes of the larger pictures, not the totals, pass 400 MB there.

#include <QString>

#include <cstdint>

namespace trinkora {

struct OrnamentDocument;

// The archive's members: how many, the largest unpacked (a PNG of the largest picture the
// imaging kit writes, imaging::kMaxPicturePixels, fits), and all of them together.
inline constexpr std::int64_t kMaxDocumentMembers = 1000;
inline constexpr std::uint64_t kMaxDocumentMemberBytes = std::uint64_t{512} << 20;
inline constexpr std::uint64_t kMaxDocumentBytes = std::uint64_t{4} << 30;
// A load decodes at most this many pixels of one document's pictures (the full sizes of the
// pictures it checks, summed), so that no document holds the window for more than a few
// seconds.
inline constexpr std::int64_t kMaxDocumentPixels = 4'000'000'000;

// Empty when the document d, with its files lying in folder as the save packs them (its
// members, IsOrnamentMember), keeps to the limits a load applies: the number and sizes of the
// files, every picture the load checks within the imaging kit's picture limits, and their
// pixels together. Else a message for the user saying what is too large.
QString CheckDocumentLimits(const QString& folder, const OrnamentDocument& d);

}  // namespace trinkora
