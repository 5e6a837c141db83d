#pragma once
// Small helpers the near-scene kinds share.
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace nearscene {

// The direct child of that name, else the first object of that name below `root` (inactive
// objects included); nullptr when there is none.
engine::GameObject* FindPart(engine::GameObject* root, std::string_view name);
// Whether `sceneId` is the front-most near scene of the interpreter.
bool IsOnTop(int sceneId);
// Opens "GameRuleView" on the tip layer with the "language" row of `languageId` (0: nothing).
void OpenRules(int languageId);

}  // namespace nearscene
