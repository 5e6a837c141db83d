/*
 * Feeds JsonParse with table texts from a map in memory for as long as the object lives, noting
 * each name before it is looked up, so requests for missing tables are recorded too.
 */
#include "TableTexts.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/tables/JsonParse.h"

namespace test {

std::string fixturePath(const std::string& relative) {
  return std::string(GAME_SOURCE_DIR) + "/tests/fixtures/" + relative;
}

TableTexts::TableTexts() {
  // The lambda captures `this`, which is why the class can't be copied and why the destructor must
  // take the source away again.
  JsonParse::SetTextSource([this](const std::string& name) -> std::optional<std::string> {
    requests_.push_back(name);
    auto it = texts_.find(name);
    if (it == texts_.end()) return std::nullopt;
    return it->second;
  });
}

TableTexts::~TableTexts() { JsonParse::SetTextSource(nullptr); }

void TableTexts::set(const std::string& name, std::string text) { texts_[name] = std::move(text); }

const std::string* TableTexts::get(const std::string& name) const {
  auto it = texts_.find(name);
  return it == texts_.end() ? nullptr : &it->second;
}

void TableTexts::remove(const std::string& name) { texts_.erase(name); }

void TableTexts::loadFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  // A mistyped folder throws here instead of leaving the tables silently unset.
  if (!fs::is_directory(folder)) throw std::runtime_error("no fixture folder " + folder);
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // "Scene.json" is stored as "Scene" and replaces a text set earlier under that name.
    texts_[entry.path().stem().string()] = text.str();
  }
}

}  // namespace test
