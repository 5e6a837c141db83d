#pragma once
// Archive paths that arrive from outside (the app-resource document's packs, the archive list, a
// manifest) become file paths under the download folder, so only a strict form is accepted:
// segments of lower-case letters, digits, '_', '.' and '-' joined by '/', with no empty, "." or
// ".." segment. That excludes absolute paths, backslashes and drive letters.
#include <string_view>

bool IsValidArchivePath(std::string_view path);

// True for a valid path; otherwise writes an error line naming the path and where it came from.
bool CheckArchivePath(std::string_view path, std::string_view origin);
