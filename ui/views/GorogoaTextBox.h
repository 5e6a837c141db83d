#pragma once
// The caption box of the picture-frame chapters (template "Gorogoa-texBox", layer UIDialogue):
// a caption written vertically in up to two columns of 15 characters, typed at 0.1 s a character,
// the second column after the first. The double angle brackets are shown in their vertical forms.
// Bus 1 shows a caption ("0" keeps the box where it is, "x,y" moves it; anything else is logged
// and the box stays), bus 3 completes it at once; completion sets AvgManager::bFunctionOver.
#include <string>

#include "engine/core/handle.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "ui/ViewBase.h"

class GorogoaTextBox : public ViewBase {
 public:
  engine::Handle<engine::Text> dialogueText;   // first column
  engine::Handle<engine::Text> dialogueText2;  // second column
  engine::tween::TweenHandle currentTween;
  std::string currentDialogueText;
  engine::Handle<engine::GameObject> tex;  // the text area
  engine::Handle<engine::GameObject> bg;   // the background
  std::string tex1;
  std::string tex2;

  static constexpr size_t kColumnCharacters = 15;
  static constexpr float kSecondsPerCharacter = 0.1f;

  void ShowDialogue(int dialogueIndex, const std::string& pos);
  void SkipDialogue();
  // The box keeps its size: nothing to do.
  void SetSize() {}

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void onEnable() override;
  void onDestroy() override;

 private:
  void oneColumnSize();
  void twoColumnSize();
  void showSecondColumn(bool shown);
  void movePosition(const std::string& pos);
  size_t characters_ = 0;
};
