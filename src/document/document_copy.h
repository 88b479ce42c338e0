#pragma once
// The copy of a document opened from outside the ornaments folder, made on a worker thread so
// that the document can be read from where it lies meanwhile (files::FileCopy: a temporary file
// that takes the copy's name only when complete, and only if that name is still free).

#include "platform/threads/background_task.h"
#include "services/document_services.h"

#include <QFile>
#include <QString>

#include <memory>

#include <sys/stat.h>

namespace trinkora {

class DocumentCopy final : public PendingDocumentCopy {
 public:
  // Starts copying source, open, which path names, to target. Null when the copy cannot even
  // begin (its temporary file cannot be made); nothing is then left behind.
  static std::unique_ptr<DocumentCopy> Start(const QFile& source, const QString& path,
                                             const QString& target);
  DocumentCopy(const DocumentCopy&) = delete;
  DocumentCopy& operator=(const DocumentCopy&) = delete;
  // Waits for the copy: it is never left half made.
  ~DocumentCopy() override;

  QString Source() const override { return source_; }
  QString Target() const override { return target_; }
  bool SourceIntact() const override;
  bool Wait() override;
  // Why the copy failed, once Wait() said it did.
  QString Error() const { return error_; }

 private:
  DocumentCopy(const QString& path, const QString& target) : source_(path), target_(target) {}

  QString source_;
  QString target_;
  struct stat sourceStatus_ {};
  bool complete_ = false;  // written by the worker, read once it is waited for
  QString error_;
  BackgroundTask worker_;  // last, so that it goes first
};

}  // namespace trinkora
