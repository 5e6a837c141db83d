/*
 * Turns arrow presses into drawn strokes and judges six of them as a series. OnArrow records the
 * stroke at once and starts its figure; StrokeEnd runs when the figure is done, shows the picture
 * for a right stroke and leads to the verdict on a full series. A failed series shakes the table
 * and is emptied, while an accepted one or a skip goes to BeginEnding, which starts a story
 * function. The grants and the closing follow later, when the Finish_Func event reaches
 * FinishGameShow. bMove and BplayFailAni shut the arrows while a stroke or a failure shake runs.
 */
#include "puzzles/sequence/FuJiWenGua.h"

#include "core/EventCenter.h"
#include "core/Extension.h"
#include "core/SaveManager.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

bool FuJiRules::JudgeCondition(FuJiState state, FuJiDirection stroke) {
  // The size before the push is this stroke's own place: the third stroke gets 2 and is compared
  // with entry 2 of the order. A wrong stroke is recorded as well and uses up its place.
  const size_t position = yourOperations.size();
  yourOperations.push_back(stroke);
  return position < kStrokes && OrderOf(state)[position] == stroke;
}

bool FuJiRules::AllRight(FuJiState state) const {
  // The length is tested first because the loop reads kStrokes entries; a shorter series would be
  // read past its end.
  if (yourOperations.size() != kStrokes) return false;
  for (size_t i = 0; i < kStrokes; ++i)
    if (yourOperations[i] != OrderOf(state)[i]) return false;
  return true;
}

// ---------------------------------------------------------------- the figures

namespace {
using engine::Vec3;
// Each path ends at the planchette's rest point (6, -298).
const Vec3 fujipathleft[] = {{-67, -251, 0}, {-134, -210, 0}, {-213, -251, 0}, {-252, -315, 0},
                             {-219, -377, 1}, {-130, -416, 0}, {-53, -364, 0}, {6, -298, 0}};
const Vec3 fujipathright[] = {{72, -246, 0}, {152, -210, 0}, {224, -245, 0}, {259, -305, 0},
                              {226, -366, 0}, {156, -411, 0}, {66, -364, 0}, {6, -298, 0}};
const Vec3 fujipathtop3[] = {{-117, -114, 0}, {-58, -206, 0}, {6, -298, 0}};
const Vec3 fujipathtop2[] = {{128, -114, 0}, {80, -209, 0}, {6, -298, 0}};
const Vec3 fujipathdown2[] = {{-53, -364, 0}, {-74, -445, 0}, {6, -298, 0}};
const Vec3 fujipathdown3[] = {{69, -364, 0}, {94, -449, 0}, {6, -298, 0}};
constexpr Vec3 kUpFirst{-117, -114, 0}, kUpSecond{128, -114, 0};
}  // namespace

engine::tween::Sequence FuJiWenGua::Figure(FuJiDirection stroke) {
  namespace tw = engine::tween;
  engine::GameObject* planchette = FujiItem.get();
  tw::Sequence figure = tw::sequence(this);
  switch (stroke) {
    case FuJiDirection::Left:
      figure.append(tw::localPath(planchette, fujipathleft, kFigure));
      break;
    case FuJiDirection::Right:
      figure.append(tw::localPath(planchette, fujipathright, kFigure));
      break;
    case FuJiDirection::Up:
      // Each half begins with a jump. A tween inside a sequence reads where its target stands
      // before the callbacks of the same moment run, so the second half is its own tween, begun by
      // the callback after its jump.
      planchette->transform().localPosition = kUpFirst;
      figure.append(tw::localPath(planchette, fujipathtop3, kFigure / 2));
      figure.appendCallback([this] {
        engine::GameObject* p = FujiItem.get();
        if (!p) return;
        p->transform().localPosition = kUpSecond;
        tw::localPath(p, fujipathtop2, kFigure / 2).link(this);
      });
      // The second half is not part of this sequence, so the interval stands in for its length.
      // Without it the caller's closing callback would run at half time and admit the next arrow
      // while the planchette is still moving.
      figure.appendInterval(kFigure / 2);
      break;
    case FuJiDirection::Down:
      // Both halves end at the rest point, so the second loop starts where the first one stopped
      // and needs no jump.
      figure.append(tw::localPath(planchette, fujipathdown2, kFigure / 2));
      figure.append(tw::localPath(planchette, fujipathdown3, kFigure / 2));
      break;
  }
  return figure;
}

// ---------------------------------------------------------------- creation

void FuJiWenGua::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("btnLeft", btnLeft);
  r.field("btnRight", btnRight);
  r.field("btnUp", btnUp);
  r.field("btnDown", btnDown);
  r.field("FujiItem", FujiItem);
  r.field("bg", bg);
  r.field("dreamImgs", dreamImgs);
  r.field("ghostImgs", ghostImgs);
}

void FuJiWenGua::awake() {
  PuzzleGame::awake();
  const std::pair<const char*, engine::Handle<engine::Button>*> arrows[] = {
      {"btnLeft", &btnLeft}, {"btnRight", &btnRight}, {"btnUp", &btnUp}, {"btnDown", &btnDown}};
  for (const auto& [name, button] : arrows)
    if (!button->get()) RejectTemplate(name, "no Button");
  RequireObject(FujiItem, "FujiItem");
  // The rest position is read here, before any shake has moved the table; Shake puts the table
  // back to it each time.
  if (engine::GameObject* table = RequireObject(bg, "bg")) tableRest_ = table->transform().localPosition;
  // Both lists must be complete, whichever state Init sets.
  for (const auto& [name, list] : {std::pair{"dreamImgs", &dreamImgs}, std::pair{"ghostImgs", &ghostImgs}}) {
    if (list->size() != FuJiRules::kStrokes) RejectTemplate(name, "six pictures are needed, not " + std::to_string(list->size()));
    for (size_t i = 0; i < list->size(); ++i)
      if (!(*list)[i].get()) RejectTemplate(std::string(name) + "[" + std::to_string(i) + "]", "no Image");
  }
  // The listeners below use the button handles directly, so a rejected template must not get that
  // far.
  if (inert()) return;
  btnLeft->onClick.addListener([this] { OnArrow(FuJiDirection::Left); });
  btnRight->onClick.addListener([this] { OnArrow(FuJiDirection::Right); });
  btnUp->onClick.addListener([this] { OnArrow(FuJiDirection::Up); });
  btnDown->onClick.addListener([this] { OnArrow(FuJiDirection::Down); });
}

void FuJiWenGua::Init(int id) {
  PuzzleGame::Init(id);
  // The state chosen here decides the expected order, the task that opens the arrows and the story
  // function of the ending.
  state = FuJiRules::StateOf(id);
  setLabel(MiniGameListName(state == FuJiState::Dream ? MiniGameList::Game_FujiStep1 : MiniGameList::Game_FujiStep2));
}

void FuJiWenGua::onEnable() {
  // Both flags are normally cleared by a closing callback. If a stroke or shake was cut off before
  // it, the arrows would stay shut, so each showing opens them again.
  bMove = false;
  BplayFailAni = false;
  EventCenter::AddEventListener(CustomType::Finish_Func, this, &FuJiWenGua::FinishGameShow);
}

// This pairs with the registration in onEnable: one listener per showing, and none while the panel
// is disabled.
void FuJiWenGua::onDisable() { EventCenter::RemoveEventListener(CustomType::Finish_Func, this, &FuJiWenGua::FinishGameShow); }

// ---------------------------------------------------------------- strokes

void FuJiWenGua::OnArrow(FuJiDirection stroke) {
  if (inert() || finishLatched()) return;
  if (!SaveManager::currentData.IsTaskFinished(FuJiRules::EnablingTask(state))) {
    UIManager::ShowTip(kNotYet);
    return;
  }
  // Full() matters as well as the two flags: a series with all its strokes taken must be judged
  // and emptied before another stroke is recorded.
  if (bMove || BplayFailAni || rules.Full()) return;
  PlayEffectSound(kStrokeSound);
  bMove = true;
  // The stroke's place is taken now: a skip while it is drawn empties the series.
  const size_t position = rules.yourOperations.size();
  const bool right = rules.JudgeCondition(state, stroke);
  sq = Figure(stroke);
  sq.appendCallback([this, right, position] { StrokeEnd(right, position); });
}

void FuJiWenGua::StrokeEnd(bool right, size_t position) {
  // A skip while the stroke was drawn has ended the series: no picture, no report, no verdict.
  if (!finishLatched()) {
    if (right) {
      // The picture belongs to the stroke's place, not to the number of right strokes: with the
      // second stroke wrong and the third right, the third picture appears and the second stays
      // out.
      if (position < pictures().size())
        if (engine::Image* picture = pictures()[position].get()) Extension::SetAlpha(picture, 1);
      JudgeGameState();
    } else {
      ShowFailed();
    }
  }
  bMove = false;
}

void FuJiWenGua::JudgeGameState() {
  // Only right strokes come through here, so a series that opens with wrong strokes reports its
  // start at the first right one.
  ReportStartOnce();
  if (!rules.Full()) return;
  // A right last stroke is not enough. If the second was wrong and the other five right, the
  // series is full but still ends in the failure shake.
  if (rules.AllRight(state)) {
    FinishGame();
  } else {
    FailShake();
  }
}

void FuJiWenGua::ShowFailed() {
  // A wrong stroke before the last one has no effect here; the player goes on and learns the
  // result when the series is full.
  if (rules.Full()) FailShake();
}

engine::tween::Sequence FuJiWenGua::Shake() {
  // Two shakes at once would each start from where the other put the table, and leave it there.
  shake_.kill();
  engine::GameObject* table = bg.get();
  engine::tween::Sequence shake = engine::tween::sequence(this);
  if (table) {
    // A shake that was killed may have left the table off its place, so the new one starts from
    // the stored rest position.
    table->transform().localPosition = tableRest_;
    shake.append(engine::tween::shakePosition(table, kShake, 10, 10, 90, false, true));
  }
  // shake_ lets the next call kill this shake, and the returned sequence lets the caller append
  // what should happen once it ends.
  sq = shake_ = shake;
  return shake;
}

void FuJiWenGua::FailShake() {
  // The flag holds the arrows shut until the callback has emptied the series, so no stroke can
  // slip in between the verdict and the clearing.
  BplayFailAni = true;
  PlayEffectSound(kShakeSound);
  Shake().appendCallback([this] {
    BplayFailAni = false;
    UIManager::ShowTip(kWrongOrder);
    rules.yourOperations.clear();
    ClearAllPictures();
  });
}

void FuJiWenGua::SetPictures(float alpha) {
  for (const auto& handle : pictures())
    if (engine::Image* picture = handle.get()) Extension::SetAlpha(picture, alpha);
}

// ---------------------------------------------------------------- the ending

void FuJiWenGua::FinishGame() {
  if (finishLatched()) return;
  // gameIsPlaying stays set when the clue is missing: the next series reports no second start
  if (!PassClueGate(OnClueMissing::Nothing)) {
    rules.yourOperations.clear();
    ClearAllPictures();
    return;
  }
  BeginEnding();
}

void FuJiWenGua::BeginEnding() {
  closing_ = false;
  EventCenter::Emit(CustomType::ShowFadeMask, true);
  rules.yourOperations.clear();
  // Nothing is granted yet. The grants wait in FinishGameShow for the event that says the story
  // function has ended.
  RunStoryFunction(FuJiRules::StoryFunction(state));
  ReportFinish();
}

void FuJiWenGua::FinishGameShow(int functionID) {
  if (functionID != FuJiRules::StoryFunction(FuJiState::Dream) && functionID != FuJiRules::StoryFunction(FuJiState::Ghost))
    return;
  // Only the first end of a story function after this puzzle's own win closes it.
  if (inert() || !finishLatched() || closing_) return;
  // This is set before the grants: if they lead to another Finish_Func event, the test above turns
  // it away and nothing is granted twice.
  closing_ = true;
  GrantFinish();
  PlayEffectSound(kShakeSound);
  engine::tween::Sequence shake = Shake();
  ClearAllPictures();
  shake.appendCallback([this] {
    EventCenter::Emit(CustomType::ShowFadeMask, false);
    // The fade mask went down with the grants' tasks, so the player may have left meanwhile.
    if (PuzzleShown()) EventCenter::Emit(CustomType::InActive_Near_Scene);
  });
}

void FuJiWenGua::SetToDefault() {
  // A reset is refused while a stroke is drawn, but not during a failure shake. Shake() then kills
  // the running one together with its callback, so the wrong-order toast is dropped and the
  // callback below does the clearing.
  if (inert() || bMove) return;
  if (!BeginReset()) return;
  BplayFailAni = true;
  PlayEffectSound(kShakeSound);
  Shake().appendCallback([this] {
    BplayFailAni = false;
    rules.yourOperations.clear();
    ClearAllPictures();
    if (hasInit) UIManager::ShowTip(kResetDone);
  });
}

void FuJiWenGua::Skip() {
  if (inert() || finishLatched()) return;
  // The clue is tested before BeginSkip, so a skip without it ends here and is not begun at all.
  if (!ClueGateOpen()) {
    // as the finish of a series without the clue
    UIManager::ShowClueNotFoundTip();
    rules.yourOperations.clear();
    ClearAllPictures();
    return;
  }
  if (!BeginSkip()) return;
  // The skipped puzzle shows the full set of pictures, as a solved one would; they stay until
  // FinishGameShow clears them.
  SetPictures(1);
  BeginEnding();
}
