// The chapter end: captions and title, the ending animation, the next chapter's pack (offer,
// progress, finish, failure, decline), the advert gate and the way to the next chapter or back to
// the login screen, and that a panel that was left never answers again.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/SaveManager.h"
#include "engine/anim/animation.h"
#include "engine/archive/archive_writer.h"
#include "engine/platform/md5.h"
#include "engine/platform/preferences.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "publisher/OshSDKInterfaceAndroid.h"
#include "resources/ResourcesManager.h"
#include "story/AvgManager.h"
#include "story/StoryComponents.h"
#include "support/common/loopback_server.h"
#include "tests/ui/ViewsTestEnv.h"
#include "ui/UIManager.h"
#include "ui/views/ChapterEnd.h"
#include "ui/views/LoadingTips.h"

namespace {

using test::ViewsTest;

// Opens a chapter's end panel and drives it by taps and events. The panel is held through a
// handle, so panel() turns null once the object is destroyed, and the tests use that to check that
// it was left.
class End : public ViewsTest {
 protected:
  End() {
    // The chapter entered after this one starts on its first scene without a start panel.
    for (int c = 1; c <= 6; ++c) save().PlayChapterStartAnimation(c);
  }
  GameData& save() { return SaveManager::currentData; }
  ResourcesManager* res() { return ResourcesManager::Instance(); }
  engine::GameObject* open(int chapter) {
    // The chapter id goes into the save before the panel is built, so a later change of chapterId
    // can be put down to leaving the panel.
    save().chapterId = chapter;
    panel_ = UIManager::OpenChapterEnd(chapter)->handle();
    return panel_.get();
  }
  engine::GameObject* panel() { return panel_.get(); }
  ChapterEnd* end() { return panel()->getComponent<ChapterEnd>(); }
  // Raises the event the ending clip would raise at its end, which spares a test the seconds of
  // playing it.
  void animationDone() { EventCenter::Emit(CustomType::ShowChapterEndBtn); }
  void next() { tapPart(panel(), "btn_nextChap"); }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
  LoadTipsViewType dialogMode() {
    engine::GameObject* d = view("loadingTipsView");
    // A dialog that was never opened and one that is inactive both count as None.
    return d && d->activeSelf() ? d->getComponent<LoadingTips>()->_loadinTipsType : LoadTipsViewType::None;
  }
  engine::Color buttonColour() { return panel()->find("btn_nextChap")->getComponent<engine::Image>()->color; }
  bool buttonAnimating() { return panel()->find("btn_nextChap")->getComponent<engine::Animation>()->isPlaying(); }

  engine::Handle<engine::GameObject> panel_;
};

TEST_F(End, CaptionsFollowTheChaptersNext) {
  struct Case {
    int chapter;
    bool next, finish, ending;
  };
  // One caption shows per chapter: 4 leads on to another chapter, 5 has no next one yet, and 6 is
  // the ending.
  for (const Case& c : {Case{6, false, false, true}, Case{5, false, true, false}, Case{4, true, false, false}}) {
    SCOPED_TRACE(c.chapter);
    open(c.chapter);
    EXPECT_EQ(shown(panel(), "btn_nextChap/tex_next"), c.next);
    EXPECT_EQ(shown(panel(), "tex_finish"), c.finish);
    EXPECT_EQ(shown(panel(), "tex_ending"), c.ending);
    EXPECT_FALSE(shown(panel(), "loadingSlider/tex_progress"));
    // The old panel is removed and a tick run before the next case, so no two end panels are alive
    // together.
    panel()->destroy();
    tick();
  }
}

TEST_F(End, TheTitleIsWrittenVertically) {
  open(3);
  // Each character gets its own line, and an empty line parts the chapter number from the title.
  // That separator stays even when both are empty, hence the single line break expected below.
  EXPECT_EQ(textAt(panel(), "tex_top"), "第\n三\n章\n\n夜\n");
  EXPECT_EQ(ChapterEnd::VerticalTitle("", ""), "\n");
}

TEST_F(End, ShowingStopsAllSound) {
  open(3);
  EXPECT_EQ(trace.count(CustomType::Stop_AllSound), 1u);
}

TEST_F(End, TheEndingAnimationLetsTheButtonWork) {
  config()->loginType = LoginType::None;
  open(3);
  // This tap comes before the animation has ended, so it must change nothing: same chapter, same
  // panel, no save.
  next();
  EXPECT_EQ(save().chapterId, 3);
  EXPECT_NE(panel(), nullptr);
  EXPECT_EQ(trace.count(CustomType::Save_Data), 0u);
  // the template's own ending animation raises 92 when it ends
  runFor(3.2);
  // The flag is static, so it belongs to no single panel and stays set for panels opened later in
  // the run.
  EXPECT_TRUE(ChapterEnd::chapterEndAniFinish);
  next();
  EXPECT_EQ(save().chapterId, 4);
}

TEST_F(End, ASilentDownloadShowsTheToast) {
  open(3);
  animationDone();
  // While a background download runs, the tap is answered by a toast and the chapter stays as it
  // is, although the animation has ended.
  res()->_isBackendDownload = true;
  next();
  EXPECT_EQ(toast(), "T29926");
  EXPECT_EQ(save().chapterId, 3);
}

TEST_F(End, WithoutThePublisherLoginTheChapterIsFinishedAndSavedBeforeGoingOn) {
  config()->loginType = LoginType::None;
  open(3);
  animationDone();
  // Drops the events of opening the panel, so the list below holds only what the tap causes.
  trace.clear();
  next();
  // The first save stores the finished chapter, before the music stops; the second comes after the
  // move to chapter 4.
  const std::vector<std::string> expected{"Save_Data true true", "Stop_Bgm", "Save_Data true true"};
  EXPECT_EQ(trace.lines({CustomType::Save_Data, CustomType::Stop_Bgm}), expected);
  EXPECT_EQ(save().chapterId, 4);
  // The flag describes the current chapter, so it reads 0 again once chapter 4 is entered. After
  // the last chapter there is no such move and it stays 1.
  EXPECT_EQ(save().currentChapterFinish, 0);
  EXPECT_EQ(save().sceneId, 401);
  EXPECT_EQ(trace.count(CustomType::ScreenFadeEffect), 1u);  // the story started again
  // The panel is looked for after a tick, which gives its destruction time to complete.
  tick();
  EXPECT_EQ(panel(), nullptr);
}

// The chapter-end row opens this panel and waits for its clip; going on to the next chapter during
// that wait stops the chain, which still grants its task and hint into the chapter's last save.
TEST_F(End, TheNextChapterDuringTheEndClipKeepsTheGrantsOfTheChainThatOpenedThePanel) {
  config()->loginType = LoginType::None;
  // Chapter 3 ends on the sample's panel with an animator whose first clip lasts 3 s.
  std::ifstream in(std::string(GAME_SOURCE_DIR) + "/content/sample/prefabs/ui/ChapterEnd.prefab");
  // The sample panel is reused under a new name with an Animator added, so its parts and its own
  // ending animation stay real while the chain gets a clip to wait for.
  engine::Json panelDoc = engine::Json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
  panelDoc["name"] = "ChapterEndClip";
  panelDoc["components"].push_back(engine::Json::parse(R"({"type":"Animator","fields":{"clips":[{"name":"end","length":3}]}})"));
  addTemplate("ChapterEndClip", panelDoc.dump());
  // Needed again because the constructor packed the templates before this one was queued.
  installTemplates();
  std::string chapters = chapterRows();
  const std::string third = R"("index":3,"name":"3101","title":"3102","beginning":"","ending":"ChapterEnd")";
  // Guards the replacement below: if the row's text ever differs, the test stops here with a clear
  // failure instead of an exception from replace.
  ASSERT_NE(chapters.find(third), std::string::npos);
  chapters.replace(chapters.find(third), third.size(), R"("index":3,"name":"3101","title":"3102","beginning":"","ending":"ChapterEndClip")");
  table("chapter", chapters);
  // Row 901 follows row 900 and would show a toast; the empty toast expected at the end proves
  // that the chain never got that far.
  table("SI-Function", R"([{"index":900,"function":109,"next":901},{"index":901,"function":103,"para1":"29926"}])");
  loadTables();
  save().chapterId = 3;
  StartStoryServices();  // the interpreter, and the task and hint services that take its grants
  AvgManager* story = AvgManager::Instance();
  // Task 7 and hint 3 are what the chain grants when it finishes, and they come back below as
  // "Finish_Tasks [7]" and "Finish_Tips [3]".
  story->ExcuteFunction(900, std::vector<int>{7}, std::vector<int>{3});
  engine::GameObject* shown = world().findByName("ChapterEndClip", true);
  ASSERT_NE(shown, nullptr);
  panel_ = shown->handle();
  tick();
  // Without this check the test could pass on a chain that had already ended by itself before the
  // tap.
  ASSERT_TRUE(story->current.running()) << "the chain waits for the clip";
  animationDone();
  trace.clear();
  next();
  // The order matters: both grants come before the first save, so the save that closes chapter 3
  // already contains them.
  EXPECT_EQ(trace.lines({CustomType::Finish_Tasks, CustomType::Finish_Tips, CustomType::Save_Data}),
            (std::vector<std::string>{"Finish_Tasks [7]", "Finish_Tips [3]", "Save_Data true true", "Save_Data true true"}));
  EXPECT_EQ(save().chapterId, 4);
  // The grants must also survive the change of chapter, so they are looked up in the save that now
  // stands at chapter 4.
  EXPECT_TRUE(std::find(save().finishTask.begin(), save().finishTask.end(), 7) != save().finishTask.end());
  EXPECT_TRUE(std::find(save().finishTips.begin(), save().finishTips.end(), 3) != save().finishTips.end());
  // Five seconds outlast the 3 s clip, so a wait that was still alive would have resumed by now
  // and gone on to row 901.
  runFor(5);
  EXPECT_EQ(trace.count(CustomType::Finish_Func), 0u) << "nothing else of the stopped chain runs";
  EXPECT_EQ(toast(), "");
}

TEST_F(End, TheAdvertGateWatchedToItsRewardEntersTheNextChapter) {
  useSdk();
  open(3);
  animationDone();
  next();
  // The tap by itself only sends the request; chapter 3 stays current until the host's answer
  // arrives during the ticks below.
  ASSERT_EQ(host->requests(OshSDKInterfaceAndroid::kShowReward).size(), 1u);
  ASSERT_EQ(host->analyticsEvents().size(), 1u);
  EXPECT_EQ(host->analyticsEvents()[0].eventId, "ndo_hint_ad");
  EXPECT_EQ(host->analyticsEvents()[0].data.dump(), R"({"act_type":"3","act_id":"3"})");
  EXPECT_EQ(save().chapterId, 3);
  // Cleared after the tap, so the single save expected below belongs to the reward's answer and
  // not to the tap.
  trace.clear();
  ticks(5);
  // The watched advert is remembered under a key that ends in the chapter number, here 3, so each
  // chapter has its own gate.
  EXPECT_EQ(prefs.getInt("ShowADSuccess_3"), 1);
  EXPECT_EQ(save().chapterId, 4);
  EXPECT_EQ(save().currentChapterFinish, 0);
  EXPECT_EQ(trace.lines({CustomType::Save_Data}), (std::vector<std::string>{"Save_Data true true"}));
  EXPECT_EQ(panel(), nullptr);
}

TEST_F(End, ADeclinedAdvertKeepsThePanel) {
  FakeHostConfig hostConfig;
  // The host answers that no reward was earned. No preference is written then, which is why the
  // second tap asks the host again and the request count reaches 2.
  hostConfig.reward = FakeHostConfig::Reward::Declined;
  useSdk(hostConfig);
  open(3);
  animationDone();
  next();
  ticks(5);
  EXPECT_EQ(save().chapterId, 3);
  EXPECT_FALSE(prefs.has("ShowADSuccess_3"));
  ASSERT_NE(panel(), nullptr);
  next();  // the player can try again
  EXPECT_EQ(host->requests(OshSDKInterfaceAndroid::kShowReward).size(), 2u);
}

TEST_F(End, TheAdvertGateWithoutNetworkOpensTheErrorDialog) {
  useSdk();
  // The network is gone before the tap, so the gate must notice it first: the dialog opens and no
  // request reaches the host.
  reachability.set(engine::Reachability::NotReachable);
  open(3);
  animationDone();
  next();
  EXPECT_EQ(dialogMode(), LoadTipsViewType::NetworkErrorInChapterEndShowAD);
  // The dialog has to sit in the root's "ui_guide" layer, not merely exist somewhere in the world.
  EXPECT_EQ(view("loadingTipsView")->parent(), part(world().findByName("UIRoot"), "ui_guide"));
  EXPECT_TRUE(host->requests(OshSDKInterfaceAndroid::kShowReward).empty());
  EXPECT_EQ(save().chapterId, 3);
}

TEST_F(End, AWatchedAdvertIsNotAskedForAgain) {
  useSdk();
  // Stands for an advert watched in an earlier visit to this panel.
  prefs.setInt("ShowADSuccess_3", 1);
  open(3);
  animationDone();
  trace.clear();
  next();
  EXPECT_TRUE(host->requests(OshSDKInterfaceAndroid::kShowReward).empty());
  EXPECT_EQ(save().chapterId, 4);
  // no finish flag and no save before leaving
  EXPECT_EQ(trace.lines({CustomType::Save_Data, CustomType::Stop_Bgm}),
            (std::vector<std::string>{"Stop_Bgm", "Save_Data true true"}));
}

TEST_F(End, TheFirstAndTheLastChapterAreNeverGated) {
  useSdk();
  // Chapter 1 goes straight to chapter 2 although the publisher's SDK is in use.
  open(1);
  animationDone();
  next();
  EXPECT_EQ(save().chapterId, 2);
  EXPECT_TRUE(host->requests(OshSDKInterfaceAndroid::kShowReward).empty());

  open(5);  // next 0: the last chapter so far
  // No animationDone is needed here: the static flag is still set from chapter 1's panel.
  next();
  EXPECT_TRUE(host->requests(OshSDKInterfaceAndroid::kShowReward).empty());
  EXPECT_EQ(save().chapterId, 5);
  // With no chapter to go to, the finish flag stays set in the save and the login screen takes
  // over.
  EXPECT_EQ(save().currentChapterFinish, 1);
  ASSERT_NE(view("LoginView"), nullptr);
  EXPECT_TRUE(view("LoginView")->activeSelf());
}

TEST_F(End, AfterTheLastChapterTheLoginScreenComesAndTheNextLoginShowsThisPanelAgain) {
  config()->loginType = LoginType::None;
  // An inactive view is registered beforehand to show that leaving clears the whole registry:
  // afterwards LoginView is its one entry.
  UIManager::OpenNormalPanel("UseragreementView", UILayer::UITip)->setActive(false);
  open(6);
  animationDone();
  trace.clear();
  next();
  // once for the finish flag, once as the last chapter's own save
  EXPECT_EQ(trace.lines({CustomType::Save_Data, CustomType::Stop_Bgm}),
            (std::vector<std::string>{"Save_Data true true", "Save_Data true true", "Stop_Bgm"}));
  EXPECT_EQ(save().currentChapterFinish, 1);
  tick();
  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(UIManager::normalPanels.size(), 1u);
  ASSERT_NE(view("LoginView"), nullptr);

  ResourcesManager::Instance()->_setAllRes = true;
  runFor(0.2);
  tapPart(view("LoginView"), "btn_login");
  tick();
  // Looked up by name because the login opened a new panel, while panel_ still refers to the one
  // that was destroyed. With chapter 6 saved as finished, the login leads back to the ending.
  engine::GameObject* again = world().findByName("ChapterEnd");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(shown(again, "tex_ending"));
}

TEST_F(End, ProgressAndFinishOfTheDownload) {
  // Makes chapter 3's pack count as not downloaded, with a size of 57 MB.
  packMissing(3, 57);
  open(3);
  animationDone();  // the offer greys the button and stops its animation
  ASSERT_FALSE(buttonAnimating());
  // Confirms that the button has really lost its red, so that the same colour found at the end
  // proves it was restored.
  ASSERT_NE(buttonColour(), (engine::Color{0.68f, 0.0f, 0.0f, 1.0f}));
  // Nothing loaded yet is shown as 3% with the slider at 0.03, so the bar is never quite empty at
  // the start; 57 of 100 is shown unchanged as 57% and 0.57.
  EventCenter::Emit(CustomType::ShowLoadingSlider, 0, 100);
  EXPECT_FALSE(shown(panel(), "btn_nextChap/tex_next"));
  EXPECT_TRUE(shown(panel(), "loadingSlider"));
  EXPECT_EQ(textAt(panel(), "loadingSlider/tex_progress"), "3%");
  EXPECT_FLOAT_EQ(panel()->find("loadingSlider")->getComponent<engine::Slider>()->value(), 0.03f);
  EventCenter::Emit(CustomType::ShowLoadingSlider, 57, 100);
  EXPECT_EQ(textAt(panel(), "loadingSlider/tex_progress"), "57%");
  EXPECT_FLOAT_EQ(panel()->find("loadingSlider")->getComponent<engine::Slider>()->value(), 0.57f);

  // Ending the download undoes the whole offer: the slider goes, and the button's colour,
  // animation and caption come back.
  EventCenter::Emit(CustomType::HideLoadingSlider);
  EXPECT_FALSE(shown(panel(), "loadingSlider"));
  EXPECT_EQ(buttonColour(), (engine::Color{0.68f, 0.0f, 0.0f, 1.0f}));
  EXPECT_TRUE(buttonAnimating());
  EXPECT_TRUE(shown(panel(), "btn_nextChap/tex_next"));
}

TEST_F(End, AMissingPackIsOfferedWhenTheAnimationEnds) {
  useSdk();
  packMissing(3, 57);
  open(3);
  animationDone();
  EXPECT_EQ(dialogMode(), LoadTipsViewType::ChapterEndUpdate);
  // The size in the text is the one given to packMissing.
  EXPECT_EQ(textAt(view("loadingTipsView"), "bg/Content"), "T29929 57 MB");
  EXPECT_TRUE(shown(panel(), "loadingSlider"));
  EXPECT_FALSE(shown(panel(), "btn_nextChap/tex_next"));
  EXPECT_FALSE(buttonAnimating());
  EXPECT_EQ(analyticsNames(), (std::vector<std::string>{"ndo_show_chapterDownload"}));
  EXPECT_EQ(host->analyticsEvents()[0].data.dump(), R"({"scene":"chapterEnd"})");
}

TEST_F(End, DecliningTheDownloadReturnsToTheLoginScreen) {
  packMissing(3, 57);
  // Opened so that declining has another view to remove besides the dialog; LoginView must be the
  // one left registered.
  UIManager::OpenNormalPanel("UseragreementView", UILayer::UITip);
  open(3);
  animationDone();
  trace.clear();
  EventCenter::Emit(CustomType::ChapterEndDownloadCancel);  // the dialog's "later"
  EXPECT_EQ(trace.count(CustomType::Stop_Bgm), 1u);
  EXPECT_EQ(res()->loadRemoteABStep, LoadRemoteABStep::LoadResFinish);
  tick();
  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(view("loadingTipsView"), nullptr);
  EXPECT_EQ(view("UseragreementView"), nullptr);
  ASSERT_NE(view("LoginView"), nullptr);
  EXPECT_EQ(UIManager::normalPanels.size(), 1u);
}

TEST_F(End, WithoutNetworkTheAcceptedDownloadOffersTheRetry) {
  packMissing(3, 57);
  open(3);
  animationDone();
  // The network is lost after the offer but before it is accepted, so it is the accepting tap that
  // has to notice.
  reachability.set(engine::Reachability::NotReachable);
  tapPart(view("loadingTipsView"), "bg/btn_redM");
  EXPECT_EQ(dialogMode(), LoadTipsViewType::NetworkErrorInChapterEnd);
  EXPECT_EQ(res()->loadRemoteABStep, LoadRemoteABStep::NetworkError);
  EXPECT_NE(panel(), nullptr);
}

TEST_F(End, ADownloadThatFailsAtOnceOffersTheRetry) {
  packMissing(3, 57);  // a plain-http address the resource layer does not accept: nothing downloads
  open(3);
  animationDone();
  tapPart(view("loadingTipsView"), "bg/btn_redM");
  EXPECT_EQ(dialogMode(), LoadTipsViewType::NetworkErrorInChapterEnd);
  // The panel must stop waiting when nothing could be started, or the player would be stuck behind
  // a download that never ends.
  EXPECT_FALSE(end()->WaitingForDownload());
  EXPECT_FALSE(shown(panel(), "loadingSlider"));
  EXPECT_FALSE(res()->IsChapterDownloaded(3));
  runFor(1.0);  // and nothing else happens meanwhile
  EXPECT_EQ(dialogMode(), LoadTipsViewType::NetworkErrorInChapterEnd);
  EXPECT_EQ(save().chapterId, 3);
}

TEST_F(End, ADownloadThatFailsOffersTheRetryInsteadOfWaitingForEver) {
  test::LoopbackServer server;
  server.fault("/prefabs/cp3", test::LoopbackServer::Fault::Fail500);
  // With the server's own address as the app domain, the download really starts, so the panel is
  // seen waiting before the failure arrives.
  ResourcesManager::_appDomain = server.base() + "/";
  packMissing(3, 57, server.base());
  open(3);
  animationDone();
  tapPart(view("loadingTipsView"), "bg/btn_redM");
  EXPECT_TRUE(end()->WaitingForDownload());
  // The answer comes from a server that does not follow the world's clock, so running a fixed
  // amount of game time would not be enough.
  ASSERT_TRUE(tickUntilReal([&] { return dialogMode() == LoadTipsViewType::NetworkErrorInChapterEnd; }));
  EXPECT_FALSE(end()->WaitingForDownload());
  EXPECT_FALSE(shown(panel(), "loadingSlider"));
  EXPECT_FALSE(res()->IsChapterDownloaded(3));
  // The pack is still missing, so the button must not get its active colour back.
  EXPECT_NE(buttonColour(), (engine::Color{0.68f, 0.0f, 0.0f, 1.0f}));

  // the retry starts another attempt, which this chapter end waits for again
  trace.clear();
  tapPart(view("loadingTipsView"), "bg/btn_confirm");
  // The retry goes through the same start event as the first attempt, which is how this panel
  // comes to wait again.
  EXPECT_EQ(trace.count(CustomType::ChapterEndDownloadStart), 1u);
  EXPECT_TRUE(end()->WaitingForDownload());
  ASSERT_TRUE(tickUntilReal([&] { return !end()->WaitingForDownload(); }));
  EXPECT_EQ(dialogMode(), LoadTipsViewType::NetworkErrorInChapterEnd);
  // One request for each attempt: the failure alone does not start another one.
  EXPECT_EQ(server.requests("HEAD", "/prefabs/cp3").size(), 2u);
}

TEST_F(End, ADownloadStoppedByANetworkErrorOffersTheRetry) {
  test::LoopbackServer server;
  // The server holds the request open, so the download is still under way when the network error
  // comes.
  server.fault("/prefabs/cp3", test::LoopbackServer::Fault::Stall);
  ResourcesManager::_appDomain = server.base() + "/";
  packMissing(3, 57, server.base());
  open(3);
  animationDone();
  tapPart(view("loadingTipsView"), "bg/btn_redM");
  ticks(3);
  ASSERT_TRUE(end()->WaitingForDownload());
  // the network goes while downloading: the resource layer stops all its routines, no 85 comes
  res()->HandleNetworkError(NetworkErrorType::ConnectErrorInGameEnd);
  ticks(2);
  EXPECT_EQ(dialogMode(), LoadTipsViewType::NetworkErrorInChapterEnd);
  // No finish event arrives in this case, so the panel has to end its wait from the stopped
  // download itself.
  EXPECT_FALSE(end()->WaitingForDownload());
  // Lets the held requests go before the server leaves scope.
  server.releaseStalls();
}

TEST_F(End, ADownloadedPackLetsThePlayerGoOnToTheNextChapter) {
  config()->loginType = LoginType::None;
  test::LoopbackServer server;
  engine::ArchiveWriter writer;
  // The served pack is a real archive with one template, so it can be opened after the download
  // like any other.
  writer.add("prefabs/cp3/Cp3Probe.prefab", R"({"name": "Cp3Probe"})");
  const std::string pack = writer.finish().valueOr(std::string());
  ASSERT_FALSE(pack.empty());
  server.serve("/prefabs/cp3", pack);
  ResourcesManager::_appDomain = server.base() + "/";
  // Both folders lie under the "/data" of the fixture, so the download is written to the files in
  // memory.
  ResourcesManager::_abSaveDir = "/data/AssetBundle";
  ResourcesManager::_abDownloadTmpDir = "/data/tmp";
  packMissing(3, 1.0, server.base());
  // Set after packMissing, so the list's entry for the pack carries the checksum of the bytes the
  // server actually sends.
  res()->_remoteABList.set("prefabs/cp3", ABInfo{engine::md5Hex(pack), 1.0});
  open(3);
  animationDone();
  tapPart(view("loadingTipsView"), "bg/btn_redM");
  ASSERT_TRUE(tickUntilReal([&] { return !end()->WaitingForDownload(); }));

  EXPECT_TRUE(res()->IsChapterDownloaded(3));
  // A finished download opens no dialog; the panel just returns to its normal state and waits for
  // the player's tap.
  EXPECT_EQ(dialogMode(), LoadTipsViewType::None);
  EXPECT_FALSE(shown(panel(), "loadingSlider"));
  EXPECT_TRUE(shown(panel(), "btn_nextChap/tex_next"));
  EXPECT_TRUE(buttonAnimating());
  EXPECT_EQ(buttonColour(), (engine::Color{0.68f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(server.requests("HEAD", "/prefabs/cp3").size(), 1u);

  next();
  EXPECT_EQ(save().chapterId, 4);
  EXPECT_EQ(dialogMode(), LoadTipsViewType::None);
}

TEST_F(End, InALaterChapterEndAMissingPackIsOfferedInsteadOfAdvancing) {
  config()->loginType = LoginType::None;
  // With the flag still clear, the early tap below would simply be ignored, as it is on the first
  // chapter end of a run.
  ChapterEnd::chapterEndAniFinish = true;  // an earlier chapter end of this run
  packMissing(3, 57);
  open(3);
  // The tap checks for the pack itself, so the offer appears without the animation event and the
  // chapter does not advance.
  next();  // before this panel's animation event
  EXPECT_EQ(save().chapterId, 3);
  EXPECT_EQ(dialogMode(), LoadTipsViewType::ChapterEndUpdate);
}

TEST_F(End, APanelThatWasLeftNeverAnswersAgain) {
  config()->loginType = LoginType::None;
  open(3);
  animationDone();
  next();  // chapter 4 now
  tick();
  // A listener left behind by the first panel would also react to the events meant for chapter 4's
  // panel.
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::ShowChapterEndBtn), 0u);
  engine::GameObject* second = open(4);
  ASSERT_NE(second, nullptr);
  // One listener for each event, which can only be the second panel's, since the count was 0
  // before it opened.
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::ShowChapterEndBtn), 1u);
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::ChapterEndDownloadCancel), 1u);
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::ChapterEndDownloadStart), 1u);
  trace.clear();
  EventCenter::Emit(CustomType::ChapterEndDownloadCancel);
  // A leftover listener would stop the music a second time and make this count 2.
  EXPECT_EQ(trace.count(CustomType::Stop_Bgm), 1u);
}

TEST_F(End, ARepeatedRewardAnswerEntersTheNextChapterOnce) {
  FakeHostConfig hostConfig;
  // The host sends the same reward answer twice. If both were acted on, the chapter would move
  // from 3 past 4.
  hostConfig.duplicateReward = true;
  useSdk(hostConfig);
  open(3);
  animationDone();
  next();
  // Enough ticks for the repeated answer to arrive as well, not just the first.
  ticks(6);
  EXPECT_EQ(save().chapterId, 4);
}

}  // namespace
