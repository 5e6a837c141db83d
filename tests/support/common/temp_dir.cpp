/*
 * Ties a uniquely named folder to one object's life: the constructor creates it, file() builds
 * paths below it, and the destructor removes the tree.
 */
#include "support/common/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace test {

TempDir::TempDir() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "game-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder in " + base.string());
  // mkdtemp replaces the X's inside pattern itself, so the real name is known only after the call.
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have made folders read-only; give them back so the tree can be removed.
  namespace sfs = std::filesystem;
  sfs::permissions(path_, sfs::perms::owner_all, sfs::perm_options::add, ec);
  // A folder is opened up before increment() descends into it.
  for (sfs::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec)) sfs::permissions(it->path(), sfs::perms::owner_all, sfs::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view relative) const { return path_ + "/" + std::string(relative); }

}  // namespace test
