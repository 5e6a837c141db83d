/*
 * Shows the end of a chapter and takes the player on to the next chapter or back to LoginView.
 * awake subscribes to the chapter-end events and draws the saved chapter's row; later events
 * report the end animation, start or cancel the pack download and move the progress bar. A click
 * runs through ToNextChapter, GoToNextChapter and OnNextCallBack, which check the pack, the
 * advertisement and the save in turn. awaitingPack_ marks a download whose outcome is still open,
 * and left_ marks a panel that has begun to close, after which clicks and late answers do nothing.
 */
#include "ui/views/ChapterEnd.h"

#include "engine/anim/animation.h"
#include "core/EventCenter.h"
#include "core/Extension.h"
#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "core/tables/JsonManager.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "publisher/OshsdkUtil.h"
#include "resources/ResourcesManager.h"
#include "story/AvgManager.h"
#include "ui/UIManager.h"
#include "ui/views/LoadTipsViewType.h"
#include "ui/views/ViewParts.h"

namespace {

// The text of a language row whose number is written as text in a chapter row.
std::string chapterText(const std::string& cell) {
  // A cell that is not a number costs only this piece of text: the error is logged and the panel
  // still opens.
  try {
    return LanguageText(Extension::ParseInt(cell));
  } catch (const ContentError& e) {
    Utils::LogError(std::string("chapter text: ") + e.what());
    return {};
  }
}

}  // namespace

void ChapterEnd::reflect(engine::Reflector& r) {
  ViewBase::reflect(r);
  r.field("btn_nextChap", btn_nextChap);
  r.field("tex_next", tex_next);
  r.field("tex_finish", tex_finish);
  r.field("tex_ending", tex_ending);
  r.field("tex_top", tex_top);
  r.field("loadingSlider", loadingSlider);
  r.field("tex_progress", tex_progress);
  r.method("ToNextChapter", [this] { ToNextChapter(); });
}

// Looked up afresh on each call, so the result follows the save: once chapterId moves on, this is
// another row.
const ChapterData& ChapterEnd::savedChapter() {
  return JsonManager::Instance()->chapterTable()->GetData(SaveManager::currentData.chapterId);
}

void ChapterEnd::subscribe(bool on) {
  // Makes repeated calls harmless: leave() unsubscribes and onDestroy does so again later.
  if (on == listening_) return;
  listening_ = on;
  if (on) {
    EventCenter::AddEventListener(CustomType::ChapterEndDownloadCancel, this, &ChapterEnd::ChapterEndDownloadCancel);
    EventCenter::AddEventListener(CustomType::ChapterEndDownloadStart, this, &ChapterEnd::ChapterEndDownloadStart);
    EventCenter::AddEventListener(CustomType::ShowLoadingSlider, this, &ChapterEnd::HandleLoadingSlider);
    EventCenter::AddEventListener(CustomType::HideLoadingSlider, this, &ChapterEnd::HideLoadingSlider);
    EventCenter::AddEventListener(CustomType::ShowChapterEndBtn, this, &ChapterEnd::ShowChapterEndAniFinish);
  } else {
    EventCenter::RemoveListenersOf(this);
  }
}

void ChapterEnd::awake() {
  subscribe(true);
  if (engine::Button* b = btn_nextChap.get()) b->onClick.addListener([this] { ToNextChapter(); });
  ShowEnd();
}

void ChapterEnd::onEnable() { EventCenter::Emit(CustomType::Stop_AllSound); }

// Covers a panel destroyed from outside, without leave().
void ChapterEnd::onDestroy() { subscribe(false); }

// ---------------------------------------------------------------- drawing

std::string ChapterEnd::VerticalTitle(const std::string& name, const std::string& title) {
  // Puts one character on each line with an empty line between the two parts: name "AB" and title
  // "C" become the lines A, B, empty, C. Splitting by code points keeps a multi-byte Chinese
  // character whole.
  std::string out;
  for (const std::string& c : SplitCodePoints(name)) out += c + "\n";
  out += "\n";
  for (const std::string& c : SplitCodePoints(title)) out += c + "\n";
  return out;
}

void ChapterEnd::ShowEnd() {
  const ChapterData& row = savedChapter();
  // Exactly one of the three texts is shown: -1 selects the ending, 0 the finish, and any other
  // value the next chapter.
  SetShown(tex_ending, row.next == -1);
  SetShown(tex_finish, row.next == 0);
  SetShown(tex_next, row.next != -1 && row.next != 0);
  if (engine::Text* top = tex_top.get()) top->text = VerticalTitle(chapterText(row.name), chapterText(row.title));
  SetShown(tex_progress, false);
}

// Changes only the look of the button. Clicks still arrive while it waits, and ToNextChapter
// decides what they do.
void ChapterEnd::setButtonWaiting(bool waiting) {
  engine::Button* button = btn_nextChap.get();
  if (!button) return;
  engine::Image* image = button->image();
  if (!image) image = button->gameObject()->getComponent<engine::Image>();
  if (image) image->color = waiting ? kWaitingColor : kReadyColor;
  if (auto* animation = button->gameObject()->getComponent<engine::Animation>()) {
    if (waiting)
      animation->stop();
    else
      animation->play();
  }
}

// ---------------------------------------------------------------- the next chapter's pack

void ChapterEnd::offerDownload(int size) {
  // Only prepares the panel and asks the player; the download itself begins when
  // ChapterEndDownloadStart arrives.
  SetShown(loadingSlider, true);
  SetShown(tex_next, false);
  setButtonWaiting(true);
  UIManager::OpenNormalPanel("loadingTipsView", UILayer::UIGuide, {LoadTipsViewType::ChapterEndUpdate, size});
  OshsdkUtil::Instance()->UploadEventWithDict(OshSDKEventID::ndo_show_chapterDownload, {{"scene", "chapterEnd"}});
}

void ChapterEnd::ShowChapterEndAniFinish() {
  // Set before the pack is checked, so the button responds from now on even when a pack is missing
  // and the player declines it.
  chapterEndAniFinish = true;
  const int missing = ResourcesManager::Instance()->CheckIsDownloadChapter();
  if (missing <= 0) return;
  offerDownload(missing);
}

void ChapterEnd::ChapterEndDownloadStart() {
  if (left_) return;
  // A retry replaces the wait of the attempt before it.
  if (download_.running()) download_.stop();
  download_ = startRoutine(DownloadNextChapter(savedChapter()));
}

// Takes the row by value: it is read after the coroutine may have been suspended, when a reference
// could have outlived its source.
engine::Routine ChapterEnd::DownloadNextChapter(ChapterData row) {
  ResourcesManager* resources = ResourcesManager::Instance();
  if (resources->CheckNetworkAccessibility() < 0) {
    UIManager::OpenNormalPanel("loadingTipsView", UILayer::UIGuide, {LoadTipsViewType::NetworkErrorInChapterEnd, 0});
    resources->loadRemoteABStep = LoadRemoteABStep::NetworkError;
    co_return;
  }
  // Must be set before the download starts. HideLoadingSlider may clear it during that call, and
  // setting it afterwards would reopen a wait that is already settled.
  awaitingPack_ = true;
  // The download may end (85) before this call returns.
  resources->DoChapterDownload(DownloadABScene::GameEnd);
  // The download either marks the pack or stops without it (a network error stops every routine of
  // the resource layer; an archive that failed leaves the pack unmarked): never wait past that.
  const int chapter = row.index;
  // The manager is fetched again at every check, since it may be gone by then. The wait ends when
  // the flag is cleared, the manager is gone, the pack is marked or no background download is
  // running.
  co_await engine::wait::until([this, chapter] {
    ResourcesManager* m = ResourcesManager::Existing();
    return !awaitingPack_ || !m || m->IsChapterDownloaded(chapter) || !m->_isBackendDownload;
  });
  // A cleared flag means HideLoadingSlider has already dealt with the outcome; going on would
  // offer the retry a second time.
  if (!awaitingPack_) co_return;
  awaitingPack_ = false;
  ResourcesManager* m = ResourcesManager::Existing();
  if (m && m->IsChapterDownloaded(chapter)) {
    SetShown(loadingSlider, false);
    SetShown(tex_next, true);
    co_return;
  }
  downloadFailed();
}

// Leaves the button's look alone, so the waiting colour set by offerDownload stays while the retry
// is offered.
void ChapterEnd::downloadFailed() {
  engine::log::warning("ChapterEnd: the next chapter's pack did not download", gameObject()->path());
  SetShown(loadingSlider, false);
  SetShown(tex_progress, false);
  if (ResourcesManager* m = ResourcesManager::Existing()) m->loadRemoteABStep = LoadRemoteABStep::NetworkError;
  UIManager::OpenNormalPanel("loadingTipsView", UILayer::UIGuide, {LoadTipsViewType::NetworkErrorInChapterEnd, 0});
}

void ChapterEnd::HandleLoadingSlider(int progress, int total) {
  SetShown(tex_next, false);
  SetShown(loadingSlider, true);
  SetShown(tex_progress, true);
  // One percentage feeds both displays: 45 sets the slider to 0.45 and the label to "45%".
  const int percent = ProgressPercent(progress, total);
  if (engine::GameObject* bar = loadingSlider.get())
    if (auto* slider = bar->getComponentInChildren<engine::Slider>(true)) slider->setValue(static_cast<float>(percent) / 100.0f);
  if (engine::Text* label = LabelOf(tex_progress.get())) label->text = std::to_string(percent) + "%";
}

void ChapterEnd::HideLoadingSlider() {
  SetShown(loadingSlider, false);
  SetShown(tex_progress, false);
  if (engine::GameObject* bar = loadingSlider.get())
    if (auto* slider = bar->getComponentInChildren<engine::Slider>(true)) slider->setValue(0);
  ResourcesManager* resources = ResourcesManager::Existing();
  // Both conditions are needed: a failed run whose chapter is nevertheless marked as downloaded
  // counts as ready.
  if (resources && resources->LastChapterDownloadFailed() && !resources->IsChapterDownloaded(SaveManager::currentData.chapterId)) {
    // The download ended without the whole pack: the button stays waiting and the retry is offered.
    awaitingPack_ = false;
    downloadFailed();
    return;
  }
  // Also releases DownloadNextChapter, which then ends without reporting anything itself.
  awaitingPack_ = false;
  setButtonWaiting(false);
  SetShown(tex_next, true);
}

void ChapterEnd::ChapterEndDownloadCancel() {
  if (left_) return;
  UIManager::DestroyNormalPanel("loadingTipsView");
  if (ResourcesManager* m = ResourcesManager::Existing()) m->loadRemoteABStep = LoadRemoteABStep::LoadResFinish;
  EventCenter::Emit(CustomType::Stop_Bgm);
  // Comes before the mass destruction, so chapter-end events raised during it no longer reach this
  // panel.
  leave();
  UIManager::DestroyAllScenes();
  UIManager::DestroyAllUI();
  if (ResourcesManager* m = ResourcesManager::Existing()) m->UnloadUnusedAssets();
  // Opened last, because DestroyAllUI would otherwise take it down with the other views.
  UIManager::OpenNormalPanel("LoginView", UILayer::UIView);
}

// ---------------------------------------------------------------- next chapter

void ChapterEnd::ToNextChapter() {
  // Clicks are dropped until ShowChapterEndAniFinish has run.
  if (left_ || !chapterEndAniFinish) return;
  ResourcesManager* resources = ResourcesManager::Instance();
  // While a background download is running the click gets only a toast, and no second offer is
  // opened over it.
  if (resources->_isBackendDownload) {
    UIManager::ShowTip(LanguageText(kBackendDownloadTextId));
    return;
  }
  // A pack still missing (declined or failed earlier, or the animation event never came in a later
  // chapter end) is offered again: the next chapter never starts without it.
  if (const int missing = resources->CheckIsDownloadChapter(); missing > 0) {
    offerDownload(missing);
    return;
  }
  GoToNextChapter(savedChapter());
}

// Chapters below 2 count as watched without a stored mark. For the others the chapter number is
// part of the key, and a mark that was never stored reads as not watched.
bool ChapterEnd::IsShowADSuccess(int chapterID) {
  if (chapterID < 2) return true;
  return engine::preferences().getInt(kShowAdKey + std::to_string(chapterID), 0) != 0;
}

void ChapterEnd::SetShowADSuccess(int chapterID) {
  engine::Preferences& prefs = engine::preferences();
  prefs.setInt(kShowAdKey + std::to_string(chapterID), 1);
  // A failed save is only logged, so the player still goes on to the next chapter.
  if (auto s = prefs.save(); !s) engine::log::error("偏好设置保存失败: " + s.error());
}

void ChapterEnd::GoToNextChapter(const ChapterData& chapterData) {
  GameDataManager* config = GameDataManager::Instance();
  const int index = chapterData.index;
  if (config->loginType == LoginType::OshSDK) {
    const bool watched = IsShowADSuccess(index);
    engine::log::info("IsShowADSuccess " + std::to_string(index) + " && " + (watched ? "True" : "False"));
    // With this login, chapter 3 followed by 4 and not yet watched asks for the advertisement;
    // with next at 0 or -1 it goes straight to OnNextCallBack.
    if (index > 1 && chapterData.next > 0 && !watched) {
      ResourcesManager* resources = ResourcesManager::Instance();
      if (resources->CheckNetworkAccessibility() < 0) {
        UIManager::OpenNormalPanel("loadingTipsView", UILayer::UIGuide,
                                   {LoadTipsViewType::NetworkErrorInChapterEndShowAD, 0});
        return;
      }
      OshsdkUtil::Instance()->UploadEventWithDict(OshSDKEventID::ndo_hint_ad,
                                                  {{"act_type", "3"}, {"act_id", std::to_string(index)}});
      // The reward may arrive after the panel is gone; the handle reads empty then.
      engine::Handle<ChapterEnd> self = handleAs<ChapterEnd>();
      // Copied for the callback, which may run long after the caller's reference has ended.
      ChapterData row = chapterData;
      OshsdkUtil::Instance()->ShowRewardAD([self, row] {
        // Stored even when the panel is gone, so a reward already earned is not asked for again.
        SetShowADSuccess(row.index);
        if (ChapterEnd* view = self.get()) view->OnNextCallBack(row);
      });
      return;
    }
    OnNextCallBack(chapterData);
    return;
  }
  // The chain that opened this panel may still wait for its clip: what it grants goes into the
  // chapter's last save.
  AvgManager::Instance()->StopChain();
  GameData& save = SaveManager::currentData;
  // Skips the save when the chapter is already recorded as finished.
  if (save.currentChapterFinish != 1) {
    save.currentChapterFinish = 1;
    EventCenter::Emit(CustomType::Save_Data, true, true);
  }
  OnNextCallBack(chapterData);
}

// The common way out, for cancelling and for both endings of OnNextCallBack. The flag, the
// listeners and the download are dealt with before the object is switched off and destroyed, so
// nothing resumes work on a closing panel.
void ChapterEnd::leave() {
  left_ = true;
  awaitingPack_ = false;
  subscribe(false);
  if (download_.running()) download_.stop();
  gameObject()->setActive(false);
  gameObject()->destroy();
}

void ChapterEnd::OnNextCallBack(const ChapterData& chapterData) {
  // Runs once per panel: a second call (a repeated reward answer) must not skip a chapter.
  if (left_) return;
  AvgManager::Instance()->StopChain();
  const ChapterData row = chapterData;
  GameData& save = SaveManager::currentData;
  ResourcesManager* resources = ResourcesManager::Instance();
  // Both 0 and -1 mean that no chapter follows: the finish is saved while the game state still
  // stands, then everything is torn down and LoginView opens.
  if (row.next <= 0) {
    save.currentChapterFinish = 1;
    EventCenter::Emit(CustomType::Save_Data, true, true);
    EventCenter::Emit(CustomType::Stop_Bgm);
    leave();
    UIManager::DestroyAllScenes();
    UIManager::DestroyAllUI();
    resources->UnloadUnusedAssets();
    UIManager::OpenNormalPanel("LoginView", UILayer::UIView);
    return;
  }
  EventCenter::Emit(CustomType::Stop_Bgm);
  leave();
  UIManager::DestroyAllScenes();
  UIManager::DestroyAllUI();
  // The old chapter's bundles are unloaded only after the scenes and views that could be using
  // them have been told to go.
  resources->UnloadLastChapterAB();
  resources->UnloadUnusedAssets();
  AvgManager* story = AvgManager::Instance();
  // Must come before Save_Data, so that the save written next records the chapter being entered;
  // OnResLoaded then carries the story on.
  story->EnterNextChapter();
  EventCenter::Emit(CustomType::Save_Data, true, true);
  story->OnResLoaded();
}
