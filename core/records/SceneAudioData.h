#pragma once
// Row of conditional music of a scene ("Sc-Audio").
#include <string>

#include "core/tables/JsonRows.h"

struct SceneAudioData : IJsonData {
  int scene = 0;  // the scene
  std::string taskTrue;  // list: tasks that must all be finished; "0" no condition
  std::string taskFalse;  // list: tasks none of which may be finished; "" no condition
  std::string audio;  // music played when the row applies

  static const JsonFieldList<SceneAudioData>& JsonFields() {
    using F = JsonField<SceneAudioData>;
    static const JsonFieldList<SceneAudioData> fields{
        F::Int("index", &SceneAudioData::index),
        F::Int("scene", &SceneAudioData::scene),
        F::Text("taskTrue", &SceneAudioData::taskTrue),
        F::Text("taskFalse", &SceneAudioData::taskFalse),
        F::Text("audio", &SceneAudioData::audio),
    };
    return fields;
  }
};
