/*
 * Parses a tint and two skip lists once at construction, then merges the lists into child names
 * and recolours the panel's remaining subtrees when the row runs. A bad colour leaves `color`
 * empty, and the run then skips the tint but still waits and hands on.
 */
#include "story/commands/FunctionColor.h"

#include <algorithm>

#include "core/ContentError.h"
#include "core/Utils.h"
#include "core/tables/JsonManager.h"
#include "engine/ui/graphic.h"
#include "story/FunctionParams.h"

FunctionColor::FunctionColor(const FunctionData& functionData)
    : FunctionBase(functionData),
      sceneId(FunctionParams::Id(functionData.para1)),
      eliminate(FunctionParams::IdList(functionData.para3)),
      eliminateName(FunctionParams::Names(functionData.para4)) {
  try {
    color = FunctionParams::Numbers(functionData.para2);
  } catch (const FormatError&) {
    color.reset();
  }
  // Two numbers fail here; a fourth passes and is ignored, since CallFunc reads indices 0 to 2.
  // The reset lets CallFunc index after a single test of `color`.
  if (!color || color->size() < 3) {
    Utils::LogError("颜色方法:" + std::to_string(index) + "颜色参数配置错误");
    color.reset();
  }
}

engine::Routine FunctionColor::CallFunc() {
  Busy();
  RecordKind();

  std::vector<std::string> skip;
  if (eliminate) {
    SceneTable& scenes = *JsonManager::Instance()->sceneTable();
    for (int id : *eliminate) skip.push_back(scenes.GetData(id).path);
  }
  skip.insert(skip.end(), eliminateName.begin(), eliminateName.end());

  engine::GameObject* panel = color ? LoadedPanel(sceneId) : nullptr;
  if (panel) {
    const float r = (*color)[0], g = (*color)[1], b = (*color)[2];
    for (size_t i = 0; i < panel->childCount(); ++i) {
      engine::GameObject* child = panel->child(i);
      // Skipping a direct child spares its whole subtree, because the component searches start at
      // the child. The same name deeper down is not matched.
      if (std::find(skip.begin(), skip.end(), child->name()) != skip.end()) continue;
      for (engine::Image* image : child->getComponentsInChildren<engine::Image>(true))
        if (image->sprite) image->color = {r, g, b, image->color.a};
      for (engine::RawImage* raw : child->getComponentsInChildren<engine::RawImage>(true))
        if (raw->texture) raw->color = {r, g, b, raw->color.a};
    }
  }
  co_await engine::wait::seconds(0.1f);
  Done();
  co_await HandOn();
}
