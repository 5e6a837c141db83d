#pragma once
// Row of what tapping a scene item does ("SI-Interact").
#include <string>

#include "core/tables/JsonRows.h"

struct InteractionData : IJsonData {
  int sceneItem = 0;  // the scene item the row belongs to
  std::string needTask;  // list: tasks that must all be finished
  int needItem = 0;  // held item needed; 0 none
  int function = 0;  // command chain to run; 0 none
  std::string finishTask;  // list: tasks finished when the chain ends
  std::string finishPrompt;  // list: hints finished when the chain ends

  static const JsonFieldList<InteractionData>& JsonFields() {
    using F = JsonField<InteractionData>;
    static const JsonFieldList<InteractionData> fields{
        F::Int("index", &InteractionData::index),
        F::Int("sceneItem", &InteractionData::sceneItem),
        F::Text("needTask", &InteractionData::needTask),
        F::Int("needItem", &InteractionData::needItem),
        F::Int("function", &InteractionData::function),
        F::Text("finishTask", &InteractionData::finishTask),
        F::Text("finishPrompt", &InteractionData::finishPrompt),
    };
    return fields;
  }
};
