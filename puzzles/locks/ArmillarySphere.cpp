/*
 * Steps two picture rings and turns a needle to the number their shown pictures share. A press
 * goes through Press to RingChanged, which shows the new picture, and ChackNumber then compares
 * the pair with nowNumber. On a change RotateNumber starts the turn, and a timed callback to Zi
 * ends it. isChange is the gate between them: ChackNumber closes it for the turn and Zi opens it
 * again. The lists are filled in awake, before start and the button handlers index them.
 */
#include "puzzles/locks/ArmillarySphere.h"

#include "engine/tween/tween.h"
#include "puzzles/common/DragRotate.h"

// ---------------------------------------------------------------- rules

int ArmillaryRules::Step(int index, int delta) {
  const int n = static_cast<int>(kPictures);
  // The remainder of a negative number is negative in C++, so n is added before the second
  // remainder. Index 0 with delta -1 gives (-1 + 8) % 8 = 7, and index 7 with +1 gives 0.
  return ((index + delta) % n + n) % n;
}

int ArmillaryRules::Lit() const {
  const int gua = guaList.at(static_cast<size_t>(guaIndex));
  // At index 0 on both rings 8 meets 1 and the result is 0; at index 1 on both, 7 meets 7 and the
  // result is 7. Neither list contains 0, so it can stand for no match.
  return gua == ziList.at(static_cast<size_t>(ziIndex)) ? gua : 0;
}

void Armillary::SetAlpha(float alpha) const {
  if (engine::CanvasGroup* g = group.get()) g->alpha = alpha;
}

// ---------------------------------------------------------------- the dial

void ArmillarySphere::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("limitSpeed", limitSpeed);
}

std::vector<Armillary> ArmillarySphere::BuildRing(engine::GameObject* ring,
                                                  const std::array<int, ArmillaryRules::kPictures>& numbers, int shown,
                                                  const char* name) {
  std::vector<Armillary> records;
  if (!ring) return records;
  if (ring->childCount() != numbers.size()) {
    RejectTemplate("\"" + std::string(name) + "\"", "eight pictures are needed, not " + std::to_string(ring->childCount()));
    return records;
  }
  for (size_t i = 0; i < ring->childCount(); ++i) {
    engine::GameObject* picture = ring->child(i);
    Armillary record;
    record.location = static_cast<int>(i) + 1;
    record.gua = numbers[i];
    record.gem = picture->handle();
    if (auto* group = RequireComponent<engine::CanvasGroup>(picture, std::string(name) + "[" + std::to_string(i) + "]"))
      record.group = group->handleAs<engine::CanvasGroup>();
    // A picture without a CanvasGroup still gets its record, so list positions stay equal to ring
    // indices.
    records.push_back(record);
  }
  ShowOnly(records, shown);
  return records;
}

void ArmillarySphere::awake() {
  PuzzleGame::awake();
  engine::GameObject* gua = RequireChild("gua");
  engine::GameObject* zi = RequireChild("zi");
  engine::GameObject* number = RequireChild("number");
  engine::GameObject* zheng = RequireChild("zheng");
  const char* names[] = {"A", "B", "C", "D"};
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (auto* button = RequireComponent<engine::Button>(RequireChild(names[i]), std::string("\"") + names[i] + "\""))
      buttons_[i] = button->handleAs<engine::Button>();
  if (number && number->childCount() != ArmillaryRules::kPictures + 1)
    RejectTemplate("\"number\"", "the zero mark and the numbers 1 to 8 are needed, not " +
                                     std::to_string(number->childCount()) + " pictures");
  // zheng and number are dereferenced below without a null test, so a missing child must have made
  // the dial inert by this point.
  if (inert()) return;
  zheng_ = zheng->handle();
  guaArmillaryList = BuildRing(gua, ArmillaryRules::guaList, rules.guaIndex, "gua");
  ziArmillaryList = BuildRing(zi, ArmillaryRules::ziList, rules.ziIndex, "zi");
  for (size_t i = 0; i < number->childCount(); ++i) {
    engine::GameObject* picture = number->child(i);
    if (auto* group = RequireComponent<engine::CanvasGroup>(picture, "number[" + std::to_string(i) + "]")) group->alpha = 0;
    // The zero mark is entry 0, which makes each number its own index here.
    numberArmillaryList.push_back(picture->handle());
  }
}

void ArmillarySphere::start() {
  if (inert()) return;
  ButtonClick();
  ChackNumber();
  // With both rings at index 0 ChackNumber finds no change and returns, so this call is what
  // brings the needle to its rest position.
  RotateNumber();
}

void ArmillarySphere::ButtonClick() {
  const std::pair<bool, int> steps[] = {{true, -1}, {false, +1}, {false, -1}, {true, +1}};  // A, B, C, D
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (engine::Button* button = buttons_[i].get())
      button->onClick.addListener([this, step = steps[i]] { Press(step.first, step.second); });
}

void ArmillarySphere::Press(bool trigram, int delta) {
  if (inert() || !isChange) return;
  isChange = false;
  if (trigram) {
    rules.StepGua(delta);
    GuaChange();
  } else {
    rules.StepZi(delta);
    ZiChange();
  }
}

void ArmillarySphere::GuaChange() { RingChanged(guaArmillaryList, rules.guaIndex); }

void ArmillarySphere::ZiChange() { RingChanged(ziArmillaryList, rules.ziIndex); }

void ArmillarySphere::RingChanged(const std::vector<Armillary>& ring, int index) {
  ReportStartOnce();
  PlayEffectSound(kStepSound);
  // Reopens the gate that Press closed. It has to come before ChackNumber, which closes it again
  // when a turn starts; set afterwards, it would admit presses during that turn.
  isChange = true;
  ShowOnly(ring, index);
  ChackNumber();
}

void ArmillarySphere::ChackNumber() {
  const int lit = rules.Lit();
  // A step between two mismatches stays at 0 and starts no turn. Each number occurs once per list,
  // so one step away from a match gives 0, as when 7 with 7 becomes 3 with 7.
  if (lit == nowNumber) return;
  isChange = false;
  nowNumber = lit;
  RotateNumber();
}

void ArmillarySphere::RotateNumber() {
  engine::GameObject* needle = zheng_.get();
  if (!needle) return;
  float z = 0;
  if (nowNumber != 0) {
    // The unsigned angle from the zero mark to the number about the needle's pivot: the numbers lie
    // within half a turn clockwise of the mark.
    const engine::Vec3 pivot = needle->worldPosition();
    const engine::Vec3 mark = numberArmillaryList.at(0)->worldPosition();
    const engine::Vec3 number = numberArmillaryList.at(static_cast<size_t>(nowNumber))->worldPosition();
    // Clockwise is negative z, hence the subtraction: an angle of 90 degrees gives 2 - 90 = -88.
    z = 2 - DragAngle({mark.x - pivot.x, mark.y - pivot.y}, {number.x - pivot.x, number.y - pivot.y});
  }
  engine::tween::rotate(needle, {0, 0, z}, limitSpeed);
  HideNumbers();
  // The delay equals the tween's duration, so the number lights and presses reopen as the needle
  // arrives.
  engine::tween::sequence(this).insertCallback(limitSpeed, [this] { Zi(); });
}

void ArmillarySphere::Zi() {
  isChange = true;
  HideNumbers();
  if (nowNumber != 0)
    if (auto* group = numberArmillaryList.at(static_cast<size_t>(nowNumber))->getComponent<engine::CanvasGroup>())
      group->alpha = 1;
}

void ArmillarySphere::ShowOnly(const std::vector<Armillary>& ring, int index) {
  for (size_t i = 0; i < ring.size(); ++i) {
    if (static_cast<int>(i) == index)
      ring[i].SetAlpha1();
    else
      ring[i].SetAlpha0();
  }
}

void ArmillarySphere::HideNumbers() {
  // The zero mark keeps the opacity it got at creation.
  for (size_t i = 1; i < numberArmillaryList.size(); ++i)
    if (engine::GameObject* picture = numberArmillaryList[i].get())
      if (auto* group = picture->getComponent<engine::CanvasGroup>()) group->alpha = 0;
}
