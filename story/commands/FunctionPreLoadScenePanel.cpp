/*
 * Has the UI manager prepare a panel on the Scene layer, then calls Done and yields one frame
 * before the next row.
 */
#include "story/commands/FunctionPreLoadScenePanel.h"

#include "story/FunctionParams.h"
#include "ui/UIManager.h"

FunctionPreLoadScenePanel::FunctionPreLoadScenePanel(const FunctionData& functionData)
    : FunctionBase(functionData), sceneID(FunctionParams::Id(functionData.para1)) {}

engine::Routine FunctionPreLoadScenePanel::CallFunc() {
  Busy();
  RecordKind();
  UIManager::PreLoadScenePanel(sceneID, UILayer::Scene);
  Done();
  co_await engine::wait::frame();
  co_await HandOn();
}
