#pragma once
// A fresh folder on the real disk for one test, removed with everything in it afterwards.
#include <string>
#include <string_view>

namespace test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // `relative` inside the folder (not created).
  std::string file(std::string_view relative) const;

 private:
  std::string path_;
};

}  // namespace test
