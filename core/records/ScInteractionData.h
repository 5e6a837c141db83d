#pragma once
// Row of a chain run when a scene shows ("Sc-Interact").
#include <string>

#include "core/tables/JsonRows.h"

struct ScInteractionData : IJsonData {
  int scene = 0;  // the scene
  std::string needTaskT;  // list: tasks that must all be finished; "0" no condition
  std::string needTaskF;  // list: tasks none of which may be finished; "" no condition
  int function = 0;  // chain to run
  std::string finishTask;  // list: tasks handed with the chain
  std::string finishPrompt;  // list: hints handed with the chain

  static const JsonFieldList<ScInteractionData>& JsonFields() {
    using F = JsonField<ScInteractionData>;
    static const JsonFieldList<ScInteractionData> fields{
        F::Int("index", &ScInteractionData::index),
        F::Int("scene", &ScInteractionData::scene),
        F::Text("needTaskT", &ScInteractionData::needTaskT),
        F::Text("needTaskF", &ScInteractionData::needTaskF),
        F::Int("function", &ScInteractionData::function),
        F::Text("finishTask", &ScInteractionData::finishTask),
        F::Text("finishPrompt", &ScInteractionData::finishPrompt),
    };
    return fields;
  }
};
