#pragma once
// How story commands read their cells ("SI-Function" rows hold every parameter as text).
//
//   int id = FunctionParams::Id(data.para1);               // "" -> 0 (none), "x" -> FormatError
//   float s = FunctionParams::Number(data.para4);          // "" or "x" -> FormatError
//   IntList tasks = FunctionParams::IdList(data.para1);    // "" -> no list, "0" -> [0]
//   SceneTransition t = SceneTransition::Parse(data);      // cover colour, fade times, delay
//   co_await t.Fade();                                     // awaited cover, when there is one
//   if (const LanguageData* row = FunctionParams::FindRow(*table, id)) ...   // no throw
//
// A cell that does not hold the number its kind needs is a content error (FormatError): the chain
// guard of AvgManager logs it with the row id and ends the chain.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EventCenter.h"
#include "core/records/FunctionData.h"
#include "core/tables/JsonTable.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

struct FunctionParams {
  static int Int(const std::string& cell);
  // An id (or flag) cell: the empty cell is 0, the id of nothing, as everywhere in the tables.
  static int Id(const std::string& cell);
  static float Number(const std::string& cell);
  static IntList IdList(const std::string& cell);
  // "" gives no list.
  static std::optional<std::vector<float>> Numbers(const std::string& cell);
  // Names split at ","; "" and empty pieces give no name.
  static std::vector<std::string> Names(const std::string& cell);

  // Length of a UTF-8 text in UTF-16 units (characters outside the BMP count 2; a byte that is not
  // valid UTF-8 counts 1).
  static int Utf16Length(std::string_view text);

  // The first row with that index, or nullptr; never throws for a missing row.
  template <class T>
  static const T* FindRow(JsonTable<T>& table, int index) {
    for (const T& row : table.Datas())
      if (row.index == index) return &row;
    return nullptr;
  }
};

// The cover shown while a scene-change command switches scenes: colour (`para2`), fade-in and
// fade-out seconds (`para3`) and the wait after the change (`para4`).
struct SceneTransition {
  engine::Color color{0, 0, 0, 1};
  float fadeInTime = 0;
  float fadeOutTime = 0;
  float delayTime = 0;

  // `para2`: "0" is black, exactly three numbers are (r, g, b, 1), anything else black.
  static engine::Color CoverColor(const std::string& cell);
  // `para3`: exactly two numbers are (in, out), anything else (0, 0).
  static void FadeTimes(const std::string& cell, float& fadeIn, float& fadeOut);
  // All three cells; `para4` must hold a number (FormatError otherwise).
  static SceneTransition Parse(const FunctionData& data);

  bool HasCover() const { return fadeInTime != 0 || fadeOutTime != 0; }
  // With a cover: the awaited LoadScene_Effect, which resumes once the cover is complete. Without
  // one: nothing, and no wait.
  engine::Routine Fade() const;
};
