#pragma once
// Table texts for tests: installs itself as the source of JsonParse while alive (restoring none
// afterwards) and records every name asked for, in order.
//
//   test::TableTexts texts;
//   texts.loadFolder(test::fixturePath("tables/launch"));   // every <name>.json there
//   texts.set("chapter", R"([{"index":1}])");
//   JsonManager::Instance()->LoadJson();
//   EXPECT_EQ(texts.requests(), (std::vector<std::string>{"Scene", "Sc-Interact", "Sc-Audio", "paper"}));
#include <map>
#include <string>
#include <vector>

namespace test {

// Absolute path of a file or folder under tests/fixtures/.
std::string fixturePath(const std::string& relative);

class TableTexts {
 public:
  TableTexts();
  ~TableTexts();
  TableTexts(const TableTexts&) = delete;
  TableTexts& operator=(const TableTexts&) = delete;

  void set(const std::string& name, std::string text);
  // The text set for `name`, or null.
  const std::string* get(const std::string& name) const;
  void remove(const std::string& name);
  // Adds every "<name>.json" of the folder (from the real disk) under <name>.
  void loadFolder(const std::string& folder);

  const std::vector<std::string>& requests() const { return requests_; }
  void clearRequests() { requests_.clear(); }

 private:
  std::map<std::string, std::string> texts_;
  std::vector<std::string> requests_;
};

}  // namespace test
