/*
 * Finds named parts in a panel, tells which near scene is in front, and opens the rules view for a
 * text row.
 */
#include "story/scenes/NearSceneParts.h"

#include <any>

#include "core/tables/JsonManager.h"
#include "engine/core/object.h"
#include "story/AvgManager.h"
#include "ui/UIManager.h"

namespace nearscene {

engine::GameObject* FindPart(engine::GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  if (engine::GameObject* direct = root->findChild(name)) return direct;
  engine::GameObject* found = nullptr;
  root->walk(
      [&](engine::GameObject& o) {
        // The root itself never matches, even when it bears the name; returning false ends the
        // walk at the first hit.
        if (&o != root && o.name() == name) {
          found = &o;
          return false;
        }
        return true;
      },
      true);
  return found;
}

bool IsOnTop(int sceneId) {
  const std::vector<int>& stack = AvgManager::Instance()->nearScene;
  // back() on an empty vector is undefined, hence the test before it.
  return !stack.empty() && stack.back() == sceneId;
}

void OpenRules(int languageId) {
  if (languageId == 0) return;
  const LanguageData& row = JsonManager::Instance()->languageTable()->GetData(languageId);
  UIManager::OpenNormalPanel("GameRuleView", UILayer::UITip, ViewArgs{std::any(row)});
}

}  // namespace nearscene
