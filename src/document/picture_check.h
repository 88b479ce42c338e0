#pragma once
// The picture check of a load, inside the document library: which pictures of a document the
// load decodes and what it keeps of each (PlanPictures), and the checker that decodes them on
// several threads as they are unpacked, within the budgets of PictureCheckOptions: the pixels
// on disk, and what the load holds in memory at once (the decodes it keeps, and beside them what
// the decodes in flight hold, which PixelGate bounds).

#include "common/file_utils.h"
#include "document/ornament_file.h"
#include "document/slice_files.h"
#include "document/thumb_strip.h"
#include "platform/files/durable_file.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/imaging/picture_store.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QString>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace trinkora {

// "The ornament file is damaged: " and the detail.
QString OrnamentDamaged(const QString& detail);

// Decodes in flight hold at most about this many pixels together (a larger picture is decoded
// as the only large one, beside small decodes of at most kPixelsBesideLarge together, and the
// memory budget counts it), so a document of huge pictures is checked on several cores in
// bounded memory.
inline constexpr qint64 kPixelsInFlight = 40'000'000;
// What the small decodes beside a large one hold together: the other pictures' checks and
// face textures go on while the current picture is read whole. A 48-megapixel picture checked
// at an eighth holds about 1.5 million pixels, its face texture from a JPEG (read at a quarter,
// then scaled) about 3.8 million: the five other faces of a document of six such pictures all
// decode beside the current one.
inline constexpr qint64 kPixelsBesideLarge = 20'000'000;

// A picture's header lies in its first bytes; a JPEG's may follow a camera's notes.
inline constexpr qint64 kPictureHeaderBytes = 64 * 1024;

// The kit's reason, naming the member rather than the staging folder the user never sees.
inline QString MemberProblem(const imaging::ImagingError& error, const QString& path,
                             const QString& name) {
  return error.Message().replace(path, name);
}

// Lets decodes start while the pixels in flight stay under kPixelsInFlight; a larger decode
// starts once no other large one runs and the small ones in flight hold no more than
// kPixelsBesideLarge, and while it runs only that much more may start beside it.
class PixelGate {
 public:
  static bool Large(qint64 pixels) { return pixels > kPixelsInFlight; }

  void Enter(qint64 pixels) {
    std::unique_lock lock(mutex_);
    free_.wait(lock, [&] {
      if (Large(pixels)) return large_ == 0 && small_ <= kPixelsBesideLarge;
      return small_ + pixels <= (large_ > 0 ? kPixelsBesideLarge : kPixelsInFlight);
    });
    (Large(pixels) ? large_ : small_) += pixels;
  }
  void Leave(qint64 pixels) {
    {
      const std::lock_guard lock(mutex_);
      (Large(pixels) ? large_ : small_) -= pixels;
    }
    free_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable free_;
  qint64 large_ = 0;  // of the one large decode in flight
  qint64 small_ = 0;  // of the others
};

// One picture a load checks: whose it is, whether the load needs it and whether it must be there.
// What the load keeps of it: nothing, the whole picture, a face texture (a keyed one reduced
// pixel for pixel), a thumbnail at the strip's size, or the picture a new slice would make of
// it (at most kMaxSlicePictureWidth wide).
struct PictureJob {
  QString name;
  int slice = 0;
  const char* what = "picture";
  bool required = false;
  enum class Keep { No, Full, Texture, KeyedTexture, Thumb, Slice } keep = Keep::No;
  // Of the current slice's picture when its slice is not turned: its texture file, which the
  // load may write from the picture's decode (PictureCheckOptions::writeCurrentTexture).
  QString texture;
};

// The pictures of a version-10 or version-11 document that a load shows or uses: of every slice
// in the strip and of the current slice the picture (required) and the thumbnail; of those and
// of every slice shown on a face the texture and its PNG twin.
std::vector<PictureJob> PlanPictures(const OrnamentDocument& d);

// Checks the pictures of a plan as they become available, on any thread, and keeps the
// decodes the load will use. Every picture is decoded once, to the size the load keeps it at:
// the current slice's picture in full, face textures, thumbnails and the old layout's picture
// reduced, and pictures only checked at an eighth where the decoder scales while it reads. The
// gate counts what each decode holds at its peak, not only what it keeps.
class PictureChecker {
 public:
  PictureChecker(QString folder, std::vector<PictureJob> jobs, const PictureCheckOptions& options)
      : folder_(std::move(folder)), jobs_(std::move(jobs)), options_(options),
        results_(jobs_.size()) {
    for (std::size_t i = 0; i < jobs_.size(); ++i) index_.insert(jobs_[i].name, i);
  }

  // Checks the named picture if the plan has it; safe on several threads for different names.
  void Check(const QString& name) {
    const auto found = index_.constFind(name);
    if (found != index_.cend()) Check(*found);
  }

  void Check(std::size_t i) {
    const PictureJob& job = jobs_[i];
    Result& result = results_[i];
    const QString path = folder_ + QLatin1Char('/') + job.name;
    if (!FileExists(path)) return;  // an empty file counts as missing
    result.present = true;
    try {
      const imaging::PictureInfo info = imaging::KitImage::FileInfo(path);
      const QSize full(info.width, info.height);
      const QByteArray start = FileStart(path);
      if (!result.counted) Count(i, start, full);
      if (OverBudget()) return;  // refused as a whole below
      const int side = CheckSide(job, start, full);
      const QSize target = TargetSize(job, start, full);
      // What the decode holds at its peak, not only what it keeps: a picture the decoder
      // cannot scale while reading is held whole, however small the load keeps it.
      const qint64 held = imaging::DecodePeakPixels(start, full, target);
      gate_.Enter(held);
      try {
        if (job.keep == PictureJob::Keep::No)
          imaging::CheckPictureFile(path, side);
        else if (job.keep == PictureJob::Keep::KeyedTexture)
          result.picture = imaging::DecodePictureFileNearest(path, options_.textureSide);
        else if (WritesTexture(job, full, target))
          result.picture = imaging::DecodePictureWithJpeg(path, target, &result.texture);
        else
          result.picture =
              imaging::DecodePictureFileScaled(path, [target](QSize) { return target; });
      } catch (...) {
        gate_.Leave(held);
        throw;
      }
      gate_.Leave(held);
    } catch (const imaging::ImagingError& error) {
      result.problem = MemberProblem(error, path, job.name);
    } catch (const std::exception&) {
      result.problem = QStringLiteral("The picture \"%1\" cannot be decoded.").arg(job.name);
    }
  }

  // The outcome once every picture had its chance: the pixel budgets, then the first missing
  // required picture, then the first damaged picture in the plan's order.
  ReadError Outcome(const QString& documentName) const {
    if (pixels_ > options_.maxDocumentPixels)
      return {ReadFailure::TooManyPixels,
              QStringLiteral("The ornament \"%1\" holds more picture data than can be loaded: "
                             "its pictures have %2 million pixels, and at most %3 million are "
                             "accepted for one ornament.")
                  .arg(documentName)
                  .arg((pixels_.load() + 999'999) / 1'000'000)
                  .arg(options_.maxDocumentPixels / 1'000'000)};
    if (const qint64 held = LoadPixels(); held > options_.maxLoadPixels)
      return {ReadFailure::TooManyPixels,
              QStringLiteral("The ornament \"%1\" holds pictures that need more memory than "
                             "can be loaded: loading them would hold %2 million pixels at once, "
                             "and at most %3 million are accepted for one ornament.")
                  .arg(documentName)
                  .arg((held + 999'999) / 1'000'000)
                  .arg(options_.maxLoadPixels / 1'000'000)};
    for (std::size_t i = 0; i < jobs_.size(); ++i)
      if (jobs_[i].required && !results_[i].present)
        return {ReadFailure::MissingMember,
                QStringLiteral("The ornament file has no %1, the picture of slice %2.")
                    .arg(jobs_[i].name)
                    .arg(jobs_[i].slice)};
    for (std::size_t i = 0; i < jobs_.size(); ++i)
      if (!results_[i].problem.isEmpty())
        return {ReadFailure::Damaged,
                OrnamentDamaged(QStringLiteral("The %1 of slice %2 cannot be used. ")
                                    .arg(QLatin1String(jobs_[i].what))
                                    .arg(jobs_[i].slice) +
                                results_[i].problem)};
    return {};
  }

  // Whether the plan keeps the named picture as the current slice's picture.
  bool ReadWhole(const QString& name) const {
    const auto found = index_.constFind(name);
    return found != index_.cend() && jobs_[*found].keep == PictureJob::Keep::Full;
  }

  // Puts the texture file made from a decode into the folder, over the member it replaces
  // (once everything is unpacked and checked, so the checks read the members as they came),
  // and names it and the decode it was made from in *staged. False, with the reason, when it
  // cannot be written.
  bool WriteTextures(StagedOrnament* staged, QString* why) {
    for (std::size_t i = 0; i < jobs_.size(); ++i) {
      if (results_[i].texture.isEmpty()) continue;
      if (!files::WriteChecked(folder_ + QLatin1Char('/') + jobs_[i].texture, results_[i].texture,
                               why))
        return false;
      results_[i].texture.clear();
      staged->textureWritten = {jobs_[i].texture, results_[i].picture};
    }
    return true;
  }

  CheckedPictures TakeKept() {
    CheckedPictures kept;
    for (std::size_t i = 0; i < jobs_.size(); ++i)
      if (!results_[i].picture.isNull()) kept.insert(jobs_[i].name, std::move(results_[i].picture));
    return kept;
  }

  // Counts the pictures' sizes against the budget before any is decoded, from the first bytes
  // of each (readStart gives them by name); a picture whose header they do not hold is counted
  // when it is checked. False when the budget is exceeded already.
  template <typename ReadStart>
  bool CountAhead(ReadStart&& readStart) {
    for (std::size_t i = 0; i < jobs_.size(); ++i) {
      const QByteArray start = readStart(jobs_[i].name);
      if (const auto size = imaging::ProbePictureStart(start)) {
        Count(i, start, *size);
        results_[i].counted = true;
      }
    }
    return !OverBudget();
  }

  std::size_t Count() const { return jobs_.size(); }
  const QString& Problem(std::size_t i) const { return results_[i].problem; }

 private:
  static QByteArray FileStart(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(kPictureHeaderBytes) : QByteArray();
  }

  // Whether the picture's decode writes its slice's texture too: a picture the load holds whole
  // while it reads it (reduced by less than half: the JPEG reader and the PNG readers then keep
  // every row), so the texture's rows cost no memory beyond the decode's own.
  bool WritesTexture(const PictureJob& job, QSize full, QSize target) const {
    return options_.writeCurrentTexture && job.keep == PictureJob::Keep::Full &&
           !job.texture.isEmpty() && 2 * target.width() > full.width() &&
           2 * target.height() > full.height();
  }

  // The longer side a picture the load does not keep is checked at: an eighth of its own where
  // the decoder scales while it reads (libjpeg still decodes every block and the PNG decoder
  // every row, so damage is found all the same), else its full size (0).
  static int CheckSide(const PictureJob& job, const QByteArray& start, QSize full) {
    if (job.keep != PictureJob::Keep::No || !imaging::ReadsScaled(start)) return 0;
    return std::max(1, std::max(full.width(), full.height()) / 8);
  }

  // The size a picture of upright size full is decoded to.
  QSize TargetSize(const PictureJob& job, const QByteArray& start, QSize full) const {
    using Keep = PictureJob::Keep;
    switch (job.keep) {
      case Keep::No: return imaging::ReducedSize(full, CheckSide(job, start, full));
      case Keep::Full: return imaging::ReducedToPixels(full, options_.currentPicturePixels);
      case Keep::Texture: return imaging::ReducedForShowing(full, options_.textureSide);
      case Keep::KeyedTexture: return imaging::ReducedSize(full, options_.textureSide);
      case Keep::Thumb: return imaging::ReducedSize(full, ThumbStrip::kThumbSize);
      case Keep::Slice: return SlicePictureSize(full);
    }
    return full;
  }

  // The picture's full size against the budget on disk; what the load keeps of it and what its
  // decode holds beside that against the memory budget.
  void Count(std::size_t i, const QByteArray& start, QSize full) {
    const PictureJob& job = jobs_[i];
    AddPixels(qint64(full.width()) * full.height());
    const QSize target = TargetSize(job, start, full);
    const qint64 kept =
        job.keep == PictureJob::Keep::No ? 0 : qint64(target.width()) * target.height();
    const qint64 held = imaging::DecodePeakPixels(start, full, target);
    const qint64 extra = std::max<qint64>(0, held - kept);
    const std::lock_guard lock(costMutex_);
    kept_ += kept;
    extraSum_ += extra;
    if (PixelGate::Large(held)) largeExtraMax_ = std::max(largeExtraMax_, extra);
  }

  // Headers may claim up to 2^62 pixels each: the sum stops at the largest number instead of
  // wrapping round to a small one.
  void AddPixels(qint64 pixels) {
    qint64 was = pixels_.load();
    qint64 sum = 0;
    do {
      if (__builtin_add_overflow(was, pixels, &sum)) sum = std::numeric_limits<qint64>::max();
    } while (!pixels_.compare_exchange_weak(was, sum));
  }

  // The most a load holds at once: every kept decode, and beside them the decodes in flight,
  // which the gate holds to kPixelsInFlight together, or to the largest large one and
  // kPixelsBesideLarge beside it.
  qint64 LoadPixels() const {
    const std::lock_guard lock(costMutex_);
    const qint64 besideLarge =
        largeExtraMax_ > 0
            ? largeExtraMax_ + std::min(kPixelsBesideLarge, extraSum_ - largeExtraMax_)
            : 0;
    return kept_ + std::max(besideLarge, std::min(kPixelsInFlight, extraSum_));
  }

  bool OverBudget() const {
    return pixels_ > options_.maxDocumentPixels || LoadPixels() > options_.maxLoadPixels;
  }

  struct Result {
    bool counted = false;  // its size is in the budget already
    bool present = false;
    QString problem;
    QImage picture;
    QByteArray texture;  // the texture file written from the decode, to be put in the folder
  };
  QString folder_;
  std::vector<PictureJob> jobs_;
  PictureCheckOptions options_;
  std::vector<Result> results_;
  QHash<QString, std::size_t> index_;
  std::atomic<qint64> pixels_{0};
  mutable std::mutex costMutex_;
  qint64 kept_ = 0;
  qint64 extraSum_ = 0;
  qint64 largeExtraMax_ = 0;  // the most a large decode (PixelGate::Large) holds beyond its keep
  PixelGate gate_;
};

}  // namespace trinkora
