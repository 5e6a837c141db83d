/*
 * Judges six strikes on the bells and drums as one series and plays the panel's answer. A press
 * enters OnDrumCallBack, which masks the panel, sends the waves and asks DrumRules for the
 * outcome; a finished series either flashes the third lamp and refills the step queue or goes on
 * to the ending. Solve and skip meet in GameFinish, which starts the story function, while the
 * grants wait until Finish_Func reaches FinishGameShow. The stage in drum decides whether strikes
 * and lamp flashes happen at all.
 */
#include "puzzles/sequence/Game_DrumPanel.h"

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "engine/tween/tween.h"
#include "engine/tween/ui_tweens.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

void DrumRules::QueueAddNumber() {
  // The flag is cleared together with the refill; otherwise a mistake in the last series would
  // also condemn the next one.
  isError = false;
  _queue = {1, 2, 3, 4, 5, 6};
}

// Each strike uses up the head step whether it fits or not, so a mistake shows only in the verdict
// after the sixth. Buttons 2, 4, 5, 1, 3, 0 have steps 1 to 6 and give RightSeries; button 2
// struck twice compares its step 1 with head 2 and sets isError for the rest of the series. An
// index outside 0 to 5 counts as a wrong strike. After a verdict the queue stays empty until it is
// refilled.
DrumRules::Outcome DrumRules::Strike(int index) {
  if (_queue.empty()) QueueAddNumber();
  if (index < 0 || index >= kButtons || _queue.front() != stepOf[static_cast<size_t>(index)]) isError = true;
  _queue.pop_front();
  if (!_queue.empty()) return Outcome::Continue;
  return isError ? Outcome::WrongSeries : Outcome::RightSeries;
}

// ---------------------------------------------------------------- creation

namespace {
// The waves of each struck object and where they fly (local coordinates of the panel).
struct Target {
  const char* wave;
  float x, y;
};
// Rows follow the button index. The drums share two waves, and the middle one sends both. A name
// used here must also stand in kWaveNames, because FlyWaves silently passes over one it cannot
// find.
const std::vector<Target> kFlights[DrumRules::kButtons] = {
    {{"img_wave1L", -432, 88}, {"img_wave1R", 46, 132}},
    {{"img_wave2L", -187, 215}, {"img_wave2R", 187, 226}},
    {{"img_wave3L", -8, 126}, {"img_wave3R", 356, 18}},
    {{"img_wave0L", -453, -145}},
    {{"img_wave0L", -453, -145}, {"img_wave0R", 453, -145}},
    {{"img_wave0R", 453, -145}},
};
const char* const kButtonNames[DrumRules::kButtons] = {"btn_drum1", "btn_drum2", "btn_drum3", "btn_left", "btn_middle", "btn_right"};
const char* const kLampNames[3] = {"img_light/img_lightL", "img_light/img_lightML", "img_light/img_lightR"};
const char* const kWaveNames[] = {"img_wave0L", "img_wave0R", "img_wave1L", "img_wave1R",
                                  "img_wave2L", "img_wave2R", "img_wave3L", "img_wave3R"};
}  // namespace

void Game_DrumPanel::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("scaleNum", scaleNum);
  r.field("aniTime", aniTime);
  r.field("fadeTime", fadeTime);
}

void Game_DrumPanel::awake() {
  PuzzleGame::awake();
  // The saved stage is not read back: a newly built panel starts at THRICE even after END was
  // saved, unless the task is finished.
  drum = SaveManager::currentData.IsTaskFinished(kDarkTask) ? DRUM_NUM::LIGHTFLASE : DRUM_NUM::THRICE;
  Utils::Log(EnumName(drum), gameObject());
  for (size_t i = 0; i < lamps.size(); ++i) {
    engine::CanvasGroup* group = RequireComponent<engine::CanvasGroup>(RequireChild(kLampNames[i]), kLampNames[i]);
    lamps[i] = group ? group->handleAs<engine::CanvasGroup>() : engine::Handle<engine::CanvasGroup>();
  }
  for (const char* name : kWaveNames) {
    engine::GameObject* object = RequireChild(name);
    engine::CanvasGroup* group = RequireComponent<engine::CanvasGroup>(object, name);
    waves_.push_back({name, {object ? object->handle() : engine::Handle<engine::GameObject>(),
                             group ? group->handleAs<engine::CanvasGroup>() : engine::Handle<engine::CanvasGroup>()}});
  }
  for (int i = 0; i < DrumRules::kButtons; ++i) {
    engine::Button* button = RequireComponent<engine::Button>(RequireChild(kButtonNames[i]), kButtonNames[i]);
    // A missing button still takes its place as an empty handle, so positions in btns keep
    // matching the button index.
    btns.push_back(button ? button->handleAs<engine::Button>() : engine::Handle<engine::Button>());
  }
  if (inert()) return;
  for (int i = 0; i < DrumRules::kButtons; ++i) btns[static_cast<size_t>(i)]->onClick.addListener([this, i] { OnDrumCallBack(i); });
  rules.QueueAddNumber();
  // The third lamp is not touched here and keeps its template alpha until a flash or the ending
  // changes it.
  if (drum == DRUM_NUM::THRICE) {
    lamps[0]->alpha = 1;
    lamps[1]->alpha = 1;
  } else {
    for (auto& lamp : lamps) lamp->alpha = 0;
  }
}

void Game_DrumPanel::onEnable() { EventCenter::AddEventListener(CustomType::Finish_Func, this, &Game_DrumPanel::FinishGameShow); }

void Game_DrumPanel::onDisable() {
  EventCenter::RemoveEventListener(CustomType::Finish_Func, this, &Game_DrumPanel::FinishGameShow);
}

// ---------------------------------------------------------------- strikes

void Game_DrumPanel::OnDrumCallBack(int index) {
  if (inert() || drum == DRUM_NUM::LIGHTFLASE || index < 0 || index >= DrumRules::kButtons) return;
  // A solved panel's buttons are disabled; a strike that still arrives changes nothing.
  if (finishLatched() || drum != DRUM_NUM::THRICE) return;
  SetMaskTrue(aniTime);
  PlayEffectSound(index < 3 ? kBellSound : kDrumSound);
  FlyWaves(index);
  const DrumRules::Outcome outcome = rules.Strike(index);
  if (index < 3) GameFinishCallBack(*btns[static_cast<size_t>(index)]);
  ReportStartOnce();
  switch (outcome) {
    case DrumRules::Outcome::Continue:
      return;
    case DrumRules::Outcome::WrongSeries:
      UIManager::ShowTip(kWrongOrder);
      GameExpression();
      rules.QueueAddNumber();
      return;
    case DrumRules::Outcome::RightSeries:
      // gameIsPlaying stays set when the clue is missing: the next series reports nothing more
      if (PassClueGate(OnClueMissing::Nothing)) {
        Utils::Log("解锁完成", gameObject());
        IsFinish();
      } else {
        GameExpression();
        rules.QueueAddNumber();
      }
      return;
  }
}

void Game_DrumPanel::FlyWaves(int index) {
  for (const Target& target : kFlights[index])
    for (auto& [name, wave] : waves_)
      if (name == target.wave) Fly(wave, {target.x, target.y}, index == 2);
}

void Game_DrumPanel::Fly(Wave& wave, engine::Vec2 to, bool ownScale) {
  engine::GameObject* object = wave.object.get();
  engine::CanvasGroup* group = wave.group.get();
  if (!object || !group) return;
  // A flight still under way lands first, so the wave starts again from its own place.
  engine::tween::killTweensOf(object, true);
  const engine::Vec3 from = object->transform().localPosition;
  const engine::Vec3 scale = object->transform().localScale;
  // The third bell's waves grow from their own scale and return to it: with scaleNum 4, an x scale
  // of 0.5 goes to 2 and back to 0.5. The other waves grow to scaleNum and are put back at 1,
  // whatever they had before.
  const engine::Vec3 rest = ownScale ? scale : engine::Vec3{1, 1, 1};
  object->setActive(true);
  engine::tween::scale(object, ownScale ? engine::Vec3{scale.x * scaleNum, scale.y * scaleNum, scaleNum} : engine::Vec3{scaleNum, scaleNum, scaleNum},
                       aniTime);
  engine::tween::alpha(group, 0, fadeTime);
  // Landing hides the wave and restores alpha, scale and place, so the next strike finds it ready.
  // Handles are captured because the object or its group may be gone by then.
  engine::tween::localMove(object, {to.x, to.y, 0}, aniTime).onComplete([handle = wave.object, group = wave.group, from, rest] {
    engine::GameObject* o = handle.get();
    if (!o) return;
    o->setActive(false);
    if (engine::CanvasGroup* g = group.get()) g->alpha = 1;
    o->transform().localScale = rest;
    o->transform().localPosition = from;
  });
}

void Game_DrumPanel::GameFinishCallBack(engine::Button& button) {
  SetMaskTrue(aniTime);
  engine::GameObject* bell = button.gameObject();
  engine::tween::sequence(this)
      .append(engine::tween::localRotate(bell, {0, 0, 3}, 0.5f))
      .append(engine::tween::localRotate(bell, {0, 0, 0}, 0.5f));
}

// Limited to THRICE because the flash ends at alpha 0: after the ending has lit all the lamps, a
// reset would otherwise put the third one out.
void Game_DrumPanel::GameExpression() {
  if (drum != DRUM_NUM::THRICE) return;
  engine::CanvasGroup* lamp = lamps[2].get();
  if (!lamp) return;
  engine::tween::sequence(this).append(engine::tween::alpha(lamp, 1, 1)).append(engine::tween::alpha(lamp, 0, 1));
}

// ---------------------------------------------------------------- the ending

void Game_DrumPanel::SetStage(DRUM_NUM stage) {
  drum = stage;
  SaveManager::currentData.drum = stage;
}

void Game_DrumPanel::IsFinish() {
  rules._queue.clear();
  SetStage(DRUM_NUM::END);
  rules.QueueAddNumber();
  GameFinish();
}

// Shared by solve and skip; callers set the stage to END first. FinishGame comes last and grants
// nothing itself.
void Game_DrumPanel::GameFinish() {
  for (const auto& handle : btns)
    if (engine::Button* button = handle.get()) GameFinishCallBack(*button);
  for (const auto& handle : btns)
    if (engine::Button* button = handle.get()) button->interactable = false;
  Utils::Log("此游戏已通关", gameObject());
  SetMaskTrue(1.5f);
  for (const auto& handle : lamps) {
    engine::CanvasGroup* lamp = handle.get();
    if (!lamp) continue;
    lamp->gameObject()->setActive(true);
    engine::tween::alpha(lamp, 1, 1);
  }
  PlayEffectSound(kFinishSound);
  ReportFinish();
  FinishGame();
}

void Game_DrumPanel::FinishGameShow(int functionID) {
  if (functionID == kStoryFunction) GrantFinish();
}

// After an ending this refills the queue but gives back neither the stage nor the buttons, so the
// panel stays solved.
void Game_DrumPanel::SetToDefault() {
  if (inert()) return;
  SetMaskTrue(2);
  UIManager::ShowTip(kResetDone);
  rules.QueueAddNumber();
  GameExpression();
  // The flags of a pending or finished ending stay: the reset must not let a second one start.
  BeginReset();
}

void Game_DrumPanel::Skip() {
  // Not refused in the dark stage: the skip ends the stage there too.
  if (inert() || !BeginSkip()) return;
  SetStage(DRUM_NUM::END);
  GameFinish();
}
