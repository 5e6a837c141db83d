#pragma once
// Table of hints: "Tip", read on first use. The hints of a chapter form a chain through `next`
// (-1 ends it), starting at the chapter's `firstTip`.
//
//   int tip = JsonManager::Instance()->tipTable()->findFirstTipsIndex();   // for the current save
//
// A hint counts as finished when the save says so (finished or pending). A chain that loops back on
// itself (malformed content) is walked at most once per row of the table, then the walk stops with
// an error line.
#include <functional>
#include <string>

#include "core/records/TipData.h"
#include "core/tables/JsonTable.h"

class TipTable : public JsonTable<TipData> {
 public:
  std::string TableName() const override { return "Tip"; }

  // The first unfinished hint of the current save's chapter, or the chain's last hint when all are
  // finished.
  int findFirstTipsIndex();
  // The first unfinished hint after `index`, or -1 when the chain ends first.
  int FindNextTipsIndex(int index);

  // The same walks from an explicit first hint and finished test.
  int findFirstTipsIndex(int firstTip, const std::function<bool(int)>& isFinished);
  int FindNextTipsIndex(int index, const std::function<bool(int)>& isFinished);
};
