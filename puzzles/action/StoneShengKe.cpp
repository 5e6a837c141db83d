/*
 * Checks the board's children once, then swaps pictures among fixed stones when a button is
 * pressed. awake() resolves and validates the parts and raises broken_ on a problem; start() hooks
 * the two buttons to ShowOrder() only when broken_ is clear. Since ShowOrder() reads the pictures
 * saved by awake(), a button gives the same layout whatever was pressed before it.
 */
#include "puzzles/action/StoneShengKe.h"

#include <string>

#include "core/EventCenter.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"

namespace {
engine::GameObject* childNamed(engine::GameObject& board, const std::string& name, bool& broken) {
  engine::GameObject* found = board.find(name);
  if (!found) {
    engine::log::error("StoneShengKe: no \"" + name + "\"; the board ignores input", board.path());
    broken = true;
  }
  return found;
}
}  // namespace

void StoneShengKe::awake() {
  engine::GameObject& board = *gameObject();
  engine::GameObject* content = childNamed(board, "stoneContent", broken_);
  engine::GameObject* left = childNamed(board, "btn_L", broken_);
  engine::GameObject* right = childNamed(board, "btn_R", broken_);
  engine::GameObject* lightSObject = childNamed(board, "lightS", broken_);
  engine::GameObject* lightKObject = childNamed(board, "lightK", broken_);
  // The lookups above run to the end even after a failure, so one load logs every absent name;
  // this return then keeps the null pointers from being used below.
  if (broken_) return;
  auto fault = [&](const std::string& what) {
    engine::log::error("StoneShengKe: " + what + "; the board ignores input", board.path());
    broken_ = true;
  };
  if (content->childCount() != sList.size()) fault("\"stoneContent\" needs five stones");
  for (size_t i = 0; i < content->childCount(); ++i) {
    engine::Image* image = content->child(i)->getComponent<engine::Image>();
    if (!image) {
      fault("stone " + std::to_string(i) + " has no Image");
      continue;
    }
    stoneList.push_back(image->handleAs<engine::Image>());
    spriteList.push_back(image->sprite);
  }
  for (auto [object, button, name] : {std::tuple{left, &btn_L, "btn_L"}, {right, &btn_R, "btn_R"}}) {
    engine::Button* found = object->getComponent<engine::Button>();
    if (!found || object->childCount() < 2) {
      fault(std::string("\"") + name + "\" needs a Button and a mark as child 1");
      continue;
    }
    *button = found->handleAs<engine::Button>();
  }
  if (broken_) return;
  stoneContent = content->handle();
  lightS = lightSObject->handle();
  lightK = lightKObject->handle();
  lightS->setActive(false);
  lightK->setActive(false);
}

void StoneShengKe::start() {
  if (broken_) return;
  btn_L->onClick.addListener([this] { ShowOrder(sList, true); });
  btn_R->onClick.addListener([this] { ShowOrder(kList, false); });
}

void StoneShengKe::ShowOrder(const std::array<int, 5>& order, bool generating) {
  if (broken_) return;
  EventCenter::Emit(CustomType::Play_EffectSound, std::string(kStoneSound));
  btn_L->gameObject()->child(1)->setActive(!generating);
  btn_R->gameObject()->child(1)->setActive(generating);
  // Indexes the saved pictures, not the ones now showing, so repeated presses do not permute a
  // permuted row. With sList {0, 3, 1, 4, 2}, stone 1 takes picture 3 and stone 2 takes picture 1.
  for (size_t i = 0; i < stoneList.size(); ++i) stoneList[i]->sprite = spriteList[static_cast<size_t>(order[i])];
  lightS->setActive(generating);
  lightK->setActive(!generating);
}
