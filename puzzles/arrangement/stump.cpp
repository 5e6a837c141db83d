/*
 * Runs a two-tap sorting puzzle, with the rules kept apart from the scene. A tap goes from a
 * button to the rules, which change the sockets and the selection and answer with an outcome; the
 * scene is then redrawn from the rules, or a highlight is moved. The tray stores no state of its
 * own: a gem is in the tray when no socket holds its kind. Solving by hand and skipping share one
 * ending, guarded by isStumpButterfly so that it runs once.
 */
#include "puzzles/arrangement/stump.h"

#include <algorithm>
#include <utility>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"

// ---------------------------------------------------------------- rules

bool StumpRules::InSocket(int kind) const { return std::find(sockets.begin(), sockets.end(), kind) != sockets.end(); }

StumpRules::Outcome StumpRules::TapTray(int gem) {
  // A gem that lies in a socket is unseen in the tray and lets the pointer through.
  if (gem < 0 || gem >= count() || InSocket(KindOf(gem))) return Outcome::Ignored;
  // With a socket selected first, the tray gem replaces its content. If socket 0 holds kind 3 and
  // tray gem 1 is tapped, socket 0 becomes 2, and kind 3, now in no socket, shows in the tray
  // again.
  if (target.kind == Kind::Socket) {
    sockets[static_cast<size_t>(target.index)] = KindOf(gem);  // what it held goes back to the tray
    target = {};
    return Outcome::Placed;
  }
  // A second tray tap replaces the selection; tapping the same gem again keeps it selected.
  target = {Kind::Tray, gem};
  return Outcome::Selected;
}

StumpRules::Outcome StumpRules::TapSocket(int socket) {
  if (socket < 0 || socket >= count()) return Outcome::Ignored;
  int& tapped = sockets[static_cast<size_t>(socket)];
  switch (target.kind) {
    case Kind::None:
      if (tapped == kEmpty) return Outcome::Ignored;  // an empty socket is no selection
      target = {Kind::Socket, socket};
      return Outcome::Selected;
    case Kind::Tray:
      // This cannot duplicate a kind: TapTray refuses gems already in a socket, and every
      // placement clears the selection.
      tapped = KindOf(target.index);
      break;
    case Kind::Socket:
      // Into a filled socket the two swap, into an empty one the gem moves; the same socket again
      // changes nothing.
      std::swap(tapped, sockets[static_cast<size_t>(target.index)]);
      break;
  }
  target = {};
  return Outcome::Placed;
}

bool StumpRules::Solved() const {
  for (int i = 0; i < count(); ++i)
    if (sockets[static_cast<size_t>(i)] != KindOf(i)) return false;
  // Without sockets the loop finds no mismatch, so the empty case is refused here. With two
  // sockets, {1, 2} is solved and {2, 1} is not.
  return !sockets.empty();
}

void StumpRules::Fill() {
  for (int i = 0; i < count(); ++i) sockets[static_cast<size_t>(i)] = KindOf(i);
  target = {};
}

void StumpRules::Clear() {
  std::fill(sockets.begin(), sockets.end(), kEmpty);
  target = {};
}

// ---------------------------------------------------------------- records

engine::GameObject* stump::Gem::highlight() const {
  engine::GameObject* object = gen.get();
  return object && object->childCount() > 0 ? object->child(0) : nullptr;
}

void stump::Gem::ChangeClickSprite(const engine::SpritePtr& sprite) {
  if (engine::GameObject* light = highlight())
    if (auto* image = light->getComponent<engine::Image>()) image->sprite = sprite;
}

void stump::Gem::ChangIsCheck() {
  // The state flips between 1 and -1 by negation, so it must not be set to 0, which would stay 0.
  isCheck = -isCheck;
  if (engine::GameObject* light = highlight()) light->setActive(isCheck == 1);
}

void stump::Gem::HideHighlight() {
  // Forcing 1 before the toggle makes the result -1 and the highlight inactive, whatever the state
  // was.
  isCheck = 1;
  ChangIsCheck();
}

void stump::Gem::GemCgTrue() {
  if (engine::CanvasGroup* group = cg.get()) {
    group->alpha = 1;
    group->blocksRaycasts = true;
  }
}

void stump::Gem::GemCgFalse() {
  if (engine::CanvasGroup* group = cg.get()) {
    group->alpha = 0;
    group->blocksRaycasts = false;
  }
}

void stump::Gem::StumpCgTrue() {
  if (engine::CanvasGroup* group = cg.get()) group->alpha = 1;
}

void stump::Gem::StumpCgFalse() {
  // Only the opacity changes, because an empty socket must still take the tap that fills it.
  if (engine::CanvasGroup* group = cg.get()) group->alpha = 0;
}

// ---------------------------------------------------------------- the puzzle

void stump::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("isStumpButterfly", isStumpButterfly);
}

void stump::awake() {
  PuzzleGame::awake();
  engine::GameObject* stumpObject = RequireChild("stump");
  engine::GameObject* sockets = RequireChild("stump/gem");
  engine::GameObject* tray = RequireChild("gem");
  engine::GameObject* wood = RequireChild("butterflyWood");
  engine::GameObject* background = RequireChild("butterflybackground");
  if (inert()) return;
  engine::Animator* fall = RequireComponent<engine::Animator>(background, "\"butterflybackground\"");
  if (inert()) return;
  // The rules use one count for both rows, and Redraw looks up a tray gem for each kind in a
  // socket, so unequal rows would break the indexing.
  if (sockets->childCount() == 0 || tray->childCount() != sockets->childCount()) {
    RejectTemplate("\"gem\", \"stump/gem\"", "one tray gem per socket is needed");
    return;
  }
  auto records = [this](engine::GameObject* parent, const std::string& name, std::vector<Gem>& out) {
    for (size_t i = 0; i < parent->childCount(); ++i) {
      engine::GameObject* object = parent->child(i);
      const std::string where = "\"" + name + "\" child " + std::to_string(i);
      RequireComponent<engine::Image>(object, where);
      RequireComponent<engine::Button>(object, where);
      engine::CanvasGroup* group = RequireComponent<engine::CanvasGroup>(object, where);
      if (object->childCount() == 0) {
        RejectTemplate(where, "no highlight (child 0)");
        return;
      }
      RequireComponent<engine::Image>(object->child(0), where + " child 0");
      if (inert()) return;
      Gem gem;
      gem.gen = object->handle();
      gem.cg = group->handleAs<engine::CanvasGroup>();
      // Brings the scene's highlight in line with isCheck before the record is copied into the
      // list.
      gem.HideHighlight();
      out.push_back(gem);
    }
  };
  records(tray, "gem", gemList);
  records(sockets, "stump/gem", stumpGemList);
  if (inert()) return;
  stumpContent = stumpObject->handle();
  butterflyWood = wood->handle();
  butterflyGlass = fall->handleAs<engine::Animator>();
  background->setActive(false);
  rules = StumpRules(static_cast<int>(stumpGemList.size()));
  // Needs both lists and the rules to be filled already.
  Redraw();
}

void stump::start() {
  if (inert()) return;
  // The listeners capture the index, which is also the gem's number in the rules.
  for (size_t i = 0; i < gemList.size(); ++i)
    gemList[i].gen->getComponent<engine::Button>()->onClick.addListener([this, i] { GemClick(static_cast<int>(i)); });
  for (size_t i = 0; i < stumpGemList.size(); ++i)
    stumpGemList[i].gen->getComponent<engine::Button>()->onClick.addListener([this, i] { StumpGemClick(static_cast<int>(i)); });
}

void stump::GemClick(int gem) {
  if (inert() || isStumpButterfly) return;
  const StumpRules::Outcome outcome = rules.TapTray(gem);
  if (outcome == StumpRules::Outcome::Ignored) return;
  if (outcome == StumpRules::Outcome::Placed) {
    Placed();
  } else {
    // All highlights go off first, so the toggle below always lights the tapped gem, even when it
    // was lit before.
    StoneFalse();
    gemList.at(static_cast<size_t>(gem)).ChangIsCheck();
  }
  ReportStartOnce();  // only the tray reports: every attempt's first placement comes from it
  // Checked after the start report, so a placement that solves the puzzle reports its start before
  // its finish.
  if (outcome == StumpRules::Outcome::Placed) IsButterflyBackGround();
}

void stump::StumpGemClick(int socket) {
  if (inert() || isStumpButterfly || socket < 0 || socket >= static_cast<int>(stumpGemList.size())) return;
  // The tapped socket's highlight toggles first, as the one selected; a placement hides them all.
  Gem& tapped = stumpGemList[static_cast<size_t>(socket)];
  tapped.ChangIsCheck();
  const StumpRules::Outcome outcome = rules.TapSocket(socket);
  if (outcome == StumpRules::Outcome::Placed) {
    // If the toggle above turned the highlight off, it is turned on again, so a newly selected
    // socket ends lit.
    Placed();
  } else if (outcome == StumpRules::Outcome::Selected && tapped.isCheck != 1) {
    tapped.ChangIsCheck();
  }
  IsButterflyBackGround();
}

void stump::Placed() {
  Redraw();
  PlayEffectSound(kClickSound);
  StoneFalse();
}

void stump::StoneFalse() {
  for (Gem& socket : stumpGemList) socket.HideHighlight();
  for (Gem& gem : gemList) gem.HideHighlight();
}

void stump::Redraw() {
  // Every tray gem is shown first and the placed ones are hidden in the loop. With sockets {2, 0},
  // socket 0 takes the pictures of tray gem 1, which is hidden, while socket 1 is unseen and tray
  // gem 0 stays visible.
  for (Gem& gem : gemList) gem.GemCgTrue();
  for (size_t i = 0; i < stumpGemList.size(); ++i) {
    Gem& socket = stumpGemList[i];
    const int kind = rules.sockets[i];
    if (kind == StumpRules::kEmpty) {
      socket.StumpCgFalse();
      continue;
    }
    // Undoes KindOf: kind k belongs to tray gem k - 1.
    const Gem& source = gemList.at(static_cast<size_t>(kind - 1));
    const engine::Image* picture = source.gen->getComponent<engine::Image>();
    const engine::Image* light = source.highlight()->getComponent<engine::Image>();
    socket.gen->getComponent<engine::Image>()->sprite = picture->sprite;
    // The highlight picture travels with the gem, so a selected socket lights up in the shape of
    // what it holds.
    socket.ChangeClickSprite(light->sprite);
    socket.StumpCgTrue();
    gemList.at(static_cast<size_t>(kind - 1)).GemCgFalse();
  }
}

void stump::IsButterflyBackGround() {
  if (isStumpButterfly || !rules.Solved()) return;
  // When the latch is refused, the ending stops before anything in the scene has changed.
  if (!finishLatched() && !LatchFinish()) return;  // the skip latched it already
  isStumpButterfly = true;
  if (engine::GameObject* wood = butterflyWood.get()) wood->setActive(false);
  if (engine::Animator* fall = butterflyGlass.get()) {
    fall->gameObject()->setActive(true);
    fall->play(kFallState);
  }
  // Only the hiding waits; the grants and the report below run at once.
  invoke("ButterflyBackGround", kHideAfter, [this] { ButterflyBackGround(); });
  FinishGame();
}

void stump::ButterflyBackGround() {
  if (engine::Animator* fall = butterflyGlass.get()) fall->gameObject()->setActive(false);
  if (engine::GameObject* shown = stumpContent.get()) shown->setActive(false);
}

void stump::FinishGame() {
  GrantFinish();
  ReportFinish();
}

void stump::SetToDefault() {
  // When the reset is refused, sockets and selection stay as they are.
  if (!BeginReset()) return;
  // A pending selection does not outlive the reset: the tray it pointed into is refilled.
  rules.Clear();
  Redraw();
  StoneFalse();
}

void stump::Skip() {
  // BeginSkip comes last, so it is not called once the puzzle has ended.
  if (inert() || isStumpButterfly || !BeginSkip()) return;
  rules.Fill();
  Redraw();
  StoneFalse();
  // After Fill the solved check passes, so this goes straight to the ending.
  IsButterflyBackGround();
}
