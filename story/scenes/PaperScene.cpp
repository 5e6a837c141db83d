/*
 * Looks up the scene's first sheet once, then ties the check button and its CheckPaper event to
 * the time the sheet is on view. Init sets the button, start and OnShow listen, and onDisable and
 * OnHide undo both.
 */
#include "story/scenes/PaperScene.h"

#include "core/tables/JsonManager.h"
#include "story/scenes/NearSceneParts.h"

void PaperScene::awake() { NearScene::awake(); }

void PaperScene::Init(int id) {
  // Set before the lookup, so a scene without rows is searched just once, however often Init runs.
  if (!rowsRead_) {
    rowsRead_ = true;
    PaperTable* table = JsonManager::Instance()->paperTable();
    auto it = table->scenePaperDic.find(id);
    if (it != table->scenePaperDic.end() && !it->second.empty()) paperData = table->GetData(it->second.front());
  }
  // Without a sheet there is nothing to show: no check button and no scene items.
  if (!paperData) return;
  EventCenter::Emit(CustomType::Refresh_CheckButton, paperData->languageId != 0);
  NearScene::Init(id);
}

void PaperScene::Subscribe() {
  // start and OnShow may both run for one opening; the flag keeps the listener single.
  if (subscribed_) return;
  EventCenter::AddEventListener(CustomType::CheckPaper, this, &PaperScene::CheckPaper);
  subscribed_ = true;
}

void PaperScene::Unsubscribe() {
  if (!subscribed_) return;
  EventCenter::RemoveEventListener(CustomType::CheckPaper, this, &PaperScene::CheckPaper);
  subscribed_ = false;
}

void PaperScene::start() { Subscribe(); }

void PaperScene::OnShow() { Subscribe(); }

void PaperScene::onDisable() {
  EventCenter::Emit(CustomType::Refresh_CheckButton, false);
  Unsubscribe();
}

// A hidden panel stays active, so hiding cannot leave this clean-up to onDisable.
void PaperScene::OnHide() {
  EventCenter::Emit(CustomType::Refresh_CheckButton, false);
  Unsubscribe();
}

void PaperScene::CheckPaper() {
  if (!paperData || !nearscene::IsOnTop(sceneId)) return;
  nearscene::OpenRules(paperData->languageId);
}
