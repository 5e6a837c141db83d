/*
 * Walks the hint chain along `next` until a hint is unfinished or the chain ends. The overloads
 * without a predicate take the finished test from the current save.
 */
#include "core/tables/TipTable.h"

#include "core/SaveManager.h"
#include "core/Utils.h"
#include "core/tables/JsonManager.h"

int TipTable::findFirstTipsIndex(int firstTip, const std::function<bool(int)>& isFinished) {
  const size_t limit = Datas().size();
  int current = firstTip;
  for (size_t steps = 0;; ++steps) {
    if (!isFinished(current)) return current;
    const int next = GetData(current).next;
    if (next == -1) return current;
    // With 3 rows looping and all finished, two moves are made and the third hint is returned. A
    // sound chain of 3 has already returned at its -1.
    if (steps + 1 >= limit) {
      Utils::LogError("Tip表提示链成环：从" + std::to_string(firstTip) + "出发的提示链没有结尾");
      return current;
    }
    current = next;
  }
}

// Moves before testing, so `index` itself is skipped on the first step; a loop gives -1, as the
// end of a chain does.
int TipTable::FindNextTipsIndex(int index, const std::function<bool(int)>& isFinished) {
  const size_t limit = Datas().size();
  int current = index;
  for (size_t steps = 0;; ++steps) {
    if (steps >= limit) {
      Utils::LogError("Tip表提示链成环：" + std::to_string(index) + "之后的提示链没有结尾");
      return -1;
    }
    current = GetData(current).next;
    if (current == -1) return -1;
    if (!isFinished(current)) return current;
  }
}

namespace {
bool tipFinishedInSave(int id) { return SaveManager::currentData.IsTipsFinish(id); }
}  // namespace

int TipTable::findFirstTipsIndex() {
  const int chapter = SaveManager::currentData.GetChapterId();
  const int firstTip = JsonManager::Instance()->chapterTable()->GetData(chapter).firstTip;
  return findFirstTipsIndex(firstTip, tipFinishedInSave);
}

int TipTable::FindNextTipsIndex(int index) { return FindNextTipsIndex(index, tipFinishedInSave); }
