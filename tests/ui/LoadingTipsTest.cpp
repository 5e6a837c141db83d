// The download and network dialog: what each mode shows, what each button does, rebinding on
// reuse, and the store pages that come from the server.
#include <gtest/gtest.h>

#include "core/SaveManager.h"
#include "core/tables/JsonManager.h"
#include "engine/platform/log.h"
#include "resources/ResourcesManager.h"
#include "tests/ui/ViewsTestEnv.h"
#include "ui/UIManager.h"
#include "ui/views/LoadingTips.h"

namespace {

using test::ViewsTest;

// Opening the dialog again while it exists sets up the same panel for the new mode. Several tests
// do this on purpose, to catch texts, buttons or actions left over from the mode before.
class Dialog : public ViewsTest {
 protected:
  // The fake host is needed by every test that reads selections() or clears the host's calls, so
  // it is installed before any dialog opens.
  Dialog() { useSdk(); }
  // The panel takes its mode first and then the size in megabytes. Modes whose text has no size
  // get 0 or ignore the number.
  engine::GameObject* open(LoadTipsViewType mode, int size, UILayer layer = UILayer::UITip) {
    return UIManager::OpenNormalPanel("loadingTipsView", layer, {mode, size});
  }
  engine::GameObject* dialog() { return view("loadingTipsView"); }
  // Which of left, right, confirm are shown, as "LRC" letters.
  std::string buttons() {
    // The order is fixed as left, right, confirm, so "LR" is a two-way question and "C" a single
    // button.
    std::string s;
    if (shown(dialog(), "bg/btn_yellowM")) s += "L";
    if (shown(dialog(), "bg/btn_redM")) s += "R";
    if (shown(dialog(), "bg/btn_confirm")) s += "C";
    return s;
  }
  std::string labelOf(const std::string& button) { return textAt(dialog(), "bg/" + button + "/Text"); }
  // Other events are dropped, so comparing with a one-element list also proves that the choice was
  // reported exactly once. The entries are compared as JSON text, so the order of the keys counts
  // too.
  std::vector<std::string> selections() {
    std::vector<std::string> out;
    for (const auto& e : host->analyticsEvents())
      if (e.eventId == "ndo_select_chapterDownload") out.push_back(e.data.dump());
    return out;
  }
  ResourcesManager* res() { return ResourcesManager::Instance(); }
};

TEST_F(Dialog, ModesFillTitleTextAndButtons) {
  struct Case {
    LoadTipsViewType mode;
    std::string title, content, buttons, label;  // label of the one confirm button, or of the right one
  };
  // A text in the test language table reads as "T" and its row number. Row 29929 also has a {0}
  // for the size, so 57 gives "T29929 57 MB"; the network errors use row 29936 and ignore the 57.
  const Case cases[] = {
      {LoadTipsViewType::ChapterUpdate, "T29928", "T29929 57 MB", "LR", "T29931"},
      {LoadTipsViewType::ChapterEndUpdate, "T29932", "T29929 57 MB", "LR", "T29931"},
      {LoadTipsViewType::NetworkErrorInLogin, "T29928", "T29936", "C", "T29937"},
      {LoadTipsViewType::NetworkErrorInChapterEnd, "T29928", "T29936", "C", "T29937"},
      {LoadTipsViewType::NetworkErrorInLoginDownloadChapter, "T29928", "T29936", "C", "T29937"},
      {LoadTipsViewType::NetworkErrorInChapterEndShowAD, "T29932", "T29936", "C", "T29943"},
  };
  // Nothing is closed between cases, so each row also checks that the previous one was cleared:
  // the third must hide the left and right buttons that the second had shown.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    open(c.mode, 57);
    EXPECT_EQ(textAt(dialog(), "bg/title"), c.title);
    EXPECT_EQ(textAt(dialog(), "bg/Content"), c.content);
    EXPECT_EQ(buttons(), c.buttons);
    EXPECT_EQ(labelOf(c.buttons == "C" ? "btn_confirm" : "btn_redM"), c.label);
    EXPECT_TRUE(dialog()->activeSelf());
  }
}

TEST_F(Dialog, AModeWithoutARowOfItsOwnShowsNoButton) {
  // The first mode leaves a title and two buttons behind. The second must take the buttons away,
  // while the title, for which it has no value, stays as it was.
  open(LoadTipsViewType::ChapterUpdate, 3);
  open(LoadTipsViewType::NetworkWeakness, 0);
  EXPECT_EQ(buttons(), "");
  EXPECT_EQ(textAt(dialog(), "bg/title"), "T29928");  // unchanged
  EXPECT_TRUE(dialog()->activeSelf());
}

TEST_F(Dialog, StoreUpdateWithAnAddressOffersBothButtonsAndOpensItOverHttps) {
  // This mode takes its text and address from the shared version record and not from the size
  // argument, so the record has to be filled before open().
  ResourcesManager::_appVerUpdate.appVer = 6;
  ResourcesManager::_appVerUpdate.updateDesc = "新版本";
  ResourcesManager::_appVerUpdate.appStoreUrl = "https://store.example/app?id=1";
  open(LoadTipsViewType::StoreUpdate, 0);
  EXPECT_EQ(buttons(), "LR");
  EXPECT_EQ(labelOf("btn_yellowM"), "T29947");
  EXPECT_EQ(labelOf("btn_redM"), "T29948");
  EXPECT_EQ(textAt(dialog(), "bg/title"), "T29919");
  EXPECT_EQ(textAt(dialog(), "bg/Content"), "新版本");

  tapPart(dialog(), "bg/btn_redM");
  EXPECT_EQ(browser.opened(), (std::vector<std::string>{"https://store.example/app?id=1"}));
  // Going to the store leaves the dialog up, so the player still finds it on coming back. The left
  // button is the one that closes it.
  EXPECT_TRUE(dialog()->activeSelf());
  tapPart(dialog(), "bg/btn_yellowM");
  EXPECT_FALSE(dialog()->activeSelf());
}

TEST_F(Dialog, StoreAddressesThatAreNotHttpsAreRefused) {
  // The scheme decides: plain http is refused just like a script or a local file. The first
  // address also carries a token, to check that a refused address does not put its query into the
  // log.
  for (const std::string url : {"http://store.example/app?token=secret", "javascript:alert(1)", "file:///etc/passwd"}) {
    SCOPED_TRACE(url);
    engine::LogCapture log;
    ResourcesManager::_appVerUpdate.appStoreUrl = url;
    open(LoadTipsViewType::StoreUpdate, 0);
    tapPart(dialog(), "bg/btn_redM");
    // requested() records attempts, so an empty list means the address was turned down before the
    // browser was asked, not that opening failed.
    EXPECT_TRUE(browser.requested().empty());
    EXPECT_EQ(toast(), "T29921");
    EXPECT_FALSE(log.contains("secret"));
    EXPECT_TRUE(dialog()->activeSelf());
  }
}

TEST_F(Dialog, AStorePageTheBrowserFailsToOpenShowsTheSameToastAsARefusedAddress) {
  // Here the address passes the scheme check and the failure comes from the browser, so
  // requested() has an entry while opened() stays empty.
  browser.failOpening(true);
  ResourcesManager::_appVerUpdate.appStoreUrl = "https://store.example/app?token=secret";
  open(LoadTipsViewType::StoreUpdate, 0);
  // Capturing starts after open(), so the messages checked are those of the tap.
  engine::LogCapture log;
  tapPart(dialog(), "bg/btn_redM");
  EXPECT_EQ(browser.requested(), (std::vector<std::string>{"https://store.example/app?token=secret"}));
  EXPECT_TRUE(browser.opened().empty());
  EXPECT_EQ(toast(), "T29921");
  // The warning names the page but stops before the "?", so the token in the query never reaches
  // the log, although the browser itself was given the full address.
  EXPECT_TRUE(log.contains("商店地址打开失败: https://store.example/app", engine::LogLevel::Warning));
  EXPECT_FALSE(log.contains("secret"));
  EXPECT_TRUE(dialog()->activeSelf());
}

TEST_F(Dialog, StoreUpdateWithoutAnyAddressShowsTheToast) {
  ResourcesManager::_appVerUpdate.appStoreUrl = "";
  open(LoadTipsViewType::StoreUpdate, 0);
  // Without an address in the version record there is nothing to choose between, so one confirm
  // button replaces the pair.
  EXPECT_EQ(buttons(), "C");
  EXPECT_EQ(labelOf("btn_confirm"), "T29943");
  tapPart(dialog(), "bg/btn_confirm");
  // Confirm looks for an address elsewhere before giving up; with none found, the toast is the
  // whole result and the dialog stays open.
  EXPECT_EQ(toast(), "T29921");
  EXPECT_TRUE(browser.requested().empty());
  EXPECT_TRUE(dialog()->activeSelf());
}

TEST_F(Dialog, StoreUpdateConfirmOpensTheAppResourceDocumentsPage) {
  // The version record's address is left unset, so this second source is the one that the confirm
  // button falls back on.
  AppResConfigModel remote;
  remote.appStoreUrl = "https://store.example/res";
  ResourcesManager::_appRemoteConfig = remote;
  open(LoadTipsViewType::StoreUpdate, 0);
  tapPart(dialog(), "bg/btn_confirm");
  EXPECT_EQ(browser.opened(), (std::vector<std::string>{"https://store.example/res"}));
}

TEST_F(Dialog, AReusedDialogRunsOnlyTheCurrentModesActions) {
  ResourcesManager::_appVerUpdate.appStoreUrl = "https://store.example/app";
  // Store mode comes first to give both buttons actions of its own. Any that survived the second
  // open() would show up below as a browser request or as a wrong or doubled event.
  open(LoadTipsViewType::StoreUpdate, 0);
  open(LoadTipsViewType::ChapterEndUpdate, 57);
  EXPECT_EQ(textAt(dialog(), "bg/Content"), "T29929 57 MB");
  // Cleared after both openings, so the count below belongs to the tap.
  trace.clear();
  tapPart(dialog(), "bg/btn_yellowM");
  EXPECT_EQ(trace.count(CustomType::ChapterEndDownloadCancel), 1u);
  EXPECT_EQ(selections(), (std::vector<std::string>{R"({"scene":"chapterEnd","result":"no"})"}));
  EXPECT_TRUE(browser.requested().empty());
  // The answer is left in the resource layer in two parts: the step says that the question has
  // been answered, and the download type says how.
  EXPECT_EQ(res()->loadRemoteABStep, LoadRemoteABStep::ShowDownloadChapterDone);
  EXPECT_EQ(res()->_selectedDownloadType, DownloadType::Later);
  EXPECT_FALSE(dialog()->activeSelf());
}

TEST_F(Dialog, ConfirmOfAFinishedChapterKeepsItsLabelAndStartsTheLoginDownload) {
  open(LoadTipsViewType::NetworkErrorInLogin, 0);  // the confirm button now reads T29937
  // This flag decides the form of the confirm mode and is read at open(): 1 gives one button, 0
  // gives the same two as the login download.
  SaveManager::currentData.currentChapterFinish = 1;
  open(LoadTipsViewType::ChapterUpdateByConfirm, 12);
  EXPECT_EQ(buttons(), "C");
  // The mode sets no label of its own, so the button keeps the one from the network error opened
  // before it.
  EXPECT_EQ(labelOf("btn_confirm"), "T29937");
  // A step other than None is put in first, so that the reset made by the tap can be seen.
  res()->loadRemoteABStep = LoadRemoteABStep::ShowDownloadChapter;
  trace.clear();
  tapPart(dialog(), "bg/btn_confirm");
  EXPECT_EQ(trace.count(CustomType::LoginDownloadStart), 1u);
  EXPECT_EQ(res()->loadRemoteABStep, LoadRemoteABStep::None);
  EXPECT_EQ(selections(), (std::vector<std::string>{R"({"scene":"login","result":"yes"})"}));
  EXPECT_FALSE(dialog()->activeSelf());
}

TEST_F(Dialog, ConfirmModeOfAnUnfinishedChapterAsksLikeTheLoginDownload) {
  SaveManager::currentData.currentChapterFinish = 0;
  open(LoadTipsViewType::ChapterUpdateByConfirm, 12);
  EXPECT_EQ(buttons(), "LR");
  tapPart(dialog(), "bg/btn_redM");
  EXPECT_EQ(res()->_selectedDownloadType, DownloadType::Immediately);
  // The two-button form ends on ShowDownloadChapterDone, where the one-button form above ends on
  // None and emits LoginDownloadStart.
  EXPECT_EQ(res()->loadRemoteABStep, LoadRemoteABStep::ShowDownloadChapterDone);
  EXPECT_EQ(selections(), (std::vector<std::string>{R"({"scene":"login","result":"yes"})"}));
}

TEST_F(Dialog, LoginChapterDownloadLater) {
  open(LoadTipsViewType::ChapterUpdate, 12);
  tapPart(dialog(), "bg/btn_yellowM");
  EXPECT_EQ(res()->_selectedDownloadType, DownloadType::Later);
  // Refusing leaves the same step as accepting, so code that needs the answer must look at the
  // download type.
  EXPECT_EQ(res()->loadRemoteABStep, LoadRemoteABStep::ShowDownloadChapterDone);
  EXPECT_EQ(selections(), (std::vector<std::string>{R"({"scene":"login","result":"no"})"}));
  EXPECT_FALSE(dialog()->activeSelf());
}

TEST_F(Dialog, ChapterEndAcceptAndRetryStartTheDownloadAgain) {
  // The first opening uses the guide layer and the second the default tip layer; the same button
  // actions are expected on both.
  open(LoadTipsViewType::ChapterEndUpdate, 57, UILayer::UIGuide);
  trace.clear();
  tapPart(dialog(), "bg/btn_redM");
  EXPECT_EQ(trace.count(CustomType::ChapterEndDownloadStart), 1u);
  EXPECT_EQ(selections(), (std::vector<std::string>{R"({"scene":"chapterEnd","result":"yes"})"}));
  EXPECT_FALSE(dialog()->activeSelf());

  open(LoadTipsViewType::NetworkErrorInChapterEnd, 0);
  // A background download and a network error are set up as leftovers of the failed attempt. The
  // retry has to clear both before the chapter-end download starts again.
  res()->_isBackendDownload = true;
  res()->loadRemoteABStep = LoadRemoteABStep::NetworkError;
  trace.clear();
  tapPart(dialog(), "bg/btn_confirm");
  EXPECT_EQ(trace.count(CustomType::ChapterEndDownloadStart), 1u);
  EXPECT_FALSE(res()->_isBackendDownload);
  EXPECT_EQ(res()->loadRemoteABStep, LoadRemoteABStep::None);
  EXPECT_FALSE(dialog()->activeSelf());
}

TEST_F(Dialog, TheAdvertNetworkErrorOnlyCloses) {
  open(LoadTipsViewType::NetworkErrorInChapterEndShowAD, 0);
  // Opening may leave calls and events of its own; after these two clears, anything recorded comes
  // from the tap.
  host->clearCalls();
  trace.clear();
  tapPart(dialog(), "bg/btn_confirm");
  EXPECT_FALSE(dialog()->activeSelf());
  // No event at all is allowed, so this mode must not restart a download as the plain chapter-end
  // error does. The recorded lines are printed if that fails.
  EXPECT_TRUE(trace.events().empty()) << testing::PrintToString(trace.lines());
  EXPECT_TRUE(host->analyticsEvents().empty());
}

TEST_F(Dialog, LoginRetryRestartsTheLoading) {
  // Network mode with no connection makes a restarted load fail at once, and its report is the
  // evidence that the load ran.
  res()->_loadType = ResourcesLoadType::AB_NetWork;
  reachability.set(engine::Reachability::NotReachable);
  open(LoadTipsViewType::NetworkErrorInLogin, 0);
  trace.clear();
  tapPart(dialog(), "bg/btn_confirm");
  // the loading ran again and met no network at once
  EXPECT_EQ(trace.lines({CustomType::ShowLoginSlider}), (std::vector<std::string>{"ShowLoginSlider 29933 1 100"}));
  EXPECT_FALSE(dialog()->activeSelf());
}

// The notice of tables that do not read: shown over everything, it names the failure in the code's
// own texts (here the language table itself is the damaged one) and its one button reads the
// tables again: still damaged, the notice comes back; mended, it is gone.
TEST_F(Dialog, TheTableNoticeNamesTheFailureAndItsRetryReadsTheTablesAgain) {
  GameDataManager* manager = config();
  // The first row is valid and the second has text where a number belongs, so the message must
  // point to row 2, counted from one, and to the key "index".
  table("language", R"([{"index":29929,"cn":"T29929 {0} MB"},{"index":"x"}])");
  loadTables();
  // A table is read on first use, so loadTables() passes and the error comes from Datas(), which
  // throws to its caller and also brings up the notice.
  EXPECT_THROW(JsonManager::Instance()->languageTable()->Datas(), TableReadError);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(dialog()->activeInHierarchy());
  // The notice sits on the guide layer, not on the tip layer where dialogs normally open.
  EXPECT_EQ(dialog()->parent()->name(), "ui_guide");
  EXPECT_EQ(textAt(dialog(), "bg/title"), GameDataManager::kTablesFailed);
  // rfind with position 0 tests for a prefix, so the wording after the colon is left free.
  EXPECT_EQ(textAt(dialog(), "bg/Content").rfind("LanguageTable (language.json): row 2, key \"index\": ", 0), 0u)
      << textAt(dialog(), "bg/Content");
  EXPECT_EQ(buttons(), "C");
  EXPECT_EQ(labelOf("btn_confirm"), LoadingTips::kRetryLabel);
  EXPECT_TRUE(manager->TableNoticeShown());

  // The retry reads the tables again; the language table is read at its next use.
  tapPart(dialog(), "bg/btn_confirm");
  // The retry takes the notice down even though the file is still damaged, because nothing has
  // used the language table again yet. The next Datas() fails in the same way and puts it back.
  EXPECT_FALSE(manager->TableNoticeShown());
  EXPECT_FALSE(dialog()->activeSelf());
  EXPECT_THROW(JsonManager::Instance()->languageTable()->Datas(), TableReadError);
  EXPECT_TRUE(dialog()->activeSelf());

  // The table is mended while the notice is still up, so the same button now leads to a clean
  // read.
  table("language", languageRows());
  tapPart(dialog(), "bg/btn_confirm");
  EXPECT_FALSE(dialog()->activeSelf());
  EXPECT_FALSE(manager->TableNoticeShown());
  EXPECT_NO_THROW(JsonManager::Instance()->languageTable()->Datas());
}

TEST_F(Dialog, TheResourceLayerOpensItThroughItsHook) {
  // The resource layer opens the dialog through a callable held in a static member, which must be
  // set before anything calls it.
  ASSERT_TRUE(static_cast<bool>(ResourcesManager::openLoadingTips));
  // The hook takes plain numbers: 9 is the value of NetworkErrorInChapterEnd, so renumbering the
  // modes would break its callers without a compile error.
  ResourcesManager::openLoadingTips(9, 0);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->getComponent<LoadingTips>()->_loadinTipsType, LoadTipsViewType::NetworkErrorInChapterEnd);
  EXPECT_EQ(dialog()->parent(), part(world().findByName("UIRoot"), "ui_tip"));
}

}  // namespace
