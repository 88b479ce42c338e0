#pragma once
// Finding a picture (texture) file that a design names: as given, then by its bare name in the
// current folder, the art, global and design folders, then by the new name of a texture that
// was renamed in a later release.
//
// Names come from designs made on Windows: the bare name is what follows the last "\" or "/",
// and it is looked up without regard to case (no_case_path.h). A folder whose text is empty is
// skipped, never read as the root.

#include "carried/carried_state.h"

#include <QString>

namespace trinkora::carried {

// The path of an existing file for name, or "" when none was found:
//  - name itself when a regular file exists at exactly that path (a relative name in
//    currentFolder; an empty currentFolder is never searched);
//  - the bare name, as spelled in the folder, when it is in currentFolder;
//  - otherwise the path in the first folder that holds it, in this order: ArtFolder,
//    GlobalFolder/My Art, ArtFolder/House, /Object, /Outside, /Sky, /People, DesignFolder,
//    GlobalFolder.
// When no folder has the bare name and it is an old texture name ("BRICK.BMP", matched
// exactly), the search runs once more with its new name ("BRICK-12.BMP").
QString FindTextureFile(const QString& name, const CarriedFolders& folders,
                        const QString& currentFolder);
// The same with the process's current folder.
QString FindTextureFile(const QString& name, const CarriedFolders& folders);

// The new name of a renamed texture, or "" when bareName is not an old name.
QString RenamedTexture(const QString& bareName);

}  // namespace trinkora::carried
