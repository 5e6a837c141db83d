#pragma once
// Opening an archive off the main thread: the open runs as a worker task (engine::executor()) and a
// routine awaits it.
//
//   auto op = engine::openArchiveAsync(path);
//   co_await *op;
//   if (auto& r = op->result(); r) use(*r); else log::warning(r.error());
#include <memory>
#include <optional>
#include <string>

#include "engine/archive/archive.h"
#include "engine/core/routine.h"

namespace engine {

class ArchiveOpenOperation final : public AsyncSignal {
 public:
  explicit ArchiveOpenOperation(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  // The opened archive or the error. Read it only once isDone().
  const Result<std::shared_ptr<Archive>>& result() const;

 private:
  friend std::shared_ptr<ArchiveOpenOperation> openArchiveAsync(std::string path);
  std::string path_;
  std::optional<Result<std::shared_ptr<Archive>>> result_;
};

std::shared_ptr<ArchiveOpenOperation> openArchiveAsync(std::string path);

}  // namespace engine
