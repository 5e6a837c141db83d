#pragma once
// The confirmation that erases the saved game (template "ClearDataView", layer UITip, no
// arguments), opened from the login screen's settings.
//
// Confirm: while the login-time loading is unfinished (ResourcesManager::_setAllRes false) or a
// chapter download runs (_isBackendDownload) the erase is refused with a line (text 29924 or 29925)
// shown for 2 s; otherwise Clear_Data (59) is emitted, the view hides and "NoticeView" opens.
// `clickBtn` keeps a second confirmation from running while one is handled or the line is shown.
#include <string>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/ui/widgets.h"
#include "ui/ViewBase.h"

class ClearDataView : public ViewBase {
 public:
  engine::Handle<engine::Button> btnClose;
  engine::Handle<engine::Button> btnClearData;  // confirm
  engine::Handle<engine::GameObject> forbidObj;  // the refusal line, with a text label
  bool clickBtn = false;

  static constexpr int kLoadingTextId = 29924;
  static constexpr int kDownloadingTextId = 29925;
  static constexpr float kRefusalSeconds = 2.0f;

  void OnBtnClearDataClicked();
  void OnBtnCloseClicked();
  engine::Routine HideTextObj(std::string tex);

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
};
