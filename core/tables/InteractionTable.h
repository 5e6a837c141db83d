#pragma once
// Table of scene-item interactions: "SI-Interact", read on first use.
#include <string>

#include "core/records/InteractionData.h"
#include "core/tables/JsonTable.h"

class InteractionTable : public JsonTable<InteractionData> {
 public:
  std::string TableName() const override { return "SI-Interact"; }
};
