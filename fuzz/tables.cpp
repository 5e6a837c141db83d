// Content tables: the first byte picks one of the sixteen row types, the rest is the table text.
// A bad table must raise our own content error, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/ContentError.h"
#include "core/records/BookData.h"
#include "core/records/CardData.h"
#include "core/records/ChapterData.h"
#include "core/records/DialogueData.h"
#include "core/records/FunctionData.h"
#include "core/records/InteractionData.h"
#include "core/records/ItemData.h"
#include "core/records/LanguageData.h"
#include "core/records/MiniGameData.h"
#include "core/records/PaperData.h"
#include "core/records/ScInteractionData.h"
#include "core/records/SceneAudioData.h"
#include "core/records/SceneData.h"
#include "core/records/SceneItemData.h"
#include "core/records/TaskData.h"
#include "core/records/TipData.h"
#include "core/tables/JsonRows.h"

namespace {
// The rows are thrown away: the point is to run the JSON reader for T. ContentError is the one
// exception swallowed here, so anything else that is thrown leaves the entry point and libFuzzer
// reports it as a crash.
template <class T>
void readAs(std::string_view text) {
  try {
    auto rows = ReadJsonRows<T>(text, "FuzzTable");
    (void)rows;
  } catch (const ContentError&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without a selector byte there is nothing to pick, and size - 1 below would wrap to a huge
  // length.
  if (size == 0) return 0;
  // A one-byte input is valid and reads an empty table.
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The remainder maps any byte onto a case: 35 % 16 is 3, so that input reads SceneItemData.
  // Renumbering the cases changes which row type a stored input exercises.
  switch (data[0] % 16) {
    case 0: readAs<ChapterData>(text); break;
    case 1: readAs<FunctionData>(text); break;
    case 2: readAs<InteractionData>(text); break;
    case 3: readAs<SceneItemData>(text); break;
    case 4: readAs<TaskData>(text); break;
    case 5: readAs<SceneData>(text); break;
    case 6: readAs<LanguageData>(text); break;
    case 7: readAs<DialogueData>(text); break;
    case 8: readAs<ItemData>(text); break;
    case 9: readAs<TipData>(text); break;
    case 10: readAs<ScInteractionData>(text); break;
    case 11: readAs<MiniGameData>(text); break;
    case 12: readAs<SceneAudioData>(text); break;
    case 13: readAs<PaperData>(text); break;
    case 14: readAs<BookData>(text); break;
    case 15: readAs<CardData>(text); break;
  }
  return 0;
}
