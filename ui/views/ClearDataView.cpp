/*
 * Lets the erase through only when both loading flags allow it, and hands the work over by
 * emitting Clear_Data. A refusal runs as a coroutine instead, so clickBtn stays set until its line
 * has been taken down again.
 */
#include "ui/views/ClearDataView.h"

#include "core/EventCenter.h"
#include "core/Utils.h"
#include "resources/ResourcesManager.h"
#include "ui/UIManager.h"
#include "ui/views/ViewParts.h"

void ClearDataView::reflect(engine::Reflector& r) {
  ViewBase::reflect(r);
  r.field("btnClose", btnClose);
  r.field("btnClearData", btnClearData);
  r.field("forbidObj", forbidObj);
  r.method("OnBtnClearDataClicked", [this] { OnBtnClearDataClicked(); });
  r.method("OnBtnCloseClicked", [this] { OnBtnCloseClicked(); });
}

void ClearDataView::awake() {
  SetShown(forbidObj, false);
  if (engine::Button* b = btnClose.get()) b->onClick.addListener([this] { OnBtnCloseClicked(); });
  if (engine::Button* b = btnClearData.get()) b->onClick.addListener([this] { OnBtnClearDataClicked(); });
}

void ClearDataView::OnBtnClearDataClicked() {
  if (clickBtn) return;
  clickBtn = true;
  Utils::Log("clear data");
  ResourcesManager* resources = ResourcesManager::Instance();
  if (resources->_setAllRes && !resources->_isBackendDownload) {
    EventCenter::Emit(CustomType::Clear_Data);
    Hide();
    UIManager::OpenNormalPanel("NoticeView", UILayer::UITip);
    clickBtn = false;
    return;
  }
  // Reached only when one flag forbids the erase: with _setAllRes true the running download is the
  // cause, with it false the unfinished loading is. clickBtn is left set here and HideTextObj
  // releases it.
  startRoutine(HideTextObj(LanguageText(resources->_setAllRes ? kDownloadingTextId : kLoadingTextId)));
}

engine::Routine ClearDataView::HideTextObj(std::string tex) {
  if (engine::Text* label = LabelOf(forbidObj.get())) {
    label->color.a = 1;
    label->text = tex;
  }
  SetShown(forbidObj, true);
  co_await engine::wait::seconds(kRefusalSeconds);
  SetShown(forbidObj, false);
  clickBtn = false;
}

// Clears clickBtn before hiding, so a confirmation pressed after reopening is not ignored.
void ClearDataView::OnBtnCloseClicked() {
  clickBtn = false;
  Hide();
}
