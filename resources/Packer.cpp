/*
 * Packs a content tree in two phases. The first lists the source, assigns nested files to
 * archives, and reads the dependency and pack lists, touching nothing in the output. The second
 * clears the output folder, writes one zip per archive while gathering its checksum, size and
 * chapter pack, and then writes the manifest, the two JSON documents and the copied top-level
 * files. Sorted containers and explicit sorts fix the order throughout, and the first failure ends
 * the run with its reason.
 */
#include "resources/Packer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <set>

#include "engine/archive/archive_writer.h"
#include "engine/archive/manifest.h"
#include "engine/platform/file_system.h"
#include "engine/platform/json.h"
#include "engine/platform/md5.h"
#include "engine/platform/quote.h"
#include "resources/ArchivePath.h"

using engine::Error;
using engine::Result;
using engine::Status;

namespace {

constexpr const char* kMarker = ".content-pack";
constexpr const char* kDependencies = "dependencies.json";
constexpr const char* kPacks = "packs.json";
constexpr const char* kManifestArchive = "Android";

// The '/' test keeps a sibling from matching: with base "src", "src/a/b" gives "a/b" but "src2/a"
// comes back whole.
std::string relativeTo(const std::string& base, const std::string& path) {
  if (path.size() > base.size() && path.compare(0, base.size(), base) == 0 && path[base.size()] == '/')
    return path.substr(base.size() + 1);
  return path;
}

// One dotted segment at any depth is enough, so "a/.git/x" is left out as well as ".git/x".
bool hidden(const std::string& relative) {
  size_t start = 0;
  for (;;) {
    if (start < relative.size() && relative[start] == '.') return true;
    size_t slash = relative.find('/', start);
    if (slash == std::string::npos) return false;
    start = slash + 1;
  }
}

// "sound/cp3" -> "cp3"; "" when the last folder is not "cp" followed by digits.
std::string chapterPackOf(const std::string& archivePath) {
  std::string last = engine::fileName(archivePath);
  // A bare "cp" is shorter than three characters and so names no pack.
  if (last.size() < 3 || last.compare(0, 2, "cp") != 0) return {};
  for (size_t i = 2; i < last.size(); ++i)
    if (last[i] < '0' || last[i] > '9') return {};
  return last;
}

// A missing file counts as an empty map, since both lists are optional; a file that is there but
// malformed is an error.
Result<std::map<std::string, std::vector<std::string>>> readListMap(const std::string& path, const char* what) {
  std::map<std::string, std::vector<std::string>> out;
  if (!engine::fs().isFile(path)) return out;
  auto doc = engine::readJsonFile(path);
  if (!doc) return Error{std::string(what) + ": " + doc.error()};
  if (!doc->is_object()) return Error{std::string(what) + ": not a JSON object"};
  for (auto it = doc->begin(); it != doc->end(); ++it) {
    if (!it->is_array()) return Error{std::string(what) + ": " + engine::quoted(it.key()) + " is not a list"};
    for (const auto& v : *it) {
      if (!v.is_string()) return Error{std::string(what) + ": " + engine::quoted(it.key()) + " holds a non-text"};
      out[it.key()].push_back(v.get<std::string>());
    }
    // Indexing creates the key even when its list is empty, so an empty pack still reaches the
    // output and an empty dependency entry still has its name checked.
    out[it.key()];
  }
  return out;
}

Status prepareOutput(const std::string& outDir) {
  engine::FileSystem& files = engine::fs();
  if (files.exists(outDir)) {
    if (!files.isDirectory(outDir)) return Error{outDir + " is not a folder"};
    auto entries = files.list(outDir, false);
    if (!entries) return entries.asError();
    // Guards the removal below: a mistyped path to a folder with other contents is refused rather
    // than wiped.
    if (!entries->empty() && !files.isFile(engine::joinPath(outDir, kMarker)))
      return Error{outDir + " holds files the packer did not write; give an empty or new folder"};
    if (auto s = files.removeAll(outDir); !s) return s;
  }
  if (auto s = files.createDirectories(outDir); !s) return s;
  // Written before any archive, so a run that stops halfway leaves a folder the next run may
  // clear.
  return files.writeAll(engine::joinPath(outDir, kMarker), "written by the content packer\n");
}

double sizeInMegabytes(size_t bytes) {
  // Scaling by 10 around the rounding keeps one decimal: 1,572,864 bytes give 1.5, while 50,000
  // bytes give 0.0.
  return std::round(static_cast<double>(bytes) / (1024.0 * 1024.0) * 10.0) / 10.0;
}

}  // namespace

Result<PackResult> PackContent(const std::string& srcDirIn, const std::string& outDirIn) {
  // Trailing slashes must go because relativeTo expects the '/' directly after the base; a lone
  // "/" is kept.
  std::string srcDir = srcDirIn, outDir = outDirIn;
  while (srcDir.size() > 1 && srcDir.back() == '/') srcDir.pop_back();
  while (outDir.size() > 1 && outDir.back() == '/') outDir.pop_back();
  engine::FileSystem& files = engine::fs();
  if (!files.isDirectory(srcDir)) return Error{"no content folder at " + srcDir};
  auto listed = files.list(srcDir, true);
  if (!listed) return listed.asError();

  std::vector<std::string> topFiles;
  std::set<std::string> foldersWithFiles;
  std::vector<std::string> nested;  // files inside folders, relative to srcDir
  for (const auto& e : *listed) {
    if (e.directory) continue;
    std::string rel = relativeTo(srcDir, e.path);
    if (hidden(rel)) continue;
    std::string parent = engine::parentPath(rel);
    if (parent.empty()) {
      topFiles.push_back(rel);
    } else {
      foldersWithFiles.insert(parent);
      nested.push_back(rel);
    }
  }

  // Each file belongs to the outermost folder above it that directly holds files.
  std::map<std::string, std::vector<std::string>> archives;
  for (const std::string& rel : nested) {
    std::string parent = engine::parentPath(rel);
    std::string owner = parent;
    // Tries the ancestors from the shortest down. With files in "a/b" and "a/b/c", a file of
    // "a/b/c" tests "a", then finds "a/b" and joins that archive. Taking the outermost one means
    // no archive path lies below another, which the output needs because each archive is a file
    // there.
    for (size_t slash = parent.find('/'); slash != std::string::npos; slash = parent.find('/', slash + 1)) {
      if (foldersWithFiles.count(parent.substr(0, slash))) {
        owner = parent.substr(0, slash);
        break;
      }
    }
    archives[owner].push_back(rel);
  }
  for (const auto& [path, entries] : archives)
    if (!IsValidArchivePath(path))
      return Error{"archive folder \"" + path + "\" must be lower-case segments of a-z, 0-9, '_', '.', '-'"};

  auto deps = readListMap(engine::joinPath(srcDir, kDependencies), kDependencies);
  if (!deps) return deps.asError();
  std::vector<engine::Manifest::Item> items;
  for (const auto& [path, entries] : archives) {
    engine::Manifest::Item item{path, {}};
    if (auto it = deps->find(path); it != deps->end()) item.dependencies = it->second;
    items.push_back(std::move(item));
  }
  // A misspelt folder name would otherwise be dropped silently, as the loop above looks up only
  // existing archives.
  for (const auto& [path, list] : *deps)
    if (!archives.count(path)) return Error{std::string(kDependencies) + " names " + engine::quoted(path) + ", which is no archive folder"};
  auto manifest = engine::Manifest::fromItems(items);
  if (!manifest) return manifest.asError();

  auto extraPacks = readListMap(engine::joinPath(srcDir, kPacks), kPacks);
  if (!extraPacks) return extraPacks.asError();

  // Up to here the old output is intact, so a bad folder name, unreadable list or rejected
  // manifest costs nothing. Failures after this point leave a partly written folder.
  if (auto s = prepareOutput(outDir); !s) return s.asError();

  PackResult result;
  engine::OrderedJson list = engine::OrderedJson::object();
  std::map<std::string, std::vector<std::string>> packs;
  for (const auto& [path, entries] : archives) {
    engine::ArchiveWriter writer;
    std::vector<std::string> sorted = entries;
    // Entry order affects the zip bytes and with them the checksum, so it must not depend on the
    // order of the folder listing.
    std::sort(sorted.begin(), sorted.end());
    for (const std::string& rel : sorted) {
      auto bytes = files.readAll(engine::joinPath(srcDir, rel));
      if (!bytes) return Error{"cannot read " + rel + ": " + bytes.error()};
      // The entry name keeps the archive's own folder, as in "prefabs/ui/door.prefab" inside
      // "prefabs/ui".
      writer.add(rel, std::move(*bytes));
    }
    auto zip = writer.finish();
    if (!zip) return Error{"archive " + path + ": " + zip.error()};
    const std::string target = engine::joinPath(outDir, path);
    if (auto s = files.createDirectories(engine::parentPath(target)); !s) return s.asError();
    if (auto s = files.writeAtomic(target, *zip); !s) return Error{"cannot write " + target + ": " + s.error()};
    engine::OrderedJson info = engine::OrderedJson::object();
    // Checksum and size are taken from the finished zip, the same bytes that were written to the
    // target, not from the source files.
    info["abMD5"] = engine::md5Hex(*zip);
    info["abSize"] = sizeInMegabytes(zip->size());
    list[path] = std::move(info);
    if (std::string pack = chapterPackOf(path); !pack.empty()) packs[pack].push_back(path);
    result.archives.push_back(path);
  }
  for (const auto& [pack, paths] : *extraPacks) {
    for (const std::string& p : paths)
      if (!archives.count(p)) return Error{std::string(kPacks) + ": pack " + engine::quoted(pack) + " names " + engine::quoted(p) + ", which is no archive"};
    // Replaces rather than extends: a "cp3" listed in packs.json discards the archives collected
    // for "cp3" by folder name.
    packs[pack] = paths;
  }

  engine::ArchiveWriter manifestWriter;
  manifestWriter.add(std::string(engine::Manifest::kEntryName), manifest->toJson());
  auto manifestZip = manifestWriter.finish();
  if (!manifestZip) return manifestZip.asError();
  if (auto s = files.writeAtomic(engine::joinPath(outDir, kManifestArchive), *manifestZip); !s) return s.asError();

  engine::OrderedJson packDoc = engine::OrderedJson::object();
  for (const auto& [pack, paths] : packs) packDoc[pack] = paths;
  if (auto s = files.writeAtomic(engine::joinPath(outDir, "archiveList.json"), engine::dumpJson(list, 2) + "\n"); !s)
    return s.asError();
  if (auto s = files.writeAtomic(engine::joinPath(outDir, "abPackages.json"), engine::dumpJson(packDoc, 2) + "\n"); !s)
    return s.asError();

  std::sort(topFiles.begin(), topFiles.end());
  for (const std::string& rel : topFiles) {
    // These two were inputs to the packing and are not passed on.
    if (rel == kDependencies || rel == kPacks) continue;
    // Copying comes last, so a top-level file with one of these names would overwrite a generated
    // one.
    if (archives.count(rel) || rel == kManifestArchive || rel == "archiveList.json" || rel == "abPackages.json") return Error{"top-level file \"" + rel + "\" clashes with an archive"};
    if (auto s = files.copy(engine::joinPath(srcDir, rel), engine::joinPath(outDir, rel)); !s) return s.asError();
    result.copied.push_back(rel);
  }
  return result;
}

int RunPackCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  // Program name, "pack" and the two folders make four.
  if (argc != 4) {
    err << "usage: game pack SRC_DIR OUT_DIR\n";
    return 2;
  }
  auto packed = PackContent(argv[2], argv[3]);
  if (!packed) {
    err << "pack: " << packed.error() << "\n";
    return 2;
  }
  out << "packed " << packed->archives.size() << " archives into " << argv[3] << "\n";
  return 0;
}
