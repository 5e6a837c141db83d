#pragma once
// The two tutorial overlays: a hand pointing at what to touch next and a one-line instruction.
//
// GuideManager (on "GuideView", chapter 1): Guide(step, function) shows step 0..15; tapping the
// hand runs the step's function when it has one, else the step's own action (open the hint book,
// unlock the hint button ...) and sets clickGuide, which the guide command waits for. Steps 3 and
// 15 also finish hints 1 and 2, step 15 closes the overlay. With the publisher-SDK login each step
// but the last is reported. A step number without a row (16 and up) shows no bubble and leaves the
// hand where it is, so a tap still moves the story on.
//
// GorogoaGuideManager (on "GorogoaGuideView", the picture-frame puzzle): GorogoaGuide(step, _) shows
// step 0..3; the puzzle closes it (GorogoaGuideClose) once the guided action is done and hides or
// shows its masks while the player moves a picture (SetGorogoaGuideNask).
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/reflect.h"

namespace engine {
class Button;
class Text;
class GameObject;
}  // namespace engine

class GuideManager : public Singleton<GuideManager> {
 public:
  static constexpr int kStepCount = 16;

  engine::Handle<engine::GameObject> tipsObject;
  engine::Handle<engine::Text> guideTips;
  engine::Handle<engine::Button> btnGuide;
  std::vector<int> tips;
  std::vector<engine::Vec3> handPos;
  int guideId = 0;
  int functionId = 0;
  bool clickGuide = false;

  void ShowGuideInfo(int index, int id);
  void ExcuteGuideStep();

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void onEnable() override;
  void onDestroy() override;

 private:
  void StepAction(int step);
  bool listening_ = false;
};

class GorogoaGuideManager : public Singleton<GorogoaGuideManager> {
 public:
  static constexpr int kStepCount = 4;

  engine::Handle<engine::GameObject> tipsObject;
  engine::Handle<engine::Text> guideTips;
  engine::Handle<engine::GameObject> btnGuide;
  engine::Handle<engine::GameObject> btnMoveGuide;
  engine::Handle<engine::GameObject> mask;
  engine::Handle<engine::GameObject> maskContent;
  std::vector<std::string> tips;
  std::vector<engine::Vec3> handPos;
  int guideId = 0;
  bool clickGuide = false;

  void ShowGuideInfo(int index, int id);
  void SetMask(bool flag);
  void Close();

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void onEnable() override;
  void onDestroy() override;

 private:
  bool listening_ = false;
};
