/*
 * Gives the program one place to fetch its content tables from, and owns them through shared
 * pointers while handing out plain ones. Reads go through an accessor that checks its slot with
 * require, so an empty slot raises an error instead of yielding null. Writes come either from
 * LoadJson, which replaces the whole set, or from a setter, which replaces one table. Both pass
 * the old table to retire before its slot is overwritten, and that order is what keeps earlier
 * pointers valid.
 */
#pragma once
// Holder of the sixteen content tables for the rest of the process.
//
//   JsonManager::Instance()->LoadJson();                                   // at launch
//   const ChapterData& c = JsonManager::Instance()->chapterTable()->GetData(1);
//   std::string text = JsonManager::Instance()->languageTable()->GetData(id).cn;
//
// LoadJson creates the tables in the order below; four of them ("Scene", "Sc-Interact", "Sc-Audio",
// "paper") read their texts while being created, the others on first use. When creating fails the
// error rises and the tables held before stay as they were. A later LoadJson (a content update)
// installs fresh tables; the replaced ones are kept alive, so rows and tables that callers still hold
// never dangle. Reading a table before LoadJson throws ContentError.
#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/tables/ChapterTable.h"
#include "core/tables/FunctionTable.h"
#include "core/tables/InteractionTable.h"
#include "core/tables/SceneItemTable.h"
#include "core/tables/TaskTable.h"
#include "core/tables/SceneTable.h"
#include "core/tables/LanguageTable.h"
#include "core/tables/DialogueTable.h"
#include "core/tables/ItemTable.h"
#include "core/tables/TipTable.h"
#include "core/tables/ScInteractionTable.h"
#include "core/tables/MiniGameTable.h"
#include "core/tables/SceneAudioTable.h"
#include "core/tables/PaperTable.h"
#include "core/tables/BookTable.h"
#include "core/tables/CardTable.h"

class JsonManager : public Singleton<JsonManager> {
 public:
  // Can be called again at any time after launch, but code that kept a table pointer from before
  // goes on reading the old rows until it asks the accessor again.
  void LoadJson();

  // The accessors lend a pointer that the caller must not delete. The check is made on each call
  // and covers that one slot only, so a table installed by its setter can be read even when the
  // others are still empty.
  ChapterTable* chapterTable() const { return require(tables_.chapterTable.get(), "chapterTable"); }
  FunctionTable* functionTable() const { return require(tables_.functionTable.get(), "functionTable"); }
  InteractionTable* interactionTable() const { return require(tables_.interactionTable.get(), "interactionTable"); }
  SceneItemTable* sceneItemTable() const { return require(tables_.sceneItemTable.get(), "sceneItemTable"); }
  TaskTable* taskTable() const { return require(tables_.taskTable.get(), "taskTable"); }
  SceneTable* sceneTable() const { return require(tables_.sceneTable.get(), "sceneTable"); }
  LanguageTable* languageTable() const { return require(tables_.languageTable.get(), "languageTable"); }
  DialogueTable* dialogueTable() const { return require(tables_.dialogueTable.get(), "dialogueTable"); }
  ItemTable* itemTable() const { return require(tables_.itemTable.get(), "itemTable"); }
  TipTable* tipTable() const { return require(tables_.tipTable.get(), "tipTable"); }
  ScInteractionTable* scInteractionTable() const { return require(tables_.scInteractionTable.get(), "scInteractionTable"); }
  MiniGameTable* miniGameTable() const { return require(tables_.miniGameTable.get(), "miniGameTable"); }
  SceneAudioTable* sceneAudioTable() const { return require(tables_.sceneAudioTable.get(), "sceneAudioTable"); }
  PaperTable* paperTable() const { return require(tables_.paperTable.get(), "paperTable"); }
  BookTable* bookTable() const { return require(tables_.bookTable.get(), "bookTable"); }
  CardTable* cardTable() const { return require(tables_.cardTable.get(), "cardTable"); }

  // Each setter swaps a single table and shares ownership with the caller. The old table is
  // retired first, because the assignment would otherwise release what may be its last reference.
  // Passing null empties the slot, and its accessor then throws. This slot is also the one
  // IsLoaded looks at, so a null here turns that answer to false.
  void setChapterTable(std::shared_ptr<ChapterTable> table) { retire(tables_.chapterTable); tables_.chapterTable = std::move(table); }
  void setFunctionTable(std::shared_ptr<FunctionTable> table) { retire(tables_.functionTable); tables_.functionTable = std::move(table); }
  void setInteractionTable(std::shared_ptr<InteractionTable> table) { retire(tables_.interactionTable); tables_.interactionTable = std::move(table); }
  void setSceneItemTable(std::shared_ptr<SceneItemTable> table) { retire(tables_.sceneItemTable); tables_.sceneItemTable = std::move(table); }
  void setTaskTable(std::shared_ptr<TaskTable> table) { retire(tables_.taskTable); tables_.taskTable = std::move(table); }
  void setSceneTable(std::shared_ptr<SceneTable> table) { retire(tables_.sceneTable); tables_.sceneTable = std::move(table); }
  void setLanguageTable(std::shared_ptr<LanguageTable> table) { retire(tables_.languageTable); tables_.languageTable = std::move(table); }
  void setDialogueTable(std::shared_ptr<DialogueTable> table) { retire(tables_.dialogueTable); tables_.dialogueTable = std::move(table); }
  void setItemTable(std::shared_ptr<ItemTable> table) { retire(tables_.itemTable); tables_.itemTable = std::move(table); }
  void setTipTable(std::shared_ptr<TipTable> table) { retire(tables_.tipTable); tables_.tipTable = std::move(table); }
  void setScInteractionTable(std::shared_ptr<ScInteractionTable> table) { retire(tables_.scInteractionTable); tables_.scInteractionTable = std::move(table); }
  void setMiniGameTable(std::shared_ptr<MiniGameTable> table) { retire(tables_.miniGameTable); tables_.miniGameTable = std::move(table); }
  void setSceneAudioTable(std::shared_ptr<SceneAudioTable> table) { retire(tables_.sceneAudioTable); tables_.sceneAudioTable = std::move(table); }
  void setPaperTable(std::shared_ptr<PaperTable> table) { retire(tables_.paperTable); tables_.paperTable = std::move(table); }
  void setBookTable(std::shared_ptr<BookTable> table) { retire(tables_.bookTable); tables_.bookTable = std::move(table); }
  void setCardTable(std::shared_ptr<CardTable> table) { retire(tables_.cardTable); tables_.cardTable = std::move(table); }

  // Whether LoadJson has installed the tables.
  bool IsLoaded() const { return tables_.chapterTable != nullptr; }

 private:
  // Grouping the slots lets LoadJson fill a separate set and install it with one move. A new table
  // needs a field here, an accessor, a setter, and both a creation line and a retire line in
  // LoadJson; without the retire line a reload could free a table still in use.
  struct Tables {
    std::shared_ptr<ChapterTable> chapterTable;
    std::shared_ptr<FunctionTable> functionTable;
    std::shared_ptr<InteractionTable> interactionTable;
    std::shared_ptr<SceneItemTable> sceneItemTable;
    std::shared_ptr<TaskTable> taskTable;
    std::shared_ptr<SceneTable> sceneTable;
    std::shared_ptr<LanguageTable> languageTable;
    std::shared_ptr<DialogueTable> dialogueTable;
    std::shared_ptr<ItemTable> itemTable;
    std::shared_ptr<TipTable> tipTable;
    std::shared_ptr<ScInteractionTable> scInteractionTable;
    std::shared_ptr<MiniGameTable> miniGameTable;
    std::shared_ptr<SceneAudioTable> sceneAudioTable;
    std::shared_ptr<PaperTable> paperTable;
    std::shared_ptr<BookTable> bookTable;
    std::shared_ptr<CardTable> cardTable;
  };

  // Turns an empty slot into an error that names the accessor, for example "JsonManager: bookTable
  // is read before LoadJson".
  template <class T>
  static T* require(T* table, const char* name) {
    if (!table) throw ContentError(std::string("JsonManager: ") + name + " is read before LoadJson");
    return table;
  }
  // Adds a second reference and leaves the slot as it was, so the caller must overwrite it
  // afterwards. A shared_ptr<void> still remembers how to destroy the real table type, which lets
  // one list hold all kinds. Nothing is taken out of the list again: a second full load adds
  // sixteen entries, and their memory stays in use as long as the manager lives.
  template <class T>
  void retire(std::shared_ptr<T>& table) {
    if (table) retired_.push_back(table);
  }

  Tables tables_;
  // Tables replaced by a later load, kept for whoever still holds their rows.
  std::vector<std::shared_ptr<void>> retired_;
};
