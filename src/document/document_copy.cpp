#include "document/document_copy.h"

#include "platform/archive/zip_archive.h"
#include "platform/files/file_copy.h"

#include <QFile>
#include <QFileInfo>

namespace trinkora {

std::unique_ptr<DocumentCopy> DocumentCopy::Start(const QFile& source, const QString& path,
                                                  const QString& target) {
  auto copy = std::make_unique<files::FileCopy>();
  // Under a temporary name of the program's own, so that a start killed while it copies leaves
  // a file the next start knows and removes (unless the copy that made it still runs).
  if (source.handle() < 0 ||
      !copy->Begin(source.handle(), target, nullptr,
                   archive::TemporaryCopyStem(QFileInfo(target).fileName())))
    return nullptr;
  std::unique_ptr<DocumentCopy> pending(new DocumentCopy(path, target));
  pending->sourceStatus_ = copy->SourceStatus();
  DocumentCopy* self = pending.get();
  pending->worker_ = BackgroundTask([self, copy = std::move(copy)] {
    QString error;
    self->complete_ = copy->Finish(&error);
    self->error_ = error;
  });
  return pending;
}

DocumentCopy::~DocumentCopy() { Wait(); }

bool DocumentCopy::Wait() {
  worker_.Wait();
  return complete_;
}

bool DocumentCopy::SourceIntact() const {
  struct stat now {};
  const struct stat& then = sourceStatus_;
  return ::stat(QFile::encodeName(source_).constData(), &now) == 0 && now.st_dev == then.st_dev &&
         now.st_ino == then.st_ino && now.st_size == then.st_size &&
         now.st_mtim.tv_sec == then.st_mtim.tv_sec && now.st_mtim.tv_nsec == then.st_mtim.tv_nsec;
}

}  // namespace trinkora
