#include "engine/archive/archive_open.h"

#include "engine/platform/executor.h"

namespace engine {

const Result<std::shared_ptr<Archive>>& ArchiveOpenOperation::result() const {
  static const Result<std::shared_ptr<Archive>> pending = Error{"the archive is still being opened"};
  return isDone() && result_ ? *result_ : pending;
}

std::shared_ptr<ArchiveOpenOperation> openArchiveAsync(std::string path) {
  auto op = std::make_shared<ArchiveOpenOperation>(std::move(path));
  // The task keeps the operation alive, so an awaiting routine that stops early leaves no dangling
  // pointer behind; the result is then simply dropped.
  executor().post([op] {
    op->result_ = Archive::openFile(op->path_);
    op->finish();
  });
  return op;
}

}  // namespace engine
