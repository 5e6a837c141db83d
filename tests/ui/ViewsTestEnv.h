#pragma once
// The fixture of the menu and dialog view tests: the interface-shell world (real templates, the
// launch scene's interface root) plus the content those views read, the publisher SDK on the
// desktop stand-in host (Android channel), a recording browser, a network whose reachability the
// test sets, and a trace of the bus.
//
// Content: chapters 1..6 (ending template "ChapterEnd"; next 2, 3, 4, 5, 0, -1; chapter 3 is named
// "第三章" / "夜"), and every language row the views use, each "T<id>" unless a test needs a
// particular text (29929 "T29929 {0} MB", 29940 "剩余{0}次"). Tests add rows with table() and
// loadTables() again.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameDataManager.h"
#include "engine/net/reachability.h"
#include "engine/platform/browser.h"
#include "publisher/FakeHostActivity.h"
#include "publisher/HostActivity.h"
#include "support/common/recording_browser.h"
#include "support/game/EventTrace.h"
#include "support/game/UiTestEnv.h"

class UIContent;

namespace test {

class ViewsTest : public UiTestEnv {
 protected:
  ViewsTest();
  ~ViewsTest() override;

  // The default chapter and language rows, with `extraLanguage` appended to the language table.
  static std::string chapterRows();
  static std::string languageRows(const std::string& extraLanguage = "");

  // Publisher login on the desktop stand-in host; returns it.
  std::shared_ptr<FakeHostActivity> useSdk(FakeHostConfig config = {});
  std::vector<std::string> analyticsNames() const;
  // The data of every analytics event of that name, as JSON text, in order.
  std::vector<std::string> analytics(const std::string& eventId) const;
  // Ticks until `done` holds, letting real time pass while a network transfer is pending; false
  // after `realSeconds` of real time.
  bool tickUntilReal(const std::function<bool()>& done, double realSeconds = 20);

  GameDataManager* config() { return GameDataManager::Instance(); }

  // The registered view `name` (nullptr when none) and an object below it.
  static engine::GameObject* view(const std::string& name);
  static engine::GameObject* part(engine::GameObject* root, const std::string& path);
  // Whether the object at `path` below `root` is active itself (false when it is missing).
  static bool shown(engine::GameObject* root, const std::string& path);
  static std::string textAt(engine::GameObject* root, const std::string& path);
  // Taps the object at `path` below `root` (one tick).
  void tapPart(engine::GameObject* root, const std::string& path);
  // The text of the toast on screen, "" when none is shown.
  static std::string toast();
  // Network mode in which the save of chapter `c` misses `size` MB of the next chapter's pack
  // (archive "prefabs/cp<c>", downloaded from `domain`).
  static void packMissing(int c, double size, const std::string& domain = "http://127.0.0.1:9");
  // A picture archive (e.g. "sprites/propicon") holding a small picture under each name.
  static void addPictures(const std::string& abPath, const std::vector<std::string>& names);

  UIContent* root = nullptr;
  RecordingBrowser browser;
  engine::FixedReachability reachability{engine::Reachability::LocalArea};
  std::shared_ptr<FakeHostActivity> host;
  EventTrace trace;

 private:
  engine::ScopedBrowser scopedBrowser_;
  engine::ScopedReachability scopedReachability_;
  ScopedHostActivity scopedHost_;
};

}  // namespace test
