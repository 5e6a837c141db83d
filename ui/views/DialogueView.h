#pragma once
// The dialogue box (template "DialogueView", layer UIDialogue): a line typed out at 0.1 s a
// character, the speaker's name plate on the left or right, a portrait placed by a fixed table, the
// line's dubbing (bus 41) and a bobbing "next" arrow once the line is complete, when it also sets
// AvgManager::bFunctionOver. Bus 0 shows a line, bus 2 completes it at once; it listens while hidden.
#include <map>
#include <string>
#include <vector>

#include "core/records/DialogueData.h"
#include "engine/core/handle.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "ui/ViewBase.h"

class DialogueView : public ViewBase {
 public:
  engine::Handle<engine::Text> dialogueText;
  engine::tween::TweenHandle currentTween;
  std::string currentDialogueText;
  engine::Handle<engine::Image> roleIcon;
  engine::Handle<engine::GameObject> leftName;   // its child "name" is a text label
  engine::Handle<engine::GameObject> rightName;  // likewise
  engine::Handle<engine::GameObject> imgNext;
  engine::MaterialPtr waterGhostMat;  // the material of portrait 1170
  // Portrait number -> (dx, dy, sx, sy).
  std::map<int, std::vector<float>> keyValuePairs;

  static constexpr float kSecondsPerCharacter = 0.1f;
  static constexpr int kWaterGhostPortrait = 1170;

  void ShowDialogue(int dialogueIndex);
  void SkipDialogue();
  void SetRoleIconName(const DialogueData& row);

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void onEnable() override;
  void onDestroy() override;

 private:
  void buildPlacementTable();
  engine::tween::TweenHandle arrow_;
};
