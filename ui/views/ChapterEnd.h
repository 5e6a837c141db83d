#pragma once
// The view of each chapter's ending template (made by UIManager::OpenChapterEnd on UITip, not in the
// panel registry). It shows the chapter's title, waits for the ending animation (bus 92), makes sure
// the next chapter's pack is on the device (network mode), gates the next chapter behind one
// rewarded advert per chapter with the publisher login, and then starts the next chapter or, after
// the last one, returns to the login screen.
//
//   92 ─ pack missing? ─ yes: bar + "loadingTipsView" [ChapterEndUpdate, size] on UIGuide
//   87 (accepted) ─ reachable: DoChapterDownload(GameEnd), wait until the pack is marked or the
//                   download has stopped without it ─ failed: [NetworkErrorInChapterEnd, 0] (retry)
//                 └ unreachable: [NetworkErrorInChapterEnd, 0]
//   84/85 progress / finished; 86 (declined) ─ back to the login screen
//   next ─ ignored before the first ending animation of the run; a pack still missing is offered
//          again instead of advancing; then the advert gate and OnNextCallBack
//
// Leaving the panel (next chapter, login screen) destroys it, which removes its five bus listeners,
// so a later chapter end is the only one answering the dialog and the animation event. Main thread.
#include <string>

#include "core/records/ChapterData.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "ui/ViewBase.h"

class ChapterEnd : public ViewBase {
 public:
  engine::Handle<engine::Button> btn_nextChap;    // with an image and an animation
  engine::Handle<engine::GameObject> tex_next;
  engine::Handle<engine::GameObject> tex_finish;
  engine::Handle<engine::GameObject> tex_ending;
  engine::Handle<engine::Text> tex_top;           // may be absent
  engine::Handle<engine::GameObject> loadingSlider;  // with a slider
  engine::Handle<engine::GameObject> tex_progress;   // with a text label

  // The ending animation has finished once in this run (shared by every chapter-end panel).
  static inline bool chapterEndAniFinish = false;

  static constexpr int kBackendDownloadTextId = 29926;
  static constexpr const char* kShowAdKey = "ShowADSuccess_";
  static inline const engine::Color kReadyColor{0.68f, 0.0f, 0.0f, 1.0f};
  static inline const engine::Color kWaitingColor{0.5f, 0.5f, 0.5f, 1.0f};

  void ShowEnd();
  // The chapter's name and title, one character per line, a blank line between them.
  static std::string VerticalTitle(const std::string& name, const std::string& title);

  // ---- bus handlers
  void ShowChapterEndAniFinish();
  void ChapterEndDownloadStart();
  void HandleLoadingSlider(int progress, int total);
  void HideLoadingSlider();
  void ChapterEndDownloadCancel();

  // ---- next chapter
  void ToNextChapter();
  void GoToNextChapter(const ChapterData& chapterData);
  void OnNextCallBack(const ChapterData& chapterData);
  static bool IsShowADSuccess(int chapterID);
  static void SetShowADSuccess(int chapterID);

  // A download accepted here is being waited for.
  bool WaitingForDownload() const { return awaitingPack_; }
  // The panel has been left (it is going away).
  bool Left() const { return left_; }

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void onEnable() override;
  void onDestroy() override;

 private:
  void subscribe(bool on);
  void offerDownload(int size);
  engine::Routine DownloadNextChapter(ChapterData row);
  void downloadFailed();
  void setButtonWaiting(bool waiting);
  // Hides the panel, drops its listeners and destroys it at the end of the frame.
  void leave();
  static const ChapterData& savedChapter();

  bool listening_ = false;
  bool left_ = false;
  bool awaitingPack_ = false;  // cleared by whichever of the finish (85) and the wait answers first
  engine::RoutineHandle download_;
};
