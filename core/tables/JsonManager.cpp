/*
 * Builds a complete new set of tables off to the side, then swaps it in for the set in use,
 * keeping the old one alive.
 */
#include "core/tables/JsonManager.h"

void JsonManager::LoadJson() {
  // A local set, so an exception from any constructor below discards only the new tables and
  // leaves tables_ untouched.
  Tables fresh;
  fresh.chapterTable = std::make_shared<ChapterTable>();
  fresh.functionTable = std::make_shared<FunctionTable>();
  fresh.interactionTable = std::make_shared<InteractionTable>();
  fresh.sceneItemTable = std::make_shared<SceneItemTable>();
  fresh.taskTable = std::make_shared<TaskTable>();
  fresh.sceneTable = std::make_shared<SceneTable>();
  fresh.languageTable = std::make_shared<LanguageTable>();
  fresh.dialogueTable = std::make_shared<DialogueTable>();
  fresh.itemTable = std::make_shared<ItemTable>();
  fresh.tipTable = std::make_shared<TipTable>();
  fresh.scInteractionTable = std::make_shared<ScInteractionTable>();
  fresh.miniGameTable = std::make_shared<MiniGameTable>();
  fresh.sceneAudioTable = std::make_shared<SceneAudioTable>();
  fresh.paperTable = std::make_shared<PaperTable>();
  fresh.bookTable = std::make_shared<BookTable>();
  fresh.cardTable = std::make_shared<CardTable>();

  // Installed together only once every table was created.
  retire(tables_.chapterTable);
  // Retiring has to come before the assignment at the end, which drops the references held by
  // tables_. On the first load the slots are null and nothing is retired.
  retire(tables_.functionTable);
  retire(tables_.interactionTable);
  retire(tables_.sceneItemTable);
  retire(tables_.taskTable);
  retire(tables_.sceneTable);
  retire(tables_.languageTable);
  retire(tables_.dialogueTable);
  retire(tables_.itemTable);
  retire(tables_.tipTable);
  retire(tables_.scInteractionTable);
  retire(tables_.miniGameTable);
  retire(tables_.sceneAudioTable);
  retire(tables_.paperTable);
  retire(tables_.bookTable);
  retire(tables_.cardTable);
  // One move replaces all sixteen pointers.
  tables_ = std::move(fresh);
}
