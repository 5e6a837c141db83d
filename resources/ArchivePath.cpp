/*
 * Splits a path at '/' and tests the segments one by one until one fails or the last has passed;
 * the logging variant builds on that test.
 */
#include "resources/ArchivePath.h"

#include <string>

#include "engine/platform/log.h"
#include "engine/platform/quote.h"

bool IsValidArchivePath(std::string_view path) {
  if (path.empty()) return false;
  size_t start = 0;
  for (;;) {
    size_t end = path.find('/', start);
    std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
      if (!ok) return false;
    }
    if (end == std::string_view::npos) return true;
    // For "a/" start becomes 2, the length of the path, so the next part is empty and the path is
    // refused.
    start = end + 1;
  }
}

bool CheckArchivePath(std::string_view path, std::string_view origin) {
  if (IsValidArchivePath(path)) return true;
  engine::log::error("资源路径不合法, 已忽略: " + engine::quoted(path) + " (" + std::string(origin) + ")");
  return false;
}
