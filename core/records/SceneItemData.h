#pragma once
// Row of a tappable or task-driven object of a scene ("SceneItem").
#include <string>

#include "core/tables/JsonRows.h"

struct SceneItemData : IJsonData {
  int scene = 0;  // scene whose panel holds the item
  std::string path;  // path of the object inside the panel
  int enable = 0;  // visibility mode: 0, 1, 3 always shown, 4 always hidden, else as placed
  int task1 = 0;  // task that fades the item in; -1 none
  float time1 = 0;  // seconds of that fade
  int task2 = 0;  // task that fades the item out; -1 none
  float time2 = 0;  // seconds of that fade
  int first = 0;  // non-zero: the first-time chain comes before the interaction rows
  int firstFunc = 0;  // chain run once, the first time; 0 none
  int otherFunc = 0;  // fallback chain; 0 none

  static const JsonFieldList<SceneItemData>& JsonFields() {
    using F = JsonField<SceneItemData>;
    static const JsonFieldList<SceneItemData> fields{
        F::Int("index", &SceneItemData::index),
        F::Int("scene", &SceneItemData::scene),
        F::Text("path", &SceneItemData::path),
        F::Int("enable", &SceneItemData::enable),
        F::Int("task1", &SceneItemData::task1),
        F::Float("time1", &SceneItemData::time1),
        F::Int("task2", &SceneItemData::task2),
        F::Float("time2", &SceneItemData::time2),
        F::Int("first", &SceneItemData::first),
        F::Int("firstFunc", &SceneItemData::firstFunc),
        F::Int("otherFunc", &SceneItemData::otherFunc),
    };
    return fields;
  }
};
