/*
 * Shows one notice whose texts and buttons depend on a mode, and turns the player's answer into
 * state and events for the download code. InitData unpacks the mode, size and message and hands
 * them to InitUI, which clears the three buttons and sets up those the mode needs. The click
 * handlers write the step and download type in ResourcesManager, emit bus events or start a retry.
 * Store addresses go through OpenStorePage, which opens https pages and tells the player when it
 * cannot.
 */
#include "ui/views/LoadingTips.h"

#include <any>
#include <cctype>

#include "core/EventCenter.h"
#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "engine/platform/browser.h"
#include "engine/platform/log.h"
#include "publisher/OshsdkUtil.h"
#include "resources/ResourcesManager.h"
#include "ui/UIManager.h"
#include "ui/views/ViewParts.h"

namespace {

engine::Button* buttonOf(const engine::Handle<engine::GameObject>& object) {
  engine::GameObject* o = object.get();
  return o ? o->getComponentInChildren<engine::Button>(true) : nullptr;
}

bool isHttps(const std::string& url) {
  static constexpr std::string_view kScheme = "https://";
  // Refuses the bare scheme and keeps the loop below inside the string. The comparison ignores the
  // case of the address, so an upper-case scheme passes too; isWebUrl then decides on the whole.
  if (url.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  return engine::isWebUrl(url);
}

std::string argText(const std::any& a) {
  // any_cast matches the exact type, so an enum value does not count as an int and needs its own
  // line: StoreUpdate is logged as 1.
  if (const int* i = std::any_cast<int>(&a)) return std::to_string(*i);
  if (const LoadTipsViewType* t = std::any_cast<LoadTipsViewType>(&a)) return std::to_string(static_cast<int>(*t));
  if (const bool* b = std::any_cast<bool>(&a)) return *b ? "True" : "False";
  if (const std::string* s = std::any_cast<std::string>(&a)) return *s;
  return "?";
}

}  // namespace

void LoadingTips::reflect(engine::Reflector& r) {
  ViewBase::reflect(r);
  r.method("HideThis", [this] { HideThis(); });
}

void LoadingTips::findParts() {
  // Fills just the handles that are still empty. InitUI calls it as well as awake, so the parts
  // are looked up even if the data arrives first.
  engine::GameObject* root = gameObject();
  if (!title) title = FindPart<engine::Text>(root, "title");
  if (!content) content = FindPart<engine::Text>(root, "Content");
  if (!leftBtn) leftBtn = ObjectHandle(FindChildDeep(root, "btn_yellowM"));
  if (!rightBtn) rightBtn = ObjectHandle(FindChildDeep(root, "btn_redM"));
  if (!confirmBtn) confirmBtn = ObjectHandle(FindChildDeep(root, "btn_confirm"));
}

void LoadingTips::awake() { findParts(); }

void LoadingTips::InitData(const ViewArgs& data) {
  std::string args;
  for (const std::any& a : data) args += (args.empty() ? "" : ", ") + argText(a);
  engine::log::info("loadingTipsView InitData [" + args + "]");
  LoadTipsViewType mode;
  // Openers may pass the mode as the enum or as a plain int: {ChapterUpdate, 35} and {2, 35} both
  // give ChapterUpdate with size 35. A number without a case of its own ends in the default branch
  // of InitUI.
  if (!data.empty() && std::any_cast<LoadTipsViewType>(&data[0]))
    mode = std::any_cast<LoadTipsViewType>(data[0]);
  else
    mode = static_cast<LoadTipsViewType>(ViewArgInt(data, 0));
  const int size = ViewArgInt(data, 1);
  _loadinTipsType = mode;
  const std::string* message = data.size() > 2 ? std::any_cast<std::string>(&data[2]) : nullptr;
  InitUI(mode, size, message ? *message : std::string());
}

void LoadingTips::setButton(const engine::Handle<engine::GameObject>& button, int labelId, std::function<void()> action) {
  SetShown(button, true);
  if (labelId != 0)
    if (engine::Text* label = LabelOf(button.get())) label->text = LanguageText(labelId);
  // Adds without clearing, so InitUI must have removed the old listeners first; otherwise one
  // click would also run the action of an earlier mode.
  if (engine::Button* b = buttonOf(button)) b->onClick.addListener(std::move(action));
}

void LoadingTips::InitUI(LoadTipsViewType _type, int downloadSize, const std::string& message) {
  findParts();
  for (const auto* button : {&leftBtn, &rightBtn, &confirmBtn}) {
    SetShown(*button, false);
    if (engine::Button* b = buttonOf(*button)) b->onClick.removeAllListeners();
  }
  auto fill = [this](int titleId, const std::string& text) {
    if (engine::Text* t = title.get()) t->text = LanguageText(titleId);
    if (engine::Text* c = content.get()) {
      c->text = text;
      SetShown(c->gameObject(), true);
    }
  };
  auto sizeText = [downloadSize] { return FormatPlaceholder(LanguageText(29929), downloadSize); };
  switch (_type) {
    case LoadTipsViewType::StoreUpdate: {
      const AppVerUpdateModel& update = ResourcesManager::_appVerUpdate;
      fill(29919, update.updateDesc.value_or(""));
      // Without a store address in the update data there is a single button, and OnConfirmBtnClick
      // looks the address up in the remote configuration when clicked.
      if (update.appStoreUrl.value_or("").empty()) {
        setButton(confirmBtn, 29943, [this] { OnConfirmBtnClick(); });
      } else {
        setButton(leftBtn, 29947, [this] { StoreUpdateLeftBtnClick(); });
        setButton(rightBtn, 29948, [this] { StoreUpdateRightBtnClick(); });
      }
      break;
    }
    case LoadTipsViewType::ChapterUpdate:
      fill(29928, sizeText());
      setButton(leftBtn, 29930, [this] { OnLeftBtnClick(); });
      setButton(rightBtn, 29931, [this] { OnRightBtnClick(); });
      break;
    case LoadTipsViewType::ChapterEndUpdate:
      fill(29932, sizeText());
      setButton(leftBtn, 29930, [this] { OnChapterEndLeftBtnClick(); });
      setButton(rightBtn, 29931, [this] { OnChapterEndRightBtnClick(); });
      break;
    case LoadTipsViewType::ChapterUpdateByConfirm:
      fill(29928, sizeText());
      // With this flag at 1 there is no button to postpone: the one shown starts the download.
      // Otherwise the two answers are those of ChapterUpdate.
      if (SaveManager::currentData.currentChapterFinish == 1) {
        // The confirm button keeps the label it has.
        setButton(confirmBtn, 0, [this] { OnLoginConfirmBtnClick(); });
      } else {
        setButton(leftBtn, 29930, [this] { OnLeftBtnClick(); });
        setButton(rightBtn, 29931, [this] { OnRightBtnClick(); });
      }
      break;
    case LoadTipsViewType::NetworkErrorInLogin:
      fill(29928, LanguageText(29936));
      setButton(confirmBtn, 29937, [this] { LoginRetry(); });
      break;
    case LoadTipsViewType::NetworkErrorInChapterEnd:
      fill(29928, LanguageText(29936));
      setButton(confirmBtn, 29937, [this] { DownloadRetry(); });
      break;
    case LoadTipsViewType::NetworkErrorInLoginDownloadChapter:
      fill(29928, LanguageText(29936));
      setButton(confirmBtn, 29937, [this] { OnLoginConfirmBtnClick(); });
      break;
    case LoadTipsViewType::NetworkErrorInChapterEndShowAD:
      fill(29932, LanguageText(29936));
      setButton(confirmBtn, 29943, [this] { OnCloseBtnClick(); });
      break;
    case LoadTipsViewType::TableReadError:
      if (engine::Text* t = title.get()) t->text = GameDataManager::kTablesFailed;
      if (engine::Text* c = content.get()) {
        c->text = message;
        SetShown(c->gameObject(), true);
      }
      // Label 0 keeps setButton from asking the language table, so the retry label is written
      // separately below.
      setButton(confirmBtn, 0, [this] { TablesRetry(); });
      if (engine::Text* label = LabelOf(confirmBtn.get())) label->text = kRetryLabel;
      break;
    default:
      // No row of its own: title and text stay as they were, no button; the opener closes it.
      break;
  }
  gameObject()->setActive(true);
}

void LoadingTips::HideThis() { gameObject()->setActive(false); }

// ---------------------------------------------------------------- store pages

std::string LoadingTips::WithoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// Returns true when the browser took the address. An empty address gives the tip without a log
// line; a refused or failed one is logged without its query and fragment, so "page?id=7" becomes
// "page".
bool LoadingTips::OpenStorePage(const std::string& url) {
  if (!isHttps(url)) {
    if (!url.empty()) engine::log::warning("商店地址不是https, 未打开: " + WithoutQuery(url));
    UIManager::ShowTip(LanguageText(kNoStoreAddressTextId));
    return false;
  }
  if (auto s = engine::browser().open(url); !s) {
    // The player learns of it as of an address that was refused.
    engine::log::warning("商店地址打开失败: " + WithoutQuery(url));
    UIManager::ShowTip(LanguageText(kNoStoreAddressTextId));
    return false;
  }
  return true;
}

void LoadingTips::OnConfirmBtnClick() {
  const AppResConfigModel* config = ResourcesManager::Instance()->GetRemoteAppResConfig();
  OpenStorePage(config ? config->appStoreUrl.value_or("") : std::string());
}

void LoadingTips::StoreUpdateLeftBtnClick() { Hide(); }

// This handler does not hide the notice, unlike the left button's.
void LoadingTips::StoreUpdateRightBtnClick() { OpenStorePage(ResourcesManager::_appVerUpdate.appStoreUrl.value_or("")); }

// ---------------------------------------------------------------- chapter downloads

void LoadingTips::selectDownload(const char* scene, bool yes) {
  OshsdkUtil::Instance()->UploadEventWithDict(OshSDKEventID::ndo_select_chapterDownload,
                                              {{"scene", scene}, {"result", yes ? "yes" : "no"}});
}

void LoadingTips::OnLeftBtnClick() {
  // Both login answers set the same step; _selectedDownloadType alone tells Later from
  // Immediately. Both values are written before Hide, so whatever goes on once the notice is gone
  // finds them set.
  ResourcesManager* resources = ResourcesManager::Instance();
  resources->loadRemoteABStep = LoadRemoteABStep::ShowDownloadChapterDone;
  resources->_selectedDownloadType = DownloadType::Later;
  selectDownload("login", false);
  Hide();
}

void LoadingTips::OnRightBtnClick() {
  ResourcesManager* resources = ResourcesManager::Instance();
  resources->_selectedDownloadType = DownloadType::Immediately;
  resources->loadRemoteABStep = LoadRemoteABStep::ShowDownloadChapterDone;
  selectDownload("login", true);
  Hide();
}

void LoadingTips::OnChapterEndLeftBtnClick() {
  ResourcesManager* resources = ResourcesManager::Instance();
  resources->loadRemoteABStep = LoadRemoteABStep::ShowDownloadChapterDone;
  resources->_selectedDownloadType = DownloadType::Later;
  // Emitted after the step and the type are set, so a listener finds the answer in place.
  EventCenter::Emit(CustomType::ChapterEndDownloadCancel);
  selectDownload("chapterEnd", false);
  Hide();
}

void LoadingTips::OnChapterEndRightBtnClick() {
  // Hidden before the event: should the start of the download open this notice again, this handler
  // does not close the new one. The step and the type are not written here, unlike after a
  // refusal.
  Hide();
  selectDownload("chapterEnd", true);
  EventCenter::Emit(CustomType::ChapterEndDownloadStart);
}

void LoadingTips::OnLoginConfirmBtnClick() {
  ResourcesManager::Instance()->loadRemoteABStep = LoadRemoteABStep::None;
  EventCenter::Emit(CustomType::LoginDownloadStart);
  selectDownload("login", true);
  Hide();
}

void LoadingTips::LoginRetry() {
  ResourcesManager* resources = ResourcesManager::Instance();
  resources->loadRemoteABStep = LoadRemoteABStep::None;
  // Network work left from the failed attempt is stopped before LoadRes starts over.
  resources->StopABNetwork();
  resources->LoadRes();
  Hide();
}

void LoadingTips::DownloadRetry() {
  Hide();
  ResourcesManager* resources = ResourcesManager::Instance();
  resources->loadRemoteABStep = LoadRemoteABStep::None;
  // The old download is stopped before the event asks for a new one. It is the same event as after
  // a first yes, but the choice is not reported a second time.
  resources->StopChapterDownload();
  EventCenter::Emit(CustomType::ChapterEndDownloadStart);
}

void LoadingTips::OnCloseBtnClick() { Hide(); }

void LoadingTips::TablesRetry() {
  // Hidden first: a retry that fails again opens this notice anew.
  Hide();
  GameDataManager::Instance()->RetryTables();
}
