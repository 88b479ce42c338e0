#pragma once
// The .orn ornament document: a ZIP archive of the document's folder, holding its records
// beside the slice pictures. Three layouts exist: version 11 (written by every save, read),
// version 10 (read only; other TextureInfo.dat and SliceInfo.dat records, no thumbnail list)
// and the old single-picture layout (read only; one picture and a settings text).
//
// Loading works on a staging folder: UnpackOrnament unpacks the archive there with the archive
// layer's checks, and ReadOrnamentFolder / ReadOldOrnamentFolder read and validate every record
// into a plain value, and CheckOrnamentPictures decodes the pictures the document will use.
// Only a value that passed validation reaches the program; a damaged,
// foreign or hostile file gives a message and nothing else. Saving writes the records of a
// value into the document folder (WriteOrnamentFolder) and packs the folder into the archive
// atomically (PackOrnament), so a failed save keeps the old file.
//
// Validation: SliceCount 0 to MaxSlices; CurrentSlice, every face entry and every thumbnail
// within the document's slices; every float finite, picture sizes not negative, Zoom above 0
// for every slice record that is in use, Type 0 to MaxSliceType; at most MaxThumbs thumbnails;
// the cut-line colour 0 to 5 (the reader takes an unknown one as 0, and ignores an unusable
// current slice in OrnamentInfo.dat); all 96 texture-coordinate pairs present and finite; every binary
// member at least as long as its counts require (longer members, left by an earlier save of an
// older layout, are fine: only the defined bytes are read).

#include "document/document_limits.h"
#include "document/ornament_info_record.h"
#include "document/slice_record.h"
#include "platform/imaging/kit_image.h"

#include <QFileInfoList>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace trinkora {

constexpr int OrnamentFaces = 24;
constexpr int OrnamentTexVertices = 96;
constexpr int MaxThumbs = 200;
constexpr int CutLineColors = 6;

// Member names.
inline constexpr char OrnamentVersionFile[] = "OrnamentVersion.txt";
inline constexpr char OrnamentInfoFile[] = "OrnamentInfo.dat";
inline constexpr char TextureInfoFile[] = "TextureInfo.dat";
inline constexpr char SliceInfoFile[] = "SliceInfo.dat";
inline constexpr char Thumbs2SliceFile[] = "Thumbs2Slice.txt";
inline constexpr char MoreValuesFile[] = "MoreValues.txt";
inline constexpr char VertexBufferFile[] = "VertexBuffer.dat";
inline constexpr char OrnTitleFile[] = "OrnTitle.txt";
inline constexpr char OrnAuthorFile[] = "OrnAuthor.txt";
inline constexpr char PicTitleFile[] = "PicTitle.txt";
inline constexpr char ModelPictureFile[] = "Model.jpg";
inline constexpr char OldSettingsFile[] = "Settings.inf";
inline constexpr char OldPictureFile[] = "Picture.png";

// The slice files of slice n: "Picture<n>.png", "Texture<n>.jpg", "Texture<n>.png",
// "ThumbPic<n>.jpg".
QString SlicePictureName(int slice);
QString SliceTextureName(int slice);
QString SliceTexturePngName(int slice);
QString ThumbPictureName(int slice);

struct TexCoord {
  float tu = 0;
  float tv = 0;
  friend bool operator==(const TexCoord&, const TexCoord&) = default;
};

// The records of a version-10 or version-11 document.
struct OrnamentDocument {
  std::int16_t Version = 11;  // as read; a save always writes 11
  OrnamentInfoRecord Info;
  // Slice shown on face k, 0 for none.
  std::array<std::int16_t, OrnamentFaces> TextureInfo{};
  std::int16_t SliceCount = 0;  // the highest slice number
  std::int16_t CurrentSlice = 0;
  std::vector<SliceRecord> Slices = std::vector<SliceRecord>(1);  // records 0 to SliceCount
  std::vector<std::int16_t> Thumb2Slice;  // the slice each thumbnail shows, in strip order
  // The optional members; nullopt when absent.
  std::optional<std::int16_t> CutLineColorIndex;
  std::optional<std::array<TexCoord, OrnamentTexVertices>> TexCoords;
  std::optional<QString> Title;     // first line of OrnTitle.txt
  std::optional<QString> Author;    // first line of OrnAuthor.txt
  std::optional<QString> PicTitle;  // first line of PicTitle.txt (never written)
};

// The old single-picture layout's settings.
struct OldOrnament {
  float FormatVersion = 1;
  float Rot = 0;
  float Zoom = 1;
  float X = 0;
  float Y = 0;
  std::int32_t Width = 0;  // as stored; the loader measures the picture instead
  std::int32_t Height = 0;
  std::int16_t SquareSize = 0;
  std::int16_t Type = 0;
  std::int16_t CutLineColorIndex = 0;  // 0 when the settings have no such line
  // PicTitle.txt's non-empty lines, trimmed, joined by CR LF; nullopt without the member.
  std::optional<QString> PicTitle;
};

enum class ReadFailure {
  None,
  NotADocument,        // the archive cannot be opened or was refused as unsafe
  UnsupportedVersion,  // OrnamentVersion.txt holds something other than 10 or 11
  MissingMember,       // a member the layout needs is missing
  Damaged,             // a member is short, unreadable or holds values out of range
  TooManyPixels,       // the pictures together are more than a load decodes for one document
  NoSettings,          // an old-layout archive without Settings.inf: nothing to load
};

struct ReadError {
  ReadFailure kind = ReadFailure::None;
  QString message;
};

enum class OrnamentLayout { NotAnArchive, Old, Versioned };

// Which layout the archive at path has, from its member list alone (an archive with a member
// "OrnamentVersion.txt" is of version 10 or 11). NotAnArchive with errorText when it cannot
// be opened.
OrnamentLayout ProbeOrnamentFile(const QString& path, QString* errorText = nullptr);

// Creates folder or empties it, then unpacks the archive into it with every check of the
// archive layer; member names that differ from the document's own names only in case get the
// document's spelling. False with the error text when the archive was refused or could not be
// unpacked; then the folder holds nothing of it.
bool UnpackOrnament(const QString& path, const QString& folder, QString* errorText = nullptr);

// Reads and validates the version-10 or version-11 document lying in folder.
std::optional<OrnamentDocument> ReadOrnamentFolder(const QString& folder, ReadError* error = nullptr);
// Reads and validates the old-layout document lying in folder (Settings.inf, Picture.png and
// Model.jpg required).
std::optional<OldOrnament> ReadOldOrnamentFolder(const QString& folder, ReadError* error = nullptr);

// The names of the pictures a load of d checks (and counts against kMaxDocumentPixels): see
// CheckOrnamentPictures.
QStringList PicturesALoadChecks(const OrnamentDocument& d);
// A load holds at most kMaxLoadPixels pixels (of four bytes) in memory at once: the decodes
// it keeps (at the size it keeps them) and the most that the decodes in flight hold beside
// them. It is set so that every document the program itself writes loads: the current slice's
// picture is kept whole and its transparent twin may be decoded whole (a PNG the decoder cannot
// read row by row), each within the imaging kit's picture limits, beside the faces' textures (at most 24 kept at 1024 pixels a side), the thumbnails
// and the decodes in flight (PNG and JPEG read scaled: at most kPixelsInFlight). The program's
// documents of camera photos need a tenth of it; documents from outside whose pictures need
// more are refused before anything is decoded.
inline constexpr qint64 kMaxLoadPixels = 2 * imaging::kMaxPicturePixels + 24 * 1024 * 1024 +
                                         99 * 64 * 64 + 40'000'000;

struct PictureCheckOptions {
  // The face textures the load keeps are scaled down to at most this on their longer side
  // (0: kept at full size).
  int textureSide = 0;
  // The current slice's picture is kept reduced to at most this many pixels, the size the
  // editor holds it at (imaging::ReducedToPixels; 0: kept whole).
  qint64 currentPicturePixels = 0;
  // The current slice's texture file, when the slice is not turned, is written from the
  // decode of its picture (the bytes the slice editor writes when it takes the picture), and
  // the staged document says so (StagedOrnament::textureWritten): the editor then does not
  // decode the picture a second time to write it. Only for a picture read whole into memory
  // anyway (reduced to no less than half its sides); the others are left to the editor.
  bool writeCurrentTexture = false;
  qint64 maxDocumentPixels = kMaxDocumentPixels;
  qint64 maxLoadPixels = kMaxLoadPixels;
};

// The decodes of a check that the load then uses, by member name: every thumbnail at the
// strip's size (at most ThumbStrip::kThumbSize on its longer side), the current slice's picture
// at full size (or reduced as the options say), its PNG twin (the transparent texture) and the texture of every slice shown on
// a face scaled down to the options' texture size (the twin pixel for pixel). Opaque (Format_RGB32).
using CheckedPictures = QHash<QString, QImage>;

// The pictures of the version-10 or version-11 document lying in folder that a load will show
// or use, each decoded once through the imaging kit, on several cores in bounded memory: of
// every slice in the thumbnail strip and of the current slice unless it was deleted (an
// emptied strip leaves the deleted last slice current, without files) the picture
// Picture<n>.png, which must be there, and the thumbnail ThumbPic<n>.jpg when there (a missing
// one is made from the picture); of those slices and of every slice shown on a face the
// textures Texture<n>.jpg and Texture<n>.png when there (a face without one stays blank). A
// picture the load does not show is decoded at a reduced size where the decoder scales while
// it reads (JPEG, and PNG of 8-bit RGB or RGBA), which still reads every block or row.
// Pictures are recognised by content, so a thumbnail holding BMP data under its .jpg name is
// fine; an empty file counts as missing, as it does for the loader. kind None when every one
// can be used (the decodes the load uses then go into kept when given), else MissingMember,
// TooManyPixels (the pictures together exceed the options' budget on disk, or what the load
// would hold in memory at once exceeds its memory budget; both are counted from the pictures'
// headers before any is decoded) or Damaged with a message naming the slice and the file.
ReadError CheckOrnamentPictures(const QString& folder, const OrnamentDocument& document,
                                CheckedPictures* kept = nullptr,
                                const PictureCheckOptions& options = {});

// A document file unpacked into a staging folder and read, whichever its layout.
struct StagedOrnament {
  OrnamentLayout layout = OrnamentLayout::NotAnArchive;
  std::optional<OrnamentDocument> document;  // for OrnamentLayout::Versioned
  std::optional<OldOrnament> old;            // for OrnamentLayout::Old
  CheckedPictures pictures;                  // the check's decodes the load uses
  // The texture file the staging wrote from the current slice's picture, unturned
  // (PictureCheckOptions::writeCurrentTexture), and the picture it kept of that decode; an
  // empty name when it wrote none.
  struct {
    QString file;
    QImage from;
  } textureWritten;
};

// The first, all-or-nothing half of a load: tells the layout, unpacks the archive into the
// staging folder, reads and validates it and checks its pictures (CheckOrnamentPictures; the
// old layout's Picture.png is decoded the same way), and sets aside the files that are none of
// its members (SetOtherMembersAside; a folder of set-aside files a load cut short left in the
// staging folder goes first). The records are unpacked first and read;
// the pictures are then unpacked on several threads, each checked as soon as it is out. The
// open document's own folder is never touched, so on failure (NotADocument,
// UnsupportedVersion, MissingMember, Damaged, TooManyPixels naming the document, NoSettings)
// it stays as it was; the staging folder is then left empty or holding the refused document's
// files.
std::optional<StagedOrnament> StageOrnamentFile(const QString& path, const QString& staging,
                                                ReadError* error = nullptr,
                                                const PictureCheckOptions& options = {});

// Empty when the document may be written or used, else what is wrong with it.
QString ValidateOrnament(const OrnamentDocument& document);

// Writes the document's version-11 records into folder, each member whole and exactly as long
// as its content: OrnamentVersion.txt, OrnamentInfo.dat, TextureInfo.dat, SliceInfo.dat,
// Thumbs2Slice.txt, MoreValues.txt (colour 0 when unset), and VertexBuffer.dat, OrnTitle.txt
// and OrnAuthor.txt when the value holds them. Refuses a document that does not validate.
bool WriteOrnamentFolder(const QString& folder, const OrnamentDocument& document,
                         QString* errorText = nullptr);

// One record member of a document's folder as a save writes it.
struct RecordMember {
  QString name;
  QByteArray bytes;
};
// The records WriteOrnamentFolder writes for a document that validates, in its order.
std::vector<RecordMember> OrnamentRecords(const OrnamentDocument& document);
// Writes the records into folder as WriteOrnamentFolder does.
bool WriteOrnamentRecords(const QString& folder, const std::vector<RecordMember>& records,
                          QString* errorText = nullptr);

// True for a file name a document's reader reads, whatever its case: the records of every
// layout, PicTitle.txt, Model.jpg, and the four files of each slice 0 to MaxSlices
// (Picture<n>.png, Texture<n>.jpg, Texture<n>.png, ThumbPic<n>.jpg; n without a leading zero).
// These are the document's members; any other file in its folder is none of the document's.
bool IsOrnamentMember(const QString& fileName);

// The slice files a document uses: the pictures and textures of its slices 0 to sliceCount,
// and the thumbnails of the slices its strip shows. A slice file of any other number (a
// Picture77.png in a document of two slices) is one the document brought but does not use; the
// old single-picture layout (sliceCount -1) uses none.
struct UsedSliceFiles {
  int sliceCount = -1;
  std::vector<std::int16_t> thumbs;

  static UsedSliceFiles Of(const OrnamentDocument& document) {
    return {document.SliceCount, document.Thumb2Slice};
  }
  // True for a member the document uses: every member that is no slice file, and the slice
  // files above.
  bool Uses(const QString& memberName) const;
};

// The folder, inside a document's folder, that holds the files the document brought which are
// none of its members (IsOrnamentMember false: a Notes.txt beside the ornament's own, a file of
// another program) or slice files it does not use (named like the program's own, which the
// save's clean-up would otherwise take for stale ones): the load sets them aside there
// (SetOtherMembersAside), where nothing the program writes, replaces or cleans up in the
// document's folder can meet them, and every save packs them again under their own names. A
// folder, so no member's name can take its place.
inline constexpr char OtherMembersFolder[] = "OtherMembers";

// Moves every file lying directly in folder, fresh from unpacking, that is none of the
// document's members, or a member it does not use (used), into folder/OtherMembersFolder (a
// file of that very name included). False with the reason when a move fails.
bool SetOtherMembersAside(const QString& folder, const UsedSliceFiles& used,
                          QString* errorText = nullptr);

// The files a save of the document lying in folder packs, each under its file name: the
// document's members lying in folder (IsOrnamentMember) and the other members it brought,
// lying in OtherMembersFolder, but for one whose name a member in folder now has (a slice
// added since the load took the number of a picture the document brought).
QFileInfoList FilesASavePacks(const QString& folder);
// The files set aside in OtherMembersFolder that a save of folder leaves out because a member
// in folder has their name now (FilesASavePacks); empty almost always.
QStringList OtherMembersOvertaken(const QString& folder);

// Packs FilesASavePacks(folder) into the archive at path, replacing it only when the new
// archive is complete. Any other file in the folder stays out (a picture on its way in, the
// program's work files).
bool PackOrnament(const QString& folder, const QString& path, QString* errorText = nullptr);

// A thumbnail as every save stores it: a Windows bitmap under "ThumbPic<n>.jpg", at most the
// strip's size (a larger picture is scaled down to ThumbStrip::kThumbSize on its longer side).
bool WriteThumbPicture(const QString& folder, int slice, const QImage& picture);
// Loads a picture by its content, whatever its name says (a .jpg may hold BMP data); a null
// image when the file is no picture or too large to decode.
QImage ReadPictureByContent(const QString& path);

// What an open command says of a document name that holds no file to read: "<path> does not
// exist - Ornament load cancelled" for a missing or empty file, else "<path> cannot be opened:
// <why>" and "Ornament load cancelled" on the next line (a named pipe, a folder, a file
// without read permission). why, when given, is the reason already known (empty: missing);
// else the file at path is looked at.
QString NoOrnamentFileText(const QString& path,
                           const std::optional<QString>& why = std::nullopt);

// Reduces a title that may come from a document to one safe file name: no folder separators,
// control characters or characters Windows forbids, no leading dots or blanks, at most 100
// characters; "Untitled" when nothing is left.
QString SafeFileTitle(const QString& title);

}  // namespace trinkora
