#pragma once
// The aiming arrow of the marble game, on the cue marble: pressing its button and dragging turns it to
// point from the finger through the marble; holding runs the power bar up and down between 0 and 1;
// releasing plays the cue stick's strike, faster for more power, and at the strike's end the cue
// marble leaves along the arrow (unless the finger was released in the cancel zone). The cue marble
// rolls a little slower each physics step, the arrow riding on it, and a second after it stops the
// arrow shows again where it came to rest. Presses do nothing once the game is won.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/reflect.h"
#include "engine/ui/widgets.h"

class PowerHandle;
class RepeatButton;
class TanDanZhu;
namespace engine {
class CanvasGroup;
}

// The power bar's swing, in seconds of game time: up to 1 and back down to 0, over and over (a full
// swing takes 2 s; the value may pass 0 or 1 by one frame's time before it turns).
struct PowerBar {
  static void Step(float& power, bool& rising, float dt);
};

class HoodleShoot : public engine::Component {
 public:
  static constexpr const char* kStrikeTrigger = "TanDanZhu_arrow";
  static constexpr const char* kStrikeSound = "Minigame-chopstick";
  static constexpr float kShowAgainAfter = 1;  // seconds from the stop to the arrow showing again

  engine::Handle<TanDanZhu> parent;
  engine::Handle<PowerHandle> handle;        // "sliderContent/slider/Handle Slide Area/PowerHandle"
  engine::Handle<engine::GameObject> bullet;  // the cue marble, the game root's child "1.0"
  engine::Vec3 bulletPosition;                // its world position at creation: its start
  engine::Handle<engine::Slider> slider;      // "sliderContentNew/Slider", the power bar
  engine::Handle<RepeatButton> arrowbutt;     // "arrowbutt"
  engine::Handle<engine::Animator> qiuGan;    // the cue stick, "arrowbutt/arrowbuttBg"
  float m_bulletSpeed = 50;
  float power = 0;
  bool isJiaJian = true;    // the power rises
  bool isSlider = false;   // the power bar runs
  bool pathRotate = false;  // an aiming drag is under way
  bool isShoot = false;     // the cue marble rolls
  bool isReset = false;     // the next ResetBullet puts the cue marble back at its start
  bool isCancel = false;    // the release was in the cancel zone
  engine::Vec3 mousePositionInWorld;

  // Whether the game on the parent found every part of the arrow at its creation.
  bool complete() const;

  void OnArrowClick();  // pointer down on the button: aiming
  void Charge();        // the button held: the power bar runs
  void Release();       // pointer up: the strike, at a speed by the power
  // The launch, at the strike's end.
  void ClickUpCallBack();
  // Ends a shot: the arrow shows again on the cue marble (back at its start after a hazard).
  void ResetBullet();
  // The pointer's world point at the arrow's depth.
  engine::Vec3 FollowMouseMove();
  engine::CanvasGroup* group() const;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;

 private:
  void ShowShotParts(bool shown);
};
