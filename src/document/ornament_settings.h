#pragma once
// The open document's own settings: besides its slices, faces and pictures, a .orn file
// stores whether pure green is transparent on the faces, whether the advanced controls show
// (and with them face assignment by double click) and the sheets' cut-line colour. They
// belong to the document: a load reads them from the file, a save writes them, and whoever
// shows them (the menus' check marks) or lays out by them listens here.
//
// What marks the ornament changed is decided here, once:
// - "Pure Green is Transparent" chosen: always (the save keeps the switch);
// - another cut-line colour chosen: yes; the colour it already has: no;
// - the advanced controls switched: never (a way of working, though the save keeps it);
// - anything a load reads: never (the loaded document is as its file says).
// A new ornament made from a picture keeps the settings as they were; a fresh start begins
// with all of them off and the first cut-line colour (black).

#include <functional>
#include <vector>

class QString;

namespace trinkora {

struct OrnamentDocument;
struct OldOrnament;

class OrnamentSettings {
 public:
  enum class Setting { Transparent, AdvancedControls, CutLineColor };
  struct Change {
    Setting setting;
    // The user chose it (a menu item or key); otherwise a document was read.
    bool chosen = false;
    // The document as its next save writes it differs in a way to ask about before it is
    // replaced.
    bool marksOrnamentChanged = false;
  };
  // Told of every setting set, also when its value stays: a menu item chosen again gets its
  // check mark back from the listener.
  using Listener = std::function<void(const Change&)>;

  bool Transparent() const { return transparent_; }
  bool ShowAdvancedControls() const { return advancedControls_; }
  // Double clicks assign faces exactly while the advanced controls show.
  bool FaceAssignMode() const { return advancedControls_; }
  int CutLineColorIndex() const { return cutLineColorIndex_; }

  // ---- The user's choices
  void ChooseTransparent(bool on);
  void ChooseAdvancedControls(bool on);
  void ChooseCutLineColor(int index);

  // ---- The file
  // What a load of a version-10 or version-11 document sets: the transparency from the
  // document's InfoName (a leading "*"), the advanced controls and, when the document names
  // one, the cut-line colour (without one the colour stays).
  void Read(const OrnamentDocument& document);
  // An old single-picture document: no transparency, no advanced controls, its cut-line
  // colour.
  void Read(const OldOrnament& old);
  // Into the records a save writes under fileTitle ("*" after the title when transparent).
  void Write(OrnamentDocument& document, const QString& fileTitle) const;

  void Listen(Listener listener) { listeners_.push_back(std::move(listener)); }

 private:
  void Tell(const Change& change) const;

  bool transparent_ = false;
  bool advancedControls_ = false;
  int cutLineColorIndex_ = 0;
  std::vector<Listener> listeners_;
};

}  // namespace trinkora
