/*
 * Checks kind numbers and gives their names, both by scanning one constant table that has to be
 * kept in step with the enum by hand.
 */
#include "story/FunctionType.h"

namespace {
struct Named {
  FunctionType type;
  const char* name;
};
// None is left out on purpose of the lookups below: IsFunctionType(0) is false and
// FunctionTypeName(None) gives "0". A kind missing here would still be built by the factory, but
// be reported as unknown.
constexpr Named kNames[] = {
    {FunctionType::Animation, "Animation"},
    {FunctionType::Dialogue, "Dialogue"},
    {FunctionType::Tip, "Tip"},
    {FunctionType::Story, "Story"},
    {FunctionType::Task, "Task"},
    {FunctionType::Audio, "Audio"},
    {FunctionType::Delay, "Delay"},
    {FunctionType::Guide, "Guide"},
    {FunctionType::ChapterEnd, "ChapterEnd"},
    {FunctionType::NoSave, "NoSave"},
    {FunctionType::GetItem, "GetItem"},
    {FunctionType::DeleteItem, "DeleteItem"},
    {FunctionType::OS, "OS"},
    {FunctionType::ActiveItem, "ActiveItem"},
    {FunctionType::InActiveItem, "InActiveItem"},
    {FunctionType::ConditionJudge, "ConditionJudge"},
    {FunctionType::SceneLoad, "SceneLoad"},
    {FunctionType::NearScene, "NearScene"},
    {FunctionType::MiniGame, "MiniGame"},
    {FunctionType::Move, "Move"},
    {FunctionType::NearSceneLoad, "NearSceneLoad"},
    {FunctionType::PreLoadScenePanel, "PreLoadScenePanel"},
    {FunctionType::ScreenFade, "ScreenFade"},
    {FunctionType::Color, "Color"},
    {FunctionType::Return, "Return"},
    {FunctionType::GameViev, "GameViev"},
    {FunctionType::GorogoaDialogue, "GorogoaDialogue"},
    {FunctionType::Gorogoa, "Gorogoa"},
    {FunctionType::GorogoaGuide, "GorogoaGuide"},
    {FunctionType::OpenIOSComment, "OpenIOSComment"},
    {FunctionType::ShowInnerADTip, "ShowInnerADTip"},
    {FunctionType::ShowInnerAD, "ShowInnerAD"},
};
}  // namespace

// Takes a plain int so a raw cell value can be tested before any cast. The numbering has gaps, so
// a range test would not do: 113 is a kind, 114 is not, 121 is again.
bool IsFunctionType(int value) {
  for (const Named& n : kNames)
    if (static_cast<int>(n.type) == value) return true;
  return false;
}

std::string FunctionTypeName(FunctionType type) {
  for (const Named& n : kNames)
    if (n.type == type) return n.name;
  return std::to_string(static_cast<int>(type));
}
