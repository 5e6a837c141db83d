#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// Frame clock. Deterministic: every frame advances by a fixed frame delta (1/fps) and fixed steps
// run from an accumulator. Scaled time follows `timeScale` (0 stops scaled waits and tweens).
class Time {
 public:
  float deltaTime() const { return frameDelta_ * timeScale_; }
  float unscaledDeltaTime() const { return frameDelta_; }
  double time() const { return scaledTime_; }
  double realTime() const { return realTime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  int64_t frameCount() const { return frameCount_; }
  float fixedDeltaTime() const { return fixedDelta_; }
  void setFixedDeltaTime(float dt) { fixedDelta_ = dt; }
  void setFrameRate(int fps) { frameDelta_ = 1.0f / static_cast<float>(fps); }
  float frameDelta() const { return frameDelta_; }

  // Screen in pixels (headless default 1080x1920).
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  void setScreenSize(int w, int h) { screenW_ = w; screenH_ = h; }

  // Advances one frame; returns how many fixed steps are due (the World runs them).
  int advanceFrame();

 private:
  float frameDelta_ = 1.0f / 60.0f;
  float fixedDelta_ = 0.02f;
  float timeScale_ = 1;
  double scaledTime_ = 0;
  double realTime_ = 0;
  double fixedAccumulator_ = 0;
  int64_t frameCount_ = 0;
  int screenW_ = 1080, screenH_ = 1920;
};

}  // namespace engine
