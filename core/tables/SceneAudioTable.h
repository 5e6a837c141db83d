#pragma once
// Table of conditional scene music: "Sc-Audio", read when the table is created.
//
//   std::string music = table.ChooseAudio(sceneRow, [&](int t) { return save.IsTaskFinished(t); });
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/records/SceneAudioData.h"
#include "core/records/SceneData.h"
#include "core/tables/JsonTable.h"

class SceneAudioTable : public JsonTable<SceneAudioData> {
 public:
  SceneAudioTable();
  std::string TableName() const override { return "Sc-Audio"; }

  // Scene id -> its rows' ids in file order.
  std::map<int, std::vector<int>> sceneAudioDic;

  // Whether a row applies: its `taskTrue` is "0" or all of it is finished, and none of its
  // `taskFalse` is finished. A malformed list cell throws FormatError.
  static bool Applies(const SceneAudioData& row, const std::function<bool(int)>& isTaskFinished);
  // The music of a scene: `audio` of its first row (file order) that applies, else the scene's own.
  std::string ChooseAudio(const SceneData& scene, const std::function<bool(int)>& isTaskFinished);
};
