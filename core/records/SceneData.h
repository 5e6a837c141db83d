#pragma once
// Row of a scene, near scene or puzzle panel ("Scene").
#include <string>

#include "core/records/SceneType.h"
#include "core/tables/JsonRows.h"

struct SceneData : IJsonData {
  std::string path;  // panel template (and path inside the parent panel)
  int type = 0;  // a SceneType value
  int parent = 0;  // 0 top level, else the scene whose panel contains this one
  std::string desc;  // not read
  std::string destory;  // "" nothing, else a task id: its finishing destroys this panel
  std::string audio;  // music when no "Sc-Audio" row applies
  std::string exit;  // not read
  std::string node;  // names of objects whose animators stay on when restored

  static const JsonFieldList<SceneData>& JsonFields() {
    using F = JsonField<SceneData>;
    static const JsonFieldList<SceneData> fields{
        F::Int("index", &SceneData::index),
        F::Text("path", &SceneData::path),
        F::Int("type", &SceneData::type),
        F::Int("parent", &SceneData::parent),
        F::Text("desc", &SceneData::desc),
        F::Text("destory", &SceneData::destory),
        F::Text("audio", &SceneData::audio),
        F::Text("exit", &SceneData::exit),
        F::Text("node", &SceneData::node),
    };
    return fields;
  }
};
