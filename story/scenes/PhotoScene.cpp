/*
 * Binds two paper rows to the two faces of a photo and cross-fades between them. The first Init
 * finds the objects and shows the front; a tap on a face or on the turn button then leads to
 * OpenBack or OpenFront. Those share canCircle as a lock for the length of the fade, and
 * currentSide as the record of which face counts as shown. Showing the scene redraws that face and
 * listens for CheckPaper; hiding or disabling it stops listening and turns the check button off.
 */
#include "story/scenes/PhotoScene.h"

#include "core/Utils.h"
#include "core/tables/JsonManager.h"
#include "engine/tween/tween.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "story/scenes/NearSceneParts.h"
#include "story/scenes/WeakCall.h"

namespace {
constexpr float kFlipSeconds = 0.5f;
}

void PhotoScene::awake() { NearScene::awake(); }

void PhotoScene::Init(int id) {
  // Runs once because InitPaper adds click listeners: a second pass would bind the buttons again,
  // and one tap would call its handler twice.
  if (!paperRead_) {
    paperRead_ = true;
    InitPaper(id);
  }
  NearScene::Init(id);
}

void PhotoScene::InitPaper(int id) {
  PaperTable* table = JsonManager::Instance()->paperTable();
  auto it = table->scenePaperDic.find(id);
  if (it == table->scenePaperDic.end() || it->second.empty()) {
    Utils::LogError("PhotoScene: no paper rows for scene " + std::to_string(id), gameObject());
    return;
  }
  // A later row of the same kind overwrites an earlier one: with types 0, 1 and 2 in that order,
  // the back is the row of type 2.
  for (int rowId : it->second) {
    const PaperData& row = table->GetData(rowId);
    if (row.type == 0) {
      frontData = row;
    } else {
      backData = row;
    }
  }
  auto bindSide = [this](const std::optional<PaperData>& data, engine::Handle<engine::GameObject>& side,
                         engine::Handle<engine::Button>& button, engine::Handle<engine::Image>& image, bool isFront) {
    // A side without a row or an object keeps its null handles, which the later code tests before
    // use.
    if (!data) return;
    engine::GameObject* object = gameObject()->find(data->path);
    if (!object) return;
    side = object->handle();
    if (auto* b = object->getComponent<engine::Button>()) {
      button = b->handleAs<engine::Button>();
      if (isFront) {
        b->onClick.addListener(WeakCall(this, &PhotoScene::OpenBack));
      } else {
        b->onClick.addListener(WeakCall(this, &PhotoScene::OpenFront));
      }
    }
    if (auto* img = object->getComponent<engine::Image>()) image = img->handleAs<engine::Image>();
  };
  bindSide(frontData, front, btnFront, imgFront, true);
  bindSide(backData, back, btnBack, imgBack, false);
  if (engine::GameObject* circle = nearscene::FindPart(gameObject(), "btn_cricle")) {
    if (auto* b = circle->getComponent<engine::Button>()) {
      btnCircle = b->handleAs<engine::Button>();
      b->onClick.addListener(WeakCall(this, &PhotoScene::CirclePhoto));
    }
  }
  currentSide = PaperSide::Front;
  canCircle = true;
  ShowPapaer(PaperSide::Front);
}

const PaperData* PhotoScene::dataOf(PaperSide side) const {
  const std::optional<PaperData>& data = side == PaperSide::Front ? frontData : backData;
  return data ? &*data : nullptr;
}

// Switches at once, without a fade, and leaves the alpha of both images as it is.
void PhotoScene::ShowPapaer(PaperSide side) {
  engine::GameObject* shown = (side == PaperSide::Front ? front : back).get();
  engine::GameObject* other = (side == PaperSide::Front ? back : front).get();
  if (shown) shown->setActive(true);
  if (other) other->setActive(false);
  const PaperData* data = dataOf(side);
  EventCenter::Emit(CustomType::Refresh_CheckButton, data && data->languageId != 0);
}

void PhotoScene::Subscribe() {
  if (subscribed_) return;
  EventCenter::AddEventListener(CustomType::CheckPaper, this, &PhotoScene::CheckPaper);
  subscribed_ = true;
}

void PhotoScene::Unsubscribe() {
  if (!subscribed_) return;
  EventCenter::RemoveEventListener(CustomType::CheckPaper, this, &PhotoScene::CheckPaper);
  subscribed_ = false;
}

void PhotoScene::Refresh() {
  // While hasInit is false no side is drawn and only the listener is added; afterwards this also
  // restores the check button that hiding turned off.
  if (hasInit) ShowPapaer(currentSide);
  Subscribe();
}

void PhotoScene::Disable() {
  Unsubscribe();
  EventCenter::Emit(CustomType::Refresh_CheckButton, false);
}

void PhotoScene::start() { Refresh(); }
void PhotoScene::OnShow() { Refresh(); }
void PhotoScene::onDisable() { Disable(); }
void PhotoScene::OnHide() { Disable(); }

void PhotoScene::OpenBack() {
  if (!canCircle) return;
  // Locks out further turns until the callback below opens it again; two turns at once would drive
  // the same alphas in opposite directions.
  canCircle = false;
  const PaperData* data = dataOf(PaperSide::Back);
  EventCenter::Emit(CustomType::Refresh_CheckButton, data && data->languageId != 0);
  // Recorded before the fade ends, so a CheckPaper during the fade already opens the back's text.
  currentSide = PaperSide::Back;
  if (engine::GameObject* b = back.get()) b->setActive(true);
  // On the first turn the back still has the alpha it was built with, since ShowPapaer only
  // deactivated it; the fade to 1 needs a start at 0.
  if (engine::Image* img = imgBack.get()) img->color.a = 0;
  engine::tween::Sequence flip = engine::tween::sequence();
  if (engine::Image* img = imgFront.get()) flip.insert(0, engine::tween::alpha(img, 0, kFlipSeconds));
  if (engine::Image* img = imgBack.get()) flip.insert(0, engine::tween::alpha(img, 1, kFlipSeconds));
  // Both fades start at 0, so they are done at 0.5 s. Deactivating the front any earlier would cut
  // its fade-out short.
  flip.insertCallback(kFlipSeconds, [this] {
        if (engine::GameObject* f = front.get()) f->setActive(false);
        canCircle = true;
      })
      .link(this);
}

// OpenBack with the sides swapped: the last turn ended by deactivating the front, so it has to be
// active again before it can fade in.
void PhotoScene::OpenFront() {
  if (!canCircle) return;
  canCircle = false;
  const PaperData* data = dataOf(PaperSide::Front);
  EventCenter::Emit(CustomType::Refresh_CheckButton, data && data->languageId != 0);
  currentSide = PaperSide::Front;
  if (engine::GameObject* f = front.get()) f->setActive(true);
  if (engine::Image* img = imgFront.get()) img->color.a = 0;
  engine::tween::Sequence flip = engine::tween::sequence();
  if (engine::Image* img = imgBack.get()) flip.insert(0, engine::tween::alpha(img, 0, kFlipSeconds));
  if (engine::Image* img = imgFront.get()) flip.insert(0, engine::tween::alpha(img, 1, kFlipSeconds));
  flip.insertCallback(kFlipSeconds, [this] {
        if (engine::GameObject* b = back.get()) b->setActive(false);
        canCircle = true;
      })
      .link(this);
}

void PhotoScene::CirclePhoto() {
  if (!canCircle) return;
  if (currentSide == PaperSide::Back) {
    OpenFront();
  } else {
    OpenBack();
  }
}

void PhotoScene::CheckPaper() {
  if (!nearscene::IsOnTop(sceneId)) return;
  // The lookup goes by currentSide, so a missing row opens nothing, and neither does a languageId
  // of 0.
  if (const PaperData* data = dataOf(currentSide)) nearscene::OpenRules(data->languageId);
}
