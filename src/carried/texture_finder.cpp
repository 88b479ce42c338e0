/*
 * Resolves a texture name from a design to an existing file in three stages: an exact path check
 * first, then a case-blind search by bare name through a fixed list of folders, then the same
 * search once more under the texture's new name from kRenamed. SearchFolders holds the folder
 * order. RenamedTexture supplies the name for the retry, and FindTextureFile loops over the two.
 */
#include "carried/texture_finder.h"

#include "carried/no_case_path.h"

#include <QDir>
#include <QFileInfo>

namespace trinkora::carried {

namespace {

struct Rename { const char* oldName; const char* newName; };
constexpr Rename kRenamed[] = {
    {"BRICK.BMP", "BRICK-12.BMP"},       {"WOOD.BMP", "WOOD-12.BMP"},
    {"WALL1.BMP", "WALL1-27.BMP"},       {"WALL2.BMP", "WALL2-27.BMP"},
    {"WALL3.BMP", "WALL3-27.BMP"},       {"SATIN.BMP", "SATIN-12.BMP"},
    {"BLACKTOP.BMP", "BLACKTOP-12.BMP"}, {"GRASS.BMP", "GRASS-12.BMP"},
    {"LEAFY1.BMP", "LEAFY1-12.BMP"},     {"LEAFY2.BMP", "LEAFY2-12.BMP"},
    {"BARK.BMP", "BARK-4.BMP"}};

QString SearchFolders(const QString& bare, const CarriedFolders& f, const QString& currentFolder) {
  const QString here = FindInFolderNoCase(currentFolder, bare, EntryKind::File);
  if (!here.isEmpty()) return QFileInfo(here).fileName();
  // The references bind to the CarriedFolders members, so the folders' text is read at each call;
  // an empty sub means the bare name sits directly in base.
  const struct { const QString& base; const char* sub; } places[] = {
      {f.ArtFolder, ""},        {f.GlobalFolder, "My Art"}, {f.ArtFolder, "House"},
      {f.ArtFolder, "Object"},  {f.ArtFolder, "Outside"},   {f.ArtFolder, "Sky"},
      {f.ArtFolder, "People"},  {f.DesignFolder, ""},       {f.GlobalFolder, ""}};
  for (const auto& place : places) {
    const QString sub = QLatin1String(place.sub);
    // With sub House and bare BRICK.BMP the lookup is in ArtFolder for House/BRICK.BMP; an empty
    // result moves on to the next place.
    const QString found =
        ResolveFileNoCase(place.base, sub.isEmpty() ? bare : sub + QLatin1Char('/') + bare);
    if (!found.isEmpty()) return found;
  }
  return {};
}

}  // namespace

QString RenamedTexture(const QString& bareName) {
  // The comparison is exact and case-sensitive, so brick.bmp gets no new name.
  for (const auto& r : kRenamed)
    if (bareName == QLatin1String(r.oldName)) return QLatin1String(r.newName);
  return {};
}

QString FindTextureFile(const QString& name, const CarriedFolders& folders,
                        const QString& currentFolder) {
  // A relative name is taken in the current folder; with no current folder, only as found below.
  const bool relative = QDir::isRelativePath(name);
  if (IsRegularFile(relative ? (currentFolder.isEmpty() ? QString() : QDir(currentFolder).filePath(name))
                             : name))
    return name;
  // An empty name stops here, before any folder is searched.
  if (name.isEmpty()) return {};
  QString bare = StoredBareName(name);
  // The new names are not old names themselves, so this runs at most twice.
  while (!bare.isEmpty()) {
    const QString found = SearchFolders(bare, folders, currentFolder);
    if (!found.isEmpty()) return found;
    bare = RenamedTexture(bare);
  }
  return {};
}

QString FindTextureFile(const QString& name, const CarriedFolders& folders) {
  return FindTextureFile(name, folders, QDir::currentPath());
}

}  // namespace trinkora::carried
