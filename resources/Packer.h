#pragma once
// Turns a content folder into what the game reads: resource archives (zip files), the manifest
// archive and the documents the content server serves. `game pack SRC_DIR OUT_DIR` runs it.
//
// Source layout (SRC_DIR):
//   <archive path>/...          a folder that directly holds files is one archive; its path below
//                               SRC_DIR is the archive path ("prefabs/ui", "sound/cp0",
//                               "sprites/chapter1/screens/323", "config"), and every file below it,
//                               sub-folders included, is an entry named by its path below SRC_DIR
//   dependencies.json           optional: {"prefabs/ui": ["sprites/ui/common"]}, the archives each
//                               archive needs loaded first (direct ones; the manifest closes them)
//   packs.json                  optional: {"init": ["config", "prefabs/ui"]}, packs besides the
//                               chapter packs; "cp<k>" packs are made of the archives whose last
//                               folder is "cp<k>" (prefabs/cp0, sound/cp0, sprites/ui/tips_pic/cp0)
//   other files at the top      copied as they are (game.json, ...)
// Archive paths must be lower-case segments of [a-z0-9_.-]; files and folders whose name begins
// with '.' are left out.
//
// Output (OUT_DIR):
//   <archive path>              each archive
//   Android                     the manifest archive (entry "manifest.json", see engine/archive/manifest.h)
//   archiveList.json            {"<archive path>": {"abMD5": "<md5>", "abSize": <MB, one decimal>}}
//   abPackages.json             {"<pack>": ["<archive path>", ...]}
//   .content-pack               marks the folder as the packer's; only such a folder (or an empty
//                               or missing one) is cleared and written again
// The output is the same, byte for byte, for the same source.
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/platform/result.h"

struct PackResult {
  std::vector<std::string> archives;  // archive paths written, sorted
  std::vector<std::string> copied;    // top-level files copied
};

engine::Result<PackResult> PackContent(const std::string& srcDir, const std::string& outDir);

// "pack SRC_DIR OUT_DIR" as the game's command line gives it (argv[1] is "pack"). Exit code 0 on
// success, 2 for bad arguments or a failed pack (the reason goes to `err`).
int RunPackCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
