#pragma once
// Table of tasks (declared; the game never reads it): "Task", read on first use.
#include <string>

#include "core/records/TaskData.h"
#include "core/tables/JsonTable.h"

class TaskTable : public JsonTable<TaskData> {
 public:
  std::string TableName() const override { return "Task"; }
};
