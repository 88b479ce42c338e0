#include "document/picture_check.h"

#include "common/parallel.h"

#include <QFileInfo>

#include <set>

namespace trinkora {

QString OrnamentDamaged(const QString& detail) {
  return QStringLiteral("The ornament file is damaged: ") + detail;
}

// The pictures of a version-10 or version-11 document that a load shows or uses: of every slice
// in the strip and of the current slice the picture (required) and the thumbnail; of those and
// of every slice shown on a face the texture and its PNG twin.
std::vector<PictureJob> PlanPictures(const OrnamentDocument& d) {
  const std::set<int> strip(d.Thumb2Slice.begin(), d.Thumb2Slice.end());
  std::set<int> shown = strip;
  // Deleting the last slice leaves its number current, without its files.
  const auto current = static_cast<std::size_t>(d.CurrentSlice);
  if (d.CurrentSlice > 0 && !(current < d.Slices.size() && d.Slices[current].Deleted))
    shown.insert(d.CurrentSlice);
  std::set<int> textured = shown;
  for (std::int16_t n : d.TextureInfo)
    if (n > 0) textured.insert(n);
  std::set<int> onFaces;
  for (std::int16_t n : d.TextureInfo)
    if (n > 0) onFaces.insert(n);

  using Keep = PictureJob::Keep;
  std::vector<PictureJob> jobs;
  // The current slice's picture is the editor's as soon as the load selects the slice.
  for (int n : shown) {
    // The editor writes an unturned slice's texture file from its picture as it takes it.
    const auto at = static_cast<std::size_t>(n);
    const bool unturned = n == d.CurrentSlice && at < d.Slices.size() && d.Slices[at].Rot == 0;
    jobs.push_back({SlicePictureName(n), n, "picture", true,
                    n == d.CurrentSlice ? Keep::Full : Keep::No,
                    unturned ? SliceTextureName(n) : QString()});
  }
  for (int n : strip) jobs.push_back({ThumbPictureName(n), n, "thumbnail", false, Keep::Thumb, {}});
  for (int n : textured) {
    jobs.push_back({SliceTextureName(n), n, "texture", false,
                    onFaces.contains(n) ? Keep::Texture : Keep::No, {}});
    // The transparent twin is keyed: it is kept at the faces' size, reduced pixel for pixel
    // so the key's edges stay exact.
    jobs.push_back({SliceTexturePngName(n), n, "texture", false,
                    n == d.CurrentSlice ? Keep::KeyedTexture : Keep::No, {}});
  }
  return jobs;
}

QStringList PicturesALoadChecks(const OrnamentDocument& d) {
  QStringList names;
  for (const PictureJob& job : PlanPictures(d)) names << job.name;
  return names;
}

ReadError CheckOrnamentPictures(const QString& folder, const OrnamentDocument& d,
                                CheckedPictures* kept, const PictureCheckOptions& options) {
  PictureChecker checker(folder, PlanPictures(d), options);
  const bool withinBudget = checker.CountAhead([&](const QString& name) {
    QFile file(folder + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.read(kPictureHeaderBytes) : QByteArray();
  });
  if (withinBudget) ParallelFor(checker.Count(), [&](std::size_t i) { checker.Check(i); });
  const ReadError outcome = checker.Outcome(QFileInfo(folder).fileName());
  if (outcome.kind == ReadFailure::None && kept) *kept = checker.TakeKept();
  return outcome;
}

}  // namespace trinkora
