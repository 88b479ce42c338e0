#pragma once
// Where saves of documents were started. A save writes its archive under a temporary name
// beside its target and renames it when done; a save killed half-way leaves that file behind.
// The program's own folders and the recent documents' folders are cleaned at every start, but
// a document saved anywhere else would keep its leftover for good. So each folder a save is
// started in is noted in a small record in the data folder ("SavePlaces.txt", one folder a
// line), and start-up cleans those folders too and drops the ones left clean.

#include <QString>
#include <QStringList>

namespace trinkora {

inline constexpr char kSavePlacesFile[] = "SavePlaces.txt";
// The record keeps the folders of the latest saves; older ones fall off the front.
inline constexpr int kMaxSavePlaces = 64;

// The record this run keeps (start-up sets it once the data folder is known); empty: saves
// are noted nowhere (a program part that runs without start-up, a test).
void SetSavePlacesRecord(const QString& recordPath);

// Notes folder in the record before a save into it starts; a folder noted already costs only
// the record's reading.
void RememberSavePlace(const QString& folder);

// The folders the record at recordPath names.
QStringList ReadSavePlaces(const QString& recordPath);
// Writes the record anew with folders (an empty list removes it).
void WriteSavePlaces(const QString& recordPath, const QStringList& folders);

}  // namespace trinkora
