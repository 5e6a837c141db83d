/*
 * Plays a drawn series of hammer strikes, records the player's answer and compares the two.
 * StartGame draws the spots into rules.beforeInts and their places into _tempPos; PlayHammerAni
 * then works through them strike by strike, and DemonstrationOver opens the buttons. Each tap goes
 * through HitCallBack into rules.afterInts, and the animation of the sixth ends in Judge, which
 * finishes or calls AgainStart. The hammer tweens are kept in members so that StopHammers can cut
 * them off before a restart, a new series or a skip.
 */
#include "puzzles/sequence/Forge_Iron_1_5.h"

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

std::array<ForgeRules::Place, ForgeRules::hitNum> ForgeRules::Places(Place first) {
  std::array<Place, hitNum> places{};
  Place at = first;
  for (int k = 0; k < hitNum; ++k) {
    places[static_cast<size_t>(k)] = at;
    // This lays the spots out in two columns and four rows, left to right and then down. From
    // (-320, 119) the entries are (-320, 119), (-194, 119), (-320, -7), (-194, -7) and so on to
    // (-194, -259).
    if (k % 2 == 0) {
      at.x += 126;
    } else {
      at.x -= 126;
      at.y -= 126;
    }
  }
  return places;
}

void ForgeRules::DrawSeries(engine::Random& random) {
  for (int& spot : beforeInts) spot = random.range(0, hitNum);
}

bool ForgeRules::Strike(int spot) {
  // playIndex runs from -1 to 5. The increment comes before the write, so the first strike goes to
  // slot 0 and the sixth to slot 5; at 5 this test prevents a write past the end of afterInts.
  if (playIndex >= hitnum - 1) return false;
  afterInts[static_cast<size_t>(++playIndex)] = spot;
  return true;
}

// ---------------------------------------------------------------- the anvil

namespace {

engine::Vec3 At(ForgeRules::Place p) { return {p.x, p.y, 0}; }

}  // namespace

void Forge_Iron_1_5::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("rotateZ", rotateZ);
  r.field("moveSpeed", moveSpeed);
  r.field("downSpeed", downSpeed);
}

void Forge_Iron_1_5::awake() {
  PuzzleGame::awake();
  anvil_ = RequireChild("img_anvil_1");
  masterHammer_ = RequireChild("img_anvil_1/img_hammer_1");
  playerHammer_ = RequireChild("img_anvil_1/img_hammer_2");
  sparks_ = RequireComponent<engine::ParticleSystem>(RequireChild("img_anvil_1/SwordHitMagicRed"), "SwordHitMagicRed");
  // The smoke and the root's state machine belong to a camera effect this game does not play; the
  // template still carries them.
  RequireChild("SmokeWhiteSoft");
  RequireComponent<engine::Animator>(gameObject(), "the root");
  for (int k = 1; k <= ForgeRules::hitNum; ++k) {
    const std::string path = "img_anvil_1/btn_" + std::to_string(k);
    engine::Button* button = RequireComponent<engine::Button>(RequireChild(path), path);
    // A missing button still takes an entry, as an empty handle, so btn_k stays at index k - 1 and
    // the spot numbers do not shift.
    spots_.push_back(button ? button->handleAs<engine::Button>() : engine::Handle<engine::Button>());
  }
  // The calls below use the hammers without null tests, so they must not run when a required
  // object was rejected.
  if (inert()) return;
  StartOpenBtnEnable(false);
  InitHammerPosition();
  AgainStart();
  EventCenter::Emit(CustomType::Active_Start);
}

void Forge_Iron_1_5::start() {
  if (inert()) return;
  for (size_t k = 0; k < spots_.size(); ++k)
    spots_[k]->onClick.addListener([this, k] { HitCallBack(static_cast<int>(k)); });
}

void Forge_Iron_1_5::onEnable() {
  if (inert()) return;
  sparks_->gameObject()->setActive(false);
  _tempPos.clear();  // ReSetGame
  rules.ForgetStrikes();
  if (SaveManager::currentData.IsTaskFinished(kAnvilHiddenTask)) anvil_->setActive(false);
}

void Forge_Iron_1_5::InitHammerPosition() {
  // Both tables are indexed by the same spot number. Spot 0 puts the master's hammer at (-320,
  // 119) and the player's at (219, 219), and the same distance between the two holds for the other
  // spots.
  _hitPos = ForgeRules::Places(kFirstHit);
  _playPos = ForgeRules::Places(kFirstPlay);
  for (const ForgeRules::Place& p : _playPos) Utils::Log("玩家我位置" + logtext::of(engine::Vec2{p.x, p.y}), gameObject());
  gameIsSkip = false;
  gameIsPlaying = false;
}

void Forge_Iron_1_5::StartOpenBtnEnable(bool on) {
  for (const auto& button : spots_)
    if (engine::Button* b = button.get()) b->interactable = on;
  // This is set even when the buttons are shut. After StartGame a skip is therefore still taken
  // during the one-second delay, until PlayHammerAni clears the flag.
  animFlag = true;
}

void Forge_Iron_1_5::StopHammers() {
  // The delayed start has to be stopped along with the tweens, or it would begin a new
  // demonstration after the hammers were put back.
  demoStart_.stop();
  masterSeq_.kill();
  playerSeq_.kill();
  playerBack_.kill();
}

void Forge_Iron_1_5::AgainStart() {
  // The tweens must end before the hammers are placed, or they would carry them away from rest
  // again. After a judged series this also cuts off the player's way back, which began just before
  // Judge.
  StopHammers();
  masterHammer_->transform().localPosition = kHitHammer;
  masterHammer_->transform().localRotation = {};
  playerHammer_->transform().localPosition = kPlayHammer;
  playerHammer_->transform().localRotation = {};
  StartOpenBtnEnable(false);
  EventCenter::Emit(CustomType::Active_Start);
  _tempPos.clear();
  rules.ForgetStrikes();
}

// ---------------------------------------------------------------- the master's series

void Forge_Iron_1_5::StartGame() {
  if (inert() || finishLatched()) return;
  ReportStartOnce();
  StartOpenBtnEnable(false);
  StopHammers();
  RangeHitPos();
  // With the default speeds this is (0.6 + 2 * 0.2) * 6 + 1 = 7 s: one second of delay and six
  // strikes of one second each. The master's return is not covered, but the spots are still shut
  // then.
  SetMaskTrue((moveSpeed + 2 * downSpeed) * ForgeRules::hitnum + 1);
  demoStart_ = startRoutine(StartPlayHitIronAni());
}

void Forge_Iron_1_5::RangeHitPos() {
  // A new series replaces the targets shown before, so the master only ever strikes these six.
  _tempPos.clear();
  rules.ForgetStrikes();
  rules.DrawSeries(engine::randomLogic());
  for (int i = 0; i < ForgeRules::hitnum; ++i) {
    const int spot = rules.beforeInts[static_cast<size_t>(i)];
    // _tempPos[i] and beforeInts[i] describe the same strike, one as a place and the other as a
    // spot number, so they must be filled in the same order.
    _tempPos.push_back(_hitPos[static_cast<size_t>(spot)]);
    Utils::Log(std::to_string(i) + "dwadwafe     " + std::to_string(spot), gameObject());
  }
}

engine::Routine Forge_Iron_1_5::StartPlayHitIronAni() {
  co_await engine::wait::seconds(kDemoDelay);
  PlayHammerAni(0);
}

void Forge_Iron_1_5::PlayHammerAni(size_t strike) {
  animFlag = false;
  Utils::Log(strike, gameObject());
  // Showing the panel again forgets the targets; a demonstration still running then ends early.
  if (strike >= _tempPos.size()) {
    DemonstrationOver();
    return;
  }
  const int spot = rules.beforeInts[strike];
  // Each strike is a sequence of its own, and the member is replaced each time, so StopHammers
  // reaches the one now running.
  masterSeq_ = engine::tween::sequence(this);
  masterSeq_.append(engine::tween::localMove(masterHammer_, At(_tempPos[strike]), moveSpeed))
      .appendCallback([this, spot] {
        SetFirePos(spot);
        PlayEffectSound(kStrikeSound);
      })
      .append(engine::tween::localRotate(masterHammer_, {0, 0, rotateZ}, downSpeed))
      .append(engine::tween::localRotate(masterHammer_, {0, 0, 0}, downSpeed))
      .appendCallback([this, strike] {
        // The last callback of a strike starts the next one. With six targets, strikes 0 to 4 go
        // on and strike 5 ends the demonstration.
        if (strike + 1 < _tempPos.size())
          PlayHammerAni(strike + 1);
        else
          DemonstrationOver();
      });
}

void Forge_Iron_1_5::DemonstrationOver() {
  masterSeq_ = engine::tween::sequence(this);
  // The spots open only once the hammer is back at rest; the same call sets animFlag, which lets
  // the skip through again.
  masterSeq_.append(engine::tween::localMove(masterHammer_, kHitHammer, kReturnSeconds))
      .appendCallback([this] { StartOpenBtnEnable(true); });
}

void Forge_Iron_1_5::SetFirePos(int spot) {
  engine::GameObject* fire = sparks_->gameObject();
  // One spark object serves all the spots. It becomes a child of the struck button, and the zero
  // local position then puts it on that button.
  fire->setParent(spotObject(spot), false);
  fire->transform().localPosition = {};
  fire->setActive(true);
  sparks_->play();
}

// ---------------------------------------------------------------- the player's strikes

void Forge_Iron_1_5::HitCallBack(int spot) {
  if (inert() || finishLatched()) return;
  // The verdict comes a second after the sixth strike; until the restart no strike is taken.
  if (!rules.Strike(spot)) return;
  // The number is copied for the callbacks below, because showing the panel again sets playIndex
  // back to -1 while this strike may still be moving.
  const int slot = rules.playIndex;
  if (rules.SeriesComplete()) StartOpenBtnEnable(false);
  SetMaskTrue(kStrikeMask);
  // The way back takes 0.5 s and starts as the previous strike ends, so a quick tap can find it
  // running; two tweens would then pull the hammer to different places.
  playerBack_.kill();
  playerSeq_ = engine::tween::sequence(this);
  playerSeq_.append(engine::tween::localMove(playerHammer_, At(_playPos[static_cast<size_t>(spot)]), moveSpeed))
      .append(engine::tween::localRotate(playerHammer_, {0, 0, -rotateZ}, downSpeed))
      .appendCallback([this, spot] {
        PlayEffectSound(kStrikeSound);
        SetFirePos(spot);
        Utils::Log("鼠标位置" + logtext::of(world().system<engine::Input>().pointerPosition()) + " 火的位置" +
                       logtext::of(sparks_->gameObject()->worldPosition()),
                   gameObject());
      })
      .append(engine::tween::localRotate(playerHammer_, {0, 0, 0}, downSpeed))
      .appendCallback([this, slot] {
        playerBack_ = engine::tween::localMove(playerHammer_, kPlayHammer, kPlayerBackSeconds);
        Utils::Log("敲击次数" + std::to_string(slot) + "总次数" + std::to_string(ForgeRules::hitnum), gameObject());
        // The verdict hangs on the sixth strike's own slot, so it comes after that strike has been
        // seen and heard: 0.6 + 0.2 + 0.2 = 1 s after the tap with the default speeds.
        if (slot == ForgeRules::hitnum - 1) Judge();
      });
}

void Forge_Iron_1_5::Judge() {
  Utils::Log("开始对比", gameObject());
  // ForgetStrikes resets only the index and leaves old spots in afterInts, so this comparison has
  // meaning only after all six slots have been written anew.
  if (!rules.Matches()) {
    Utils::Log("游戏结束，请按正确顺序敲击", gameObject());
    UIManager::ShowTip(kWrongOrder);
    SetMaskTrue(kStrikeMask);
    AgainStart();
    return;
  }
  if (!PassClueGate(OnClueMissing::Nothing)) {  // the clue toast; the start stays reported
    AgainStart();
    return;
  }
  Utils::Log("你赢了", gameObject());
  HideAnvil();
  FinishGame();
}

// ---------------------------------------------------------------- reset, skip, finish

void Forge_Iron_1_5::HideAnvil() {
  anvil_->setActive(false);
  for (const auto& button : spots_) button->gameObject()->setActive(false);
}

void Forge_Iron_1_5::SetToDefault() {
  if (!BeginReset()) return;
  AgainStart();
}

void Forge_Iron_1_5::Skip() {
  if (inert() || !animFlag) return;  // not while the master strikes
  if (!BeginSkip()) return;
  // A player's strike may still be under way. Stopping it also drops its closing callback, so
  // Judge cannot run after the skip has finished the game.
  StopHammers();
  HideAnvil();
  FinishGame();
}

void Forge_Iron_1_5::FinishGame() {
  GrantFinish();
  ReportFinish();
}
