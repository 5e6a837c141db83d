// Clearing the save: the confirmation through real taps, the refusal while loading or downloading,
// the notice that leads back to the login screen, and the agreement texts.
#include <gtest/gtest.h>

#include "core/SaveManager.h"
#include "engine/core/input.h"
#include "engine/platform/log.h"
#include "resources/ResourcesManager.h"
#include "tests/ui/ViewsTestEnv.h"
#include "ui/UIManager.h"
#include "ui/views/ClearDataView.h"
#include "ui/views/PrivacyagreementView.h"
#include "ui/views/UseragreementView.h"

namespace {

using test::ViewsTest;

// Each test starts from a save in chapter 4 with loading finished. The tests then tap the real
// buttons of the dialog and read the outcome from the event trace, the save data and the active
// state of the panels.
class ClearData : public ViewsTest {
 protected:
  ClearData() {
    // With this flag true the erase is accepted. Tests of the refusal set it back to false before
    // they open the dialog.
    ResourcesManager::Instance()->_setAllRes = true;
    // A fresh game starts in chapter 1, so 4 tells an untouched save from an erased one.
    SaveManager::currentData.chapterId = 4;
    config();  // the data manager erases on Clear_Data
  }
  engine::GameObject* open() { return UIManager::OpenNormalPanel("ClearDataView", UILayer::UITip); }
  engine::GameObject* dialog() { return view("ClearDataView"); }
  bool refusalShown() { return shown(dialog(), "bg/forbidObj"); }
  // Both press and release pairs are injected before the single tick, so the view meets two
  // complete taps in one frame. The position is computed once beforehand, because the first tap
  // may already close the dialog.
  void doubleTap(const std::string& path) {
    const engine::Vec2 at = screenCentre(*part(dialog(), path));
    auto& input = world().system<engine::Input>();
    for (int i = 0; i < 2; ++i) {
      input.injectPointerDown(at);
      input.injectPointerUp(at);
    }
    tick();
  }
};

TEST_F(ClearData, TwoTapsInOneFrameEraseOnce) {
  open();
  doubleTap("bg/btnClearData");
  EXPECT_EQ(trace.count(CustomType::Clear_Data), 1u);
  EXPECT_FALSE(dialog()->activeSelf());
  ASSERT_NE(view("NoticeView"), nullptr);
  EXPECT_TRUE(view("NoticeView")->activeSelf());
  // Chapter 1 instead of 4 shows that the data manager really handled the event, not merely that
  // it was raised.
  EXPECT_EQ(SaveManager::currentData.chapterId, 1);  // a fresh game
  EXPECT_FALSE(dialog()->getComponent<ClearDataView>()->clickBtn);
}

TEST_F(ClearData, BeforeTheLoadingFinishedTheEraseIsRefusedForTwoSeconds) {
  ResourcesManager::Instance()->_setAllRes = false;
  open();
  engine::LogCapture log;
  tapPart(dialog(), "bg/btnClearData");
  EXPECT_TRUE(refusalShown());
  EXPECT_EQ(textAt(dialog(), "bg/forbidObj"), "T29924");
  runFor(1.0);
  tapPart(dialog(), "bg/btnClearData");  // ignored while the line is up
  EXPECT_EQ(trace.count(CustomType::Clear_Data), 0u);
  size_t confirmations = 0;
  // Two taps were made but one log line is expected, so the second tap must end before the
  // confirmation is logged.
  for (const auto& line : log.lines()) confirmations += line.text.find("clear data") != std::string::npos ? 1 : 0;
  EXPECT_EQ(confirmations, 1u);
  // 1.0 s + 0.85 s is still short of the two seconds, and the next 0.2 s passes them. Had the
  // second tap restarted the countdown, the line would stay up until about 3 s.
  runFor(0.85);
  EXPECT_TRUE(refusalShown());
  runFor(0.2);
  EXPECT_FALSE(refusalShown());  // 2.0 s after the first tap, not after the second
  // This runs past the moment at which a countdown begun by the second tap would have ended.
  runFor(1.0);
  EXPECT_FALSE(refusalShown());
  EXPECT_EQ(SaveManager::currentData.chapterId, 4);
  EXPECT_FALSE(dialog()->getComponent<ClearDataView>()->clickBtn);
}

TEST_F(ClearData, DuringAChapterDownloadTheRefusalSaysSo) {
  ResourcesManager::Instance()->_isBackendDownload = true;
  open();
  // Two taps in one frame must not get past the refusal either: no event is raised and the chapter
  // stays 4.
  doubleTap("bg/btnClearData");
  EXPECT_TRUE(refusalShown());
  EXPECT_EQ(textAt(dialog(), "bg/forbidObj"), "T29925");
  EXPECT_EQ(trace.count(CustomType::Clear_Data), 0u);
  EXPECT_EQ(SaveManager::currentData.chapterId, 4);
}

// The dialog is closed while the refusal is still up, before its two seconds have passed. The
// guard must be released by the closing itself, or the button would be dead when the panel is
// opened again.
TEST_F(ClearData, ClosingClearsTheGuard) {
  ResourcesManager::Instance()->_setAllRes = false;
  open();
  tapPart(dialog(), "bg/btnClearData");
  tapPart(dialog(), "bg/btnClose");
  EXPECT_FALSE(dialog()->activeSelf());
  EXPECT_FALSE(dialog()->getComponent<ClearDataView>()->clickBtn);
}

TEST_F(ClearData, TheNoticeLeadsToTheLoginScreenOverTheFreshGame) {
  engine::GameObject* login = UIManager::OpenNormalPanel("LoginView", UILayer::UIView);
  runFor(0.2);
  // A settings panel is opened as well, so that there is something besides the dialog and the
  // notice which the notice must close.
  UIManager::OpenNormalPanel("SettingView", UILayer::UITip, {true});
  open();
  tapPart(dialog(), "bg/btnClearData");
  tapPart(view("NoticeView"), "bg/btnClose");
  for (const auto& [name, handle] : UIManager::normalPanels) {
    // The login screen is the one panel that has to stay active; it is checked on its own after
    // the loop.
    if (name == "LoginView") continue;
    EXPECT_FALSE(handle->activeSelf()) << name;
  }
  EXPECT_TRUE(login->activeSelf());

  // the next login enters the fresh game's chapter 1 at its first scene
  ASSERT_TRUE(shown(login, "btn_login"));
  tapPart(login, "btn_login");
  EXPECT_EQ(SaveManager::currentData.chapterId, 1);
  EXPECT_EQ(SaveManager::currentData.GetSceneId(), 101);
}

TEST_F(ClearData, AgreementTextsCloseThemselves) {
  engine::GameObject* user = UIManager::OpenNormalPanel("UseragreementView", UILayer::UITip);
  user->getComponent<UseragreementView>()->SetContentText("条款");
  EXPECT_EQ(textAt(user, "bg/contentText"), "条款");
  tapPart(user, "bg/m_closeBtn");
  EXPECT_FALSE(user->activeSelf());

  engine::GameObject* privacy = UIManager::OpenNormalPanel("PrivacyView", UILayer::UITip);
  ASSERT_NE(privacy->getComponent<PrivacyagreementView>(), nullptr);
  privacy->getComponent<PrivacyagreementView>()->SetContentText("隐私");
  EXPECT_EQ(textAt(privacy, "bg/contentText"), "隐私");
  tapPart(privacy, "bg/m_closeBtn");
  EXPECT_FALSE(privacy->activeSelf());
}

}  // namespace
