#pragma once
// On every marble of the marble game (the cue marble "1.0" included): the object marbles roll along
// their own up direction, a little slower each physics step; a marble meeting a wall ("wall", by the
// wall's name) turns as a mirror would turn it, one meeting another marble ("ball") heads away from
// it and passes speed on (a resting marble starts at 0.7 of the striker's speed, a moving one keeps
// its own; the cue marble rolls on slowly at 5); an object marble reaching an empty target
// ("handle", named by its index) fills it while the targets accept; a hazard ("fadeIn0") costs the
// cue marble a life and sends it back to its start, and resets the board 0.3 s after an object
// marble. The marbles are kinematic: they move by code, and physics reports what they meet.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/contact.h"
#include "engine/ui/reflect.h"

namespace engine {
class Rigidbody2D;
}
class HoodleShoot;
class TanDanZhu;

// How marbles move, in the rules' world units: no engine types.
struct MarbleMotion {
  static constexpr float kShotSpeed = 50;        // the cue marble's speed at a launch
  static constexpr float kShotDecay = 0.3f;      // its loss per physics step
  static constexpr float kMarbleDecay = 0.4f;    // an object marble's loss per step
  static constexpr float kPassedOn = 0.7f;       // a resting marble struck starts at this share
  static constexpr float kCueAfterHit = 5;       // the cue marble after meeting a marble
  static constexpr float kAfterFill = 1;         // the cue marble once a target fills
  static constexpr float kPowerFloor = 0.1f;     // added to the shot's power in every step

  // The distance of one physics step, in the rules' world units.
  static float StepDistance(float dt, float speed, float power) { return dt * speed * (power + kPowerFloor); }
  // The cue stick's animation speed for a shot of that power.
  static int StrikeSpeed(float power) { return power < 0.3f ? 1 : power < 0.6f ? 2 : 3; }
  // The speed of a marble struck at `strikerSpeed`: a resting one (0 or less) starts, a moving one
  // keeps its own.
  static float StruckSpeed(float ownSpeed, float strikerSpeed) {
    return ownSpeed <= 0 ? kPassedOn * strikerSpeed : ownSpeed;
  }
  enum class WallAxis { Right, Up, None };
  // The world axis the angle of a marble meeting that wall is measured against, and the sign of its
  // turn (the turn is sign x 2 x the angle): "upWall" right -, "downWall" right +, "leftWall" up -,
  // "rightWall" up +; another name turns nothing.
  static WallAxis AxisOf(std::string_view wall, int& sign);
  // The turn in degrees of a marble heading at `headingDegrees` (its up direction, counter-clockwise
  // from world right) that meets the wall.
  static float WallTurn(std::string_view wall, float headingDegrees);
};

class DanZhuBullet : public engine::Component, public engine::ContactListener2D {
 public:
  static constexpr const char* kCueName = "1.0";
  static constexpr const char* kMarbleSound = "Minigame-Marbles";

  engine::Handle<TanDanZhu> parent;   // the game on the parent object
  engine::Handle<HoodleShoot> shoots;  // the arrow: the parent's child "arrowContrnt"
  engine::Handle<engine::GameObject> animator;  // child 0: the picture, kept upright
  engine::Rigidbody2D* m_rigidbody = nullptr;
  bool isMove = false;
  float m_bulletSpeed = 0;
  float power = 0;

  bool IsCue() const;
  // Sets the marble moving after it met a marble moving at `speed`.
  void SetMoveData(float speed);
  // Turns the marble so that its up direction points along the world direction (x, y).
  void FaceWorld(float x, float y);
  // Keeps the picture upright against the marble's own turn.
  void KeepPictureUpright();

  void onCollisionEnter2D(const engine::Collision2D& collision) override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void fixedUpdate() override;

 private:
  void MeetWall(const std::string& wall);
  void MeetMarble(engine::GameObject& other);
  void MeetTarget(engine::GameObject& target);
  void MeetHazard();
};
