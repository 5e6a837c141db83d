/*
 * Runs a leafable book whose rows, page objects and page buttons sit in three parallel lists, all
 * indexed by curPage. Init builds the lists once on waking and connects the arrows. An arrow tap
 * locks further taps through bTurnPage, then a short tween sequence swaps the pages and releases
 * the lock. Refresh and Disable frame the time on screen: they add and remove the CheckPaper
 * listener and update the check button.
 */
#include "story/scenes/BookScene.h"

#include <algorithm>

#include "core/Extension.h"
#include "core/SaveManager.h"
#include "core/tables/JsonManager.h"
#include "engine/ui/widgets.h"
#include "story/scenes/NearSceneParts.h"
#include "story/scenes/WeakCall.h"

namespace {
constexpr float kTurnSeconds = 0.1f;
const char* const kTurnSound = "Turn_page2";
}  // namespace

void BookScene::reflect(engine::Reflector& r) {
  NearScene::reflect(r);
  r.field("bookType", bookType);
  r.method("OnBtnNextClicked", [this] { OnBtnNextClicked(); });
  r.method("OnBtnPrevClicked", [this] { OnBtnPrevClicked(); });
}

void BookScene::awake() {
  NearScene::awake();
  Init();
}

void BookScene::Init() {
  curPage = 0;
  bookDatas.clear();
  for (const BookData& row : JsonManager::Instance()->bookTable()->Datas()) {
    if (row.book == static_cast<int>(bookType)) bookDatas.push_back(row);
  }
  // Stable, so rows with equal page numbers keep their table order.
  std::stable_sort(bookDatas.begin(), bookDatas.end(), [](const BookData& a, const BookData& b) { return a.page < b.page; });
  pages.clear();
  interactGameobject.clear();
  for (size_t i = 0; i < bookDatas.size(); ++i) {
    // The child name uses the position after sorting, not the row's page value: rows with pages 3,
    // 5 and 8 belong to img_page_0, img_page_1 and img_page_2.
    engine::GameObject* page = nearscene::FindPart(gameObject(), "img_page_" + std::to_string(i));
    engine::GameObject* button = page ? page->findChild("btn_page_" + std::to_string(i)) : nullptr;
    // Missing objects still add an empty handle, which keeps the indexes equal to those of
    // bookDatas.
    pages.push_back(page ? page->handle() : engine::Handle<engine::GameObject>());
    interactGameobject.push_back(button ? button->handle() : engine::Handle<engine::GameObject>());
  }
  // Only the first page is switched on; the others keep the state they already have.
  if (!pages.empty()) ShowPage(0, true);
  if (engine::GameObject* effect = nearscene::FindPart(gameObject(), "img_page_turn")) turnEffect = effect->handle();
  if (engine::GameObject* next = nearscene::FindPart(gameObject(), "btn_next")) {
    if (auto* b = next->getComponent<engine::Button>()) {
      btnNext = b->handleAs<engine::Button>();
      // Every run of Init adds another listener, so it belongs in awake and not on a path that
      // repeats.
      b->onClick.addListener(WeakCall(this, &BookScene::OnBtnNextClicked));
    }
  }
  if (engine::GameObject* prev = nearscene::FindPart(gameObject(), "btn_prev")) {
    if (auto* b = prev->getComponent<engine::Button>()) {
      btnPrev = b->handleAs<engine::Button>();
      b->onClick.addListener(WeakCall(this, &BookScene::OnBtnPrevClicked));
    }
  }
}

void BookScene::ShowPage(int page, bool active) {
  if (page < 0 || page >= static_cast<int>(pages.size())) return;
  if (engine::GameObject* p = pages[page].get()) p->setActive(active);
  if (engine::GameObject* b = interactGameobject[page].get()) b->setActive(active);
}

void BookScene::Subscribe() {
  // start and OnShow both lead here through Refresh, and the flag keeps that from subscribing
  // twice.
  if (subscribed_) return;
  EventCenter::AddEventListener(CustomType::CheckPaper, this, &BookScene::CheckPaper);
  subscribed_ = true;
}

void BookScene::Unsubscribe() {
  if (!subscribed_) return;
  EventCenter::RemoveEventListener(CustomType::CheckPaper, this, &BookScene::CheckPaper);
  subscribed_ = false;
}

void BookScene::Grant(const BookData& row) {
  GameData& save = SaveManager::currentData;
  IntList tasks = Extension::ParseString2ListInt(row.finishTask);
  // One unfinished task is enough to send the whole list, including those already done. A page
  // with nothing left to finish raises no event and no save request.
  if (!save.IsTasksAllFinished(tasks)) {
    EventCenter::Emit(CustomType::Finish_Tasks, tasks);
    EventCenter::Emit(CustomType::Save_Data, true, false);
  }
  IntList tips = Extension::ParseString2ListInt(row.finishTip);
  if (!save.IsTipsAllFinished(tips)) {
    EventCenter::Emit(CustomType::Finish_Tips, tips);
    EventCenter::Emit(CustomType::Save_Data, true, false);
  }
}

void BookScene::Refresh() {
  Subscribe();
  // An empty book leaves here, still subscribed but with no row to read.
  if (curPage < 0 || curPage >= static_cast<int>(bookDatas.size())) return;
  const BookData& row = bookDatas[curPage];
  EventCenter::Emit(CustomType::Refresh_CheckButton, row.languageId != 0);
  GameData& save = SaveManager::currentData;
  IntList tasks = Extension::ParseString2ListInt(row.finishTask);
  // Finishes the same lists as Grant, but without requesting a save.
  if (!save.IsTasksAllFinished(tasks)) EventCenter::Emit(CustomType::Finish_Tasks, tasks);
  IntList tips = Extension::ParseString2ListInt(row.finishTip);
  if (!save.IsTipsAllFinished(tips)) EventCenter::Emit(CustomType::Finish_Tips, tips);
}

void BookScene::Disable() {
  Unsubscribe();
  EventCenter::Emit(CustomType::Refresh_CheckButton, false);
}

void BookScene::start() { Refresh(); }

void BookScene::onDisable() { Disable(); }

void BookScene::OnShow() {
  // Unlocks the arrows in case an earlier turn never reached its last callback.
  bTurnPage = false;
  Refresh();
}

void BookScene::OnHide() { Disable(); }

void BookScene::OnBtnNextClicked() {
  if (bTurnPage) return;
  // An empty book gives last = -1, so the check below succeeds and curPage is set to max(-1, 0) =
  // 0.
  const int last = static_cast<int>(bookDatas.size()) - 1;
  if (curPage >= last) {
    curPage = std::max(last, 0);
    return;
  }
  // Copied before the callbacks move curPage, since Grant needs the target page's row at the end.
  const BookData row = bookDatas[curPage + 1];
  // Checked before the lock and the sound, so a refused turn has no effect at all.
  if (!SaveManager::currentData.IsTasksAllFinished(Extension::ParseString2ListInt(row.needTask))) return;
  bTurnPage = true;
  EventCenter::Emit(CustomType::Play_EffectSound, std::string(kTurnSound));
  EventCenter::Emit(CustomType::Refresh_CheckButton, row.languageId != 0);
  sq = engine::tween::sequence();
  // Going forward, the pages swap at once and the effect plays over the new page. link(this) ties
  // the sequence to the component its callbacks capture.
  sq.insertCallback(0,
                    [this] {
                      ShowPage(curPage, false);
                      ++curPage;
                      ShowPage(curPage, true);
                      if (engine::GameObject* effect = turnEffect.get()) effect->setActive(true);
                    })
      .insertCallback(kTurnSeconds,
                      [this] {
                        if (engine::GameObject* effect = turnEffect.get()) effect->setActive(false);
                        bTurnPage = false;
                      })
      .link(this);
  // Called as part of the tap, without waiting for the 0.1 s turn to end.
  Grant(row);
}

// Going back checks no needTask and grants nothing.
void BookScene::OnBtnPrevClicked() {
  if (bTurnPage) return;
  if (curPage <= 0) {
    curPage = 0;
    return;
  }
  bTurnPage = true;
  EventCenter::Emit(CustomType::Play_EffectSound, std::string(kTurnSound));
  // curPage still names the page being left, hence the - 1.
  EventCenter::Emit(CustomType::Refresh_CheckButton, bookDatas[curPage - 1].languageId != 0);
  sq = engine::tween::sequence();
  sq.insertCallback(0,
                    [this] {
                      if (engine::GameObject* effect = turnEffect.get()) effect->setActive(true);
                    })
      .insertCallback(kTurnSeconds,
                      [this] {
                        if (engine::GameObject* effect = turnEffect.get()) effect->setActive(false);
                        // Going back, the swap waits until the effect has ended, the reverse of
                        // the forward order. From page 3, page 3 stays visible for 0.1 s, then
                        // page 2 appears and the arrows unlock.
                        ShowPage(curPage, false);
                        --curPage;
                        ShowPage(curPage, true);
                        bTurnPage = false;
                      })
      .link(this);
}

void BookScene::CheckPaper() {
  if (!nearscene::IsOnTop(sceneId)) return;
  if (curPage < 0 || curPage >= static_cast<int>(bookDatas.size())) return;
  nearscene::OpenRules(bookDatas[curPage].languageId);
}
