#pragma once
// MD5 digests as 32 lower-case hexadecimal digits (the form the content server's archive lists use).
// MD5 here identifies downloaded files; it is not a security check.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class FileSystem;

std::string md5Hex(std::string_view bytes);

// Reads the file through `files` (engine::fs() when nullptr) in 16,384-byte blocks. "" when the
// file is missing or can't be read to its end.
std::string md5OfFile(const std::string& path, FileSystem* files = nullptr);

// Incremental digest, for data that arrives in pieces (a download).
class Md5 {
 public:
  Md5();
  ~Md5();
  Md5(Md5&&) noexcept;
  Md5& operator=(Md5&&) noexcept;

  void update(std::string_view bytes);
  // The digest of everything given since construction or the last finish(); starts over after.
  std::string finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
