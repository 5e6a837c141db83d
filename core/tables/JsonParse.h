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
  // Told the message of every table read that fails, before the error rises, wherever the read
  // happens (the launch, or a table met first mid-chapter): the launch shows it to the player.
  using FailureHandler = std::function<void(const std::string& message)>;

  static JsonParse& Instance();
  // Replaces the text source (nullptr removes it: every read then fails).
  static void SetTextSource(TextSource source);
  static bool HasTextSource();
  // Replaces the failure handler (nullptr: failures only rise).
  static void SetFailureHandler(FailureHandler handler);

  // While alive, failed reads are not reported: for a caller with a fallback of its own (a
  // replacement content whose tables do not read gives way to the packaged one).
  class Unreported {
   public:
    Unreported();
    ~Unreported();
    Unreported(const Unreported&) = delete;
    Unreported& operator=(const Unreported&) = delete;

   private:
    FailureHandler saved_;
  };

  // The text of `fileName` read as rows of T; throws TableReadError when the text is missing or does
  // not fit. The error names the table and its file: "SceneTable (Scene.json): row 2, key ...".
  template <class T>
  std::vector<T> GetDatas(const std::string& fileName, std::string_view tableClass) {
    try {
      const std::string text = ReadText(fileName, tableClass);
      return ReadJsonRows<T>(text, TableLabel(tableClass, fileName));
    } catch (const TableReadError& e) {
      Fail(e.what());
    }
  }

  std::string ReadText(const std::string& fileName, std::string_view tableClass);

  // How errors name a table and its file: "SceneTable (Scene.json)".
  static std::string TableLabel(std::string_view tableClass, std::string_view fileName);
  // Reports `message` to the failure handler, then throws it as a TableReadError.
  [[noreturn]] static void Fail(const std::string& message);

 private:
  JsonParse() = default;
};
