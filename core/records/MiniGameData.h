#pragma once
// Row of a puzzle ("MiniGame").
#include <string>

#include "core/tables/JsonRows.h"

struct MiniGameData : IJsonData {
  std::string desc;  // not read
  int skip = 0;  // 1: skip button
  int reset = 0;  // 1: reset button
  int autoReset = 0;  // 1: back to default when enabled again
  int autoQuit = 0;  // not read
  int detail = 0;  // text id of the rules; 0 no rules button
  std::string startTask;  // list: buttons only once all are finished
  std::string needTask;  // list: a solution is accepted only once all are finished
  int dialog = 0;  // not read
  int start = 0;  // 1: start button
  std::string finishTask;  // list: tasks finished when solved
  std::string finishTip;  // list: hints finished when solved
  std::string take;  // list: items removed when solved
  std::string give;  // list: items given when solved
  int next = 0;  // not read

  static const JsonFieldList<MiniGameData>& JsonFields() {
    using F = JsonField<MiniGameData>;
    static const JsonFieldList<MiniGameData> fields{
        F::Int("index", &MiniGameData::index),
        F::Text("desc", &MiniGameData::desc),
        F::Int("skip", &MiniGameData::skip),
        F::Int("reset", &MiniGameData::reset),
        F::Int("autoReset", &MiniGameData::autoReset),
        F::Int("autoQuit", &MiniGameData::autoQuit),
        F::Int("detail", &MiniGameData::detail),
        F::Text("startTask", &MiniGameData::startTask),
        F::Text("needTask", &MiniGameData::needTask),
        F::Int("dialog", &MiniGameData::dialog),
        F::Int("start", &MiniGameData::start),
        F::Text("finishTask", &MiniGameData::finishTask),
        F::Text("finishTip", &MiniGameData::finishTip),
        F::Text("take", &MiniGameData::take),
        F::Text("give", &MiniGameData::give),
        F::Int("next", &MiniGameData::next),
    };
    return fields;
  }
};
