#pragma once
// What the sheets leave on the open document: whether its title and author were confirmed,
// by a sheet printed or saved, since the document last changed. The sheet builder sets it; a
// change, a load and the File menu's paste clear it; while it is set a save writes the title
// and author without asking for them again.

namespace trinkora {

struct SheetState {
  bool TitleAuthorConfirmed = false;  // title and author confirmed since the last change
};

}  // namespace trinkora
