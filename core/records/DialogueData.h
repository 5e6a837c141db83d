#pragma once
// Row of a dialogue line ("dialog").
#include <string>

#include "core/tables/JsonRows.h"

struct DialogueData : IJsonData {
  int next = 0;  // not read
  IntList branch;  // not read
  int oneTime = 0;  // not read
  int name = 0;  // text id of the speaker; 0 no name
  int namePos = 0;  // side of the name label: 0 left, 1 right
  int img = 0;  // portrait picture number
  int pos = 0;  // portrait side: 0 left, 1 right, else centred
  int content = 0;  // text id of the line
  int dubbing = 0;  // voice clip id
  int func = 0;  // not read

  // "Sprites/portrait/" and the portrait number.
  std::string IconPath() const { return "Sprites/portrait/" + std::to_string(img); }

  static const JsonFieldList<DialogueData>& JsonFields() {
    using F = JsonField<DialogueData>;
    static const JsonFieldList<DialogueData> fields{
        F::Int("index", &DialogueData::index),
        F::Int("next", &DialogueData::next),
        F::IntArray("branch", &DialogueData::branch),
        F::Int("oneTime", &DialogueData::oneTime),
        F::Int("name", &DialogueData::name),
        F::Int("namePos", &DialogueData::namePos),
        F::Int("img", &DialogueData::img),
        F::Int("pos", &DialogueData::pos),
        F::Int("content", &DialogueData::content),
        F::Int("dubbing", &DialogueData::dubbing),
        F::Int("func", &DialogueData::func),
    };
    return fields;
  }
};
