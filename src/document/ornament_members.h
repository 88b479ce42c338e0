#pragma once
// What the .orn reader, writer and staging (ornament_reader.cpp, ornament_writer.cpp,
// ornament_staging.cpp) share: the members' size limits, the archive limits of a load, finding
// and reading a member whatever its case, and the text-line forms of the records. Not for use
// outside the .orn code; ornament_file.h is the interface.

#include "document/document_limits.h"
#include "document/ornament_file.h"
#include "platform/archive/zip_archive.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include <optional>

namespace trinkora::ornament_io {

inline constexpr qint64 kMaxTextMember = 1 << 20;
inline constexpr qint64 kMaxBinaryMember = 1 << 20;
inline constexpr QLatin1String kCrLf("\r\n");

// The archive limits of a document load: the ones a save keeps to (document_limits.h).
inline constexpr archive::ExtractLimits kDocumentArchiveLimits{
    kMaxDocumentMembers, kMaxDocumentMemberBytes, kMaxDocumentBytes};

QString Damaged(const QString& detail);

std::nullopt_t Fail(ReadError* error, ReadFailure kind, const QString& message);

// The path of member name in folder; a file whose name differs only in case is found too.
QString MemberPath(const QString& folder, const QString& name);

// Reads a member the layout needs; a message in error when it is missing or cannot be read.
std::optional<QByteArray> Required(const QString& folder, const QString& name, qint64 maxBytes,
                                   ReadError* error);

// An optional member: nullopt and no error when absent; an error when present but unreadable.
std::optional<QByteArray> Optional(const QString& folder, const QString& name, qint64 maxBytes,
                                   ReadError* error, bool& failed);

QString FirstLine(const QByteArray& bytes);

QByteArray TextLine(const QString& text);

// The document's own spelling for a member name that differs from it only in case.
QString CanonicalName(const QString& name);

}  // namespace trinkora::ornament_io
