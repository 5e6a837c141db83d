#pragma once
// Reads table texts into rows. The texts come from the resource layer, which installs itself as the
// text source (name -> text of the asset of that name in the content folder "ConfigFile"); tests
// install fixture files the same way.
//
//   JsonParse::SetTextSource([](const std::string& name) -> std::optional<std::string> { ... });
//   std::vector<ChapterData> rows = JsonParse::Instance().GetDatas<ChapterData>("chapter", "ChapterTable");
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tables/JsonRows.h"

class JsonParse {
 public:
  // Text of the table asset `name`, or nothing when there is no such asset.
  using TextSource = std::function<std::optional<std::string>(const std::string& name)>;

  static JsonParse& Instance();
  // Replaces the text source (nullptr removes it: every read then fails).
  static void SetTextSource(TextSource source);
  static bool HasTextSource();

  // The text of `fileName` read as rows of T; throws TableReadError when the text is missing or does
  // not fit. The error names the table and its file: "SceneTable (Scene.json): row 2, key ...".
  template <class T>
  std::vector<T> GetDatas(const std::string& fileName, std::string_view tableClass) {
    const std::string text = ReadText(fileName, tableClass);
    return ReadJsonRows<T>(text, std::string(tableClass) + " (" + fileName + ".json)");
  }

  std::string ReadText(const std::string& fileName, std::string_view tableClass);

 private:
  JsonParse() = default;
};
