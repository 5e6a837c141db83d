/*
 * Turns a dialogue row number from the event bus into typed text, a voice line, a name plate and a
 * placed portrait. ShowDialogue resets the box, starts the typing tween and then calls
 * SetRoleIconName for the speaker. The line ends either in the tween's completion or in
 * SkipDialogue, and both show the arrow and set bFunctionOver. The full text is kept in
 * currentDialogueText so that a skip can write it at once. The placement table is built once in
 * awake and read for each portrait.
 */
#include "ui/views/DialogueView.h"

#include "core/EventCenter.h"
#include "core/tables/JsonManager.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/rich_text.h"
#include "resources/ResourcesManager.h"
#include "story/AvgManager.h"

namespace {

void setShown(const engine::Handle<engine::GameObject>& o, bool shown) {
  if (engine::GameObject* g = o.get()) g->setActive(shown);
}

void setPlateName(engine::GameObject* plate, const std::string& text) {
  engine::GameObject* child = plate ? plate->findChild("name") : nullptr;
  if (auto* label = child ? child->getComponent<engine::Text>() : nullptr) label->text = text;
}

}  // namespace

void DialogueView::reflect(engine::Reflector& r) {
  ViewBase::reflect(r);
  r.field("dialogueText", dialogueText);
  r.field("roleIcon", roleIcon);
  r.field("leftName", leftName);
  r.field("rightName", rightName);
  r.field("imgNext", imgNext);
  r.field("waterGhostMat", waterGhostMat);
}

// Spreads each group over its portrait numbers, with the one scale s stored for both axes: 1015
// becomes {75, -10, 1.5, 1.5}. SetRoleIconName indexes these four values directly, so an entry
// must keep all four in this order.
void DialogueView::buildPlacementTable() {
  struct Group {
    std::vector<int> ids;
    float dx, dy, s;
  };
  auto range = [](int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
  };
  std::vector<int> group1080 = range(1080, 1087);
  // 1090 shares the placement of 1080 to 1087; 1088 and 1089 get no entry and so use the default
  // placement.
  group1080.push_back(1090);
  const std::vector<Group> groups{
      {range(1010, 1014), 30, -25, 1.5f},  {{1015}, 75, -10, 1.5f},         {{1016}, 50, -10, 1.5f},
      {{1017}, 40, -10, 1.5f},             {{1018, 1019}, 20, -25, 1.5f},   {range(1020, 1022), -40, -50, 1.55f},
      {{1023}, -10, -50, 1.55f},           {range(1040, 1044), -10, -30, 1.5f}, {range(1045, 1048), 40, -30, 1.5f},
      {range(1050, 1053), -10, -80, 1.7f}, {group1080, -30, -35, 1.45f},    {range(1091, 1094), -10, -35, 1.45f},
      {range(1100, 1103), -30, -35, 1.45f}, {{1170}, 0, -20, 1.5f},         {range(1360, 1362), 15, -30, 1.4f},
      {range(1370, 1375), 0, 80, 1.95f},   {range(1376, 1382), 15, -30, 1.4f},
  };
  keyValuePairs.clear();
  for (const Group& g : groups)
    for (int id : g.ids) keyValuePairs[id] = {g.dx, g.dy, g.s, g.s};
}

void DialogueView::awake() {
  EventCenter::AddEventListener(CustomType::Avg_Dialogue, this, &DialogueView::ShowDialogue);
  EventCenter::AddEventListener(CustomType::Skip_Avg_Dialogue, this, &DialogueView::SkipDialogue);
  if (engine::GameObject* arrow = imgNext.get())
    arrow_ = engine::tween::localMoveY(arrow, -70, 1).loops(-1, engine::tween::LoopType::Yoyo).link(this);
  buildPlacementTable();
}

void DialogueView::onEnable() { setShown(imgNext, false); }

void DialogueView::onDestroy() {
  EventCenter::RemoveListenersOf(this);
}

void DialogueView::ShowDialogue(int dialogueIndex) {
  setShown(imgNext, false);
  engine::Text* label = dialogueText.get();
  if (label) label->text.clear();
  const DialogueData& row = JsonManager::Instance()->dialogueTable()->GetData(dialogueIndex);
  EventCenter::Emit(CustomType::Play_DubSound, row.dubbing);
  currentDialogueText = JsonManager::Instance()->languageTable()->GetData(row.content).cn;
  // The previous line may still be typing into the same label, so its tween is stopped before a
  // new one starts.
  currentTween.kill();
  if (label) {
    // Length is counted in UTF-16 units, so 12 units take 1.2 s, and a character outside the basic
    // plane counts as two.
    const float seconds = static_cast<float>(engine::utf16Length(currentDialogueText)) * kSecondsPerCharacter;
    currentTween = engine::tween::typeText(label, currentDialogueText, seconds, true, false)
                       .ease(engine::tween::Ease::Linear)
                       .link(this)
                       .onComplete([this] {
                         setShown(imgNext, true);
                         AvgManager::Instance()->bFunctionOver = true;
                       });
  }
  SetRoleIconName(row);
}

// Does by hand what the tween's completion does, and writes the whole line into the label because
// the killed tween may have stopped partway.
void DialogueView::SkipDialogue() {
  setShown(imgNext, true);
  currentTween.kill();
  if (engine::Text* label = dialogueText.get()) label->text = currentDialogueText;
  AvgManager::Instance()->bFunctionOver = true;
}

void DialogueView::SetRoleIconName(const DialogueData& row) {
  JsonManager* tables = JsonManager::Instance();
  // A name id of 0 means a line without a speaker, so both plates are hidden.
  if (row.name == 0) {
    setShown(leftName, false);
    setShown(rightName, false);
  } else {
    engine::GameObject* chosen = nullptr;
    engine::GameObject* other = nullptr;
    // A pos of 0 or 1 decides the plate as well as the portrait's side; any other pos leaves the
    // plate to namePos. With pos 2 and namePos 1 the portrait stands in the middle and the name is
    // on the right. If neither gives 0 or 1, both plates stay as they were.
    const int side = row.pos == 0 || row.pos == 1 ? row.pos : row.namePos;
    if (side == 1) {
      chosen = rightName.get();
      other = leftName.get();
    } else if (side == 0) {
      chosen = leftName.get();
      other = rightName.get();
    }
    if (chosen || other) {
      if (chosen) chosen->setActive(true);
      if (other) other->setActive(false);
      setPlateName(chosen, tables->languageTable()->GetData(row.name).cn);
    }
  }

  engine::Image* icon = roleIcon.get();
  if (!icon) return;
  engine::SpritePtr picture = ResourcesManager::Instance()->GetAsset<engine::Sprite>(std::to_string(row.img), "portrait");
  if (picture) {
    icon->gameObject()->setActive(true);
    icon->sprite = picture;
    // The material is set for each portrait, null included, otherwise the one after 1170 would
    // keep its material.
    icon->material = row.img == kWaterGhostPortrait ? waterGhostMat : nullptr;
  } else {
    icon->gameObject()->setActive(false);
  }

  float x, y, sx, sy;
  auto found = keyValuePairs.find(row.img);
  // Portraits without an entry stand at y -70, with x -160 and a mirrored scale for pos 0, x 160
  // for pos 1, and the centre otherwise.
  if (found == keyValuePairs.end()) {
    y = -70;
    x = row.pos == 0 ? -160.f : row.pos == 1 ? 160.f : 0.f;
    sx = row.pos == 0 ? -1.f : 1.f;
    sy = 1;
  } else {
    // Table values are offsets from the default place. Portrait 1015 at pos 0 gets x 75 - 160 =
    // -85, y -10 - 70 = -80 and scale (-1.5, 1.5); at pos 1 it gets x 235 and is not mirrored.
    const std::vector<float>& v = found->second;
    y = v[1] - 70;
    sy = v[3];
    if (row.pos == 0) {
      x = v[0] - 160;
      sx = -v[2];
    } else if (row.pos == 1) {
      x = v[0] + 160;
      sx = v[2];
    } else {
      x = v[0];
      sx = v[2];
    }
  }
  engine::Transform& t = icon->gameObject()->transform();
  t.localPosition = {x, y, 0};
  t.localScale = {sx, sy, 0};
}
