#pragma once
// The download and network dialog (template "loadingTipsView"). Every opening passes
// [LoadTipsViewType mode, int download size]; the dialog fills its title, text and one or two of its
// three buttons for that mode, and the buttons answer through bus events (86, 87, 88), the resource
// layer's steps and the system browser. It is also the notice of tables that could not be read
// ([TableReadError, 0, message]), whose one button reads them again.
//
//   UIManager::OpenNormalPanel("loadingTipsView", UILayer::UIGuide, {LoadTipsViewType::ChapterEndUpdate, 57});
//
// Each opening first hides the three buttons and drops the actions an earlier opening bound to them,
// so a reused dialog only ever runs the current mode's actions. Store pages come from the game
// server's documents: only https addresses are opened; anything else gets toast 29921 and a
// warning that leaves out the address's query.
#include <functional>
#include <string>

#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "ui/ViewBase.h"
#include "ui/views/LoadTipsViewType.h"

class LoadingTips : public ViewBase {
 public:
  engine::Handle<engine::Text> title;            // "title"
  engine::Handle<engine::Text> content;          // "Content"
  engine::Handle<engine::GameObject> leftBtn;    // "btn_yellowM": a button with its label
  engine::Handle<engine::GameObject> rightBtn;   // "btn_redM"
  engine::Handle<engine::GameObject> confirmBtn; // "btn_confirm"
  LoadTipsViewType _loadinTipsType = LoadTipsViewType::None;

  static constexpr const char* kViewName = "loadingTipsView";
  static constexpr int kNoStoreAddressTextId = 29921;
  static constexpr const char* kRetryLabel = "重试";

  void InitData(const ViewArgs& data) override;
  // `message`: the text of the TableReadError mode.
  void InitUI(LoadTipsViewType _type, int downloadSize, const std::string& message = {});
  void HideThis();

  // ---- button actions
  void OnConfirmBtnClick();
  void StoreUpdateLeftBtnClick();
  void StoreUpdateRightBtnClick();
  void OnLeftBtnClick();
  void OnRightBtnClick();
  void OnChapterEndLeftBtnClick();
  void OnChapterEndRightBtnClick();
  void OnLoginConfirmBtnClick();
  void LoginRetry();
  void DownloadRetry();
  void OnCloseBtnClick();
  void TablesRetry();

  // Opens a store page from a server document: https only. False (toast 29921, warning) for an
  // address that is not https and for one the browser fails to open.
  static bool OpenStorePage(const std::string& url);
  // The address without its query and fragment, for log lines.
  static std::string WithoutQuery(const std::string& url);

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;

 private:
  void findParts();
  // Shows the button, sets its label (when `labelId` is not 0) and binds its one action.
  void setButton(const engine::Handle<engine::GameObject>& button, int labelId, std::function<void()> action);
  static void selectDownload(const char* scene, bool yes);
};
