/*
 * Shows tutorial steps sent over the event bus and reacts when the player follows them. In both
 * managers awake subscribes and fills the text and position lists, and a guide event then puts the
 * hand and bubble in place and stores the step number. GuideManager acts on that stored step when
 * the hand is tapped, while GorogoaGuideManager uses it for its mask and is finished by a close
 * event. Outside code can read clickGuide to learn that the step was done.
 */
#include "story/guides/GuideManager.h"

#include "core/EventCenter.h"
#include "core/GameDataManager.h"
#include "core/tables/JsonManager.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "publisher/OshsdkUtil.h"
#include "story/AvgManager.h"
#include "ui/UIManager.h"
#include "story/scenes/WeakCall.h"

namespace {

// Language table ids, indexed by step. Steps 4 and 10 break the numbering, so an id cannot be
// computed from its step: step 3 uses 29904, step 4 uses 29964 and step 5 uses 29905.
constexpr int kTexts[GuideManager::kStepCount] = {29901, 29902, 29903, 29904, 29964, 29905, 29906, 29907,
                                                  29908, 29909, 29965, 29910, 29911, 29912, 29913, 29914};
// Local x and y of the hand, row i belonging to step i. The array size is fixed by kStepCount, so
// a forgotten row still compiles and leaves {0, 0} at the end.
constexpr float kHands[GuideManager::kStepCount][2] = {
    {130, -180}, {-10, -250}, {290, 380}, {0, -230},    {175, 525}, {0, -408},  {-290, 380}, {-280, -390},
    {130, -110}, {0, -100},   {175, 525}, {0, -408},    {290, -390}, {-10, -250}, {-280, -560}, {-90, 50}};

const char* const kGorogoaTexts[GorogoaGuideManager::kStepCount] = {"按住拖动椅子", "点击放大图画", "点击小锣", "点击缩小图画"};
constexpr float kGorogoaHands[GorogoaGuideManager::kStepCount][2] = {{170, 50}, {0, -420}, {50, -185}, {0, -420}};

void setActive(const engine::Handle<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->setActive(active);
}

void placeAt(engine::GameObject* object, engine::Vec3 position) {
  if (object) object->transform().localPosition = position;
}

}  // namespace

// ---------------------------------------------------------------- GuideManager

void GuideManager::reflect(engine::Reflector& r) {
  r.field("tipsObject", tipsObject);
  r.field("guideTips", guideTips);
  r.field("btnGuide", btnGuide);
  r.field("guideId", guideId);
  r.field("functionId", functionId);
  r.field("clickGuide", clickGuide);
  r.method("ExcuteGuideStep", [this] { ExcuteGuideStep(); });
}

void GuideManager::awake() {
  Singleton<GuideManager>::awake();
  // A second instance stops here without subscribing. Its listening_ stays false, so its onDestroy
  // removes nothing.
  if (Existing() != this) return;
  EventCenter::AddEventListener(CustomType::Guide, this, &GuideManager::ShowGuideInfo);
  listening_ = true;
  tips.assign(std::begin(kTexts), std::end(kTexts));
  handPos.clear();
  for (const auto& p : kHands) handPos.push_back(engine::Vec3{p[0], p[1], 0});
  if (engine::Button* hand = btnGuide.get()) hand->onClick.addListener(WeakCall(this, &GuideManager::ExcuteGuideStep));
  setActive(tipsObject, false);
}

// Within this class the flag is cleared only on enable; ShowGuideInfo leaves it as it is when the
// next step arrives.
void GuideManager::onEnable() { clickGuide = false; }

void GuideManager::onDestroy() {
  if (!listening_) return;
  EventCenter::RemoveListenersOf(this);
  listening_ = false;
}

void GuideManager::ShowGuideInfo(int index, int id) {
  const bool known = index >= 0 && index < static_cast<int>(tips.size());
  if (known) {
    // The label gets its text before the bubble is activated, so the previous step's words do not
    // appear.
    if (engine::Text* label = guideTips.get()) label->text = JsonManager::Instance()->languageTable()->GetData(tips[index]).cn;
    setActive(tipsObject, true);
  } else {
    engine::log::warning("GuideManager: no text or hand position for guide step " + std::to_string(index));
    setActive(tipsObject, false);
  }
  if (engine::Button* hand = btnGuide.get()) {
    hand->gameObject()->setActive(true);
    if (index >= 0 && index < static_cast<int>(handPos.size())) placeAt(hand->gameObject(), handPos[index]);
  }
  // Stored for unknown steps too, because ExcuteGuideStep reads both values when the hand is
  // tapped.
  guideId = index;
  functionId = id;
}

// Reached only for steps without a function id. Steps with no case here need nothing beyond what
// ExcuteGuideStep does for them.
void GuideManager::StepAction(int step) {
  switch (step) {
    case 2:
      EventCenter::Emit(CustomType::Play_EffectSound, std::string("Setting_UI2"));
      UIManager::OpenNormalPanel("TipsView", UILayer::UITip);
      break;
    case 3:
      EventCenter::Emit(CustomType::Unlock_TipUI);
      break;
    case 5:
      // The hint book may never have been opened; hiding an unknown view does nothing.
      UIManager::HideNormalPanel("TipsView");
      break;
    case 9:
      EventCenter::Emit(CustomType::UnLockItemTips);
      break;
    case 11:
      UIManager::HideNormalPanel("ItemDetail");
      break;
    case 14:
      EventCenter::Emit(CustomType::SelectItem, true, 1002);
      break;
    default:
      break;
  }
}

void GuideManager::ExcuteGuideStep() {
  // Hand and bubble are hidden before anything runs, so a guide step shown from within the calls
  // below stays visible.
  if (engine::Button* hand = btnGuide.get()) hand->gameObject()->setActive(false);
  setActive(tipsObject, false);
  // A local copy, because ShowGuideInfo may change guideId during those calls while the later
  // checks still concern the tapped step.
  const int step = guideId;
  if (functionId != 0) {
    // Lists that are present but empty: the function is run with no tasks or prompts to finish.
    IntList none = std::vector<int>{};
    AvgManager::Instance()->ExcuteFunction(functionId, none, none);
  } else {
    StepAction(step);
    // Set only on this path; a step with a function id leaves clickGuide unchanged.
    clickGuide = true;
  }
  if (step == 15) UIManager::HideNormalPanel("GuideView");
  if (step == 3) EventCenter::Emit(CustomType::Finish_Tip, 1);
  if (step == 15) EventCenter::Emit(CustomType::Finish_Tip, 2);
  if (GameDataManager::Instance()->loginType == LoginType::OshSDK) {
    // Has no initial value and is read only after a successful parse. Step 7 looks up
    // "ndo_guide_step7"; a name that does not parse is skipped silently.
    OshSDKEventID event;
    if (ParseOshSDKEventID("ndo_guide_step" + std::to_string(step), event)) {
      OshsdkUtil::Instance()->UploadMarkEvent(event, "0");
    }
  }
}

// ---------------------------------------------------------------- GorogoaGuideManager

void GorogoaGuideManager::reflect(engine::Reflector& r) {
  r.field("tipsObject", tipsObject);
  r.field("guideTips", guideTips);
  r.field("btnGuide", btnGuide);
  r.field("btnMoveGuide", btnMoveGuide);
  r.field("mask", mask);
  r.field("maskContent", maskContent);
  r.field("guideId", guideId);
  r.field("clickGuide", clickGuide);
  r.method("Close", [this] { Close(); });
}

void GorogoaGuideManager::awake() {
  Singleton<GorogoaGuideManager>::awake();
  if (Existing() != this) return;
  EventCenter::AddEventListener(CustomType::GorogoaGuide, this, &GorogoaGuideManager::ShowGuideInfo);
  EventCenter::AddEventListener(CustomType::GorogoaGuideClose, this, &GorogoaGuideManager::Close);
  EventCenter::AddEventListener(CustomType::SetGorogoaGuideNask, this, &GorogoaGuideManager::SetMask);
  listening_ = true;
  // These are the texts themselves, not language table ids as in GuideManager.
  tips.assign(std::begin(kGorogoaTexts), std::end(kGorogoaTexts));
  handPos.clear();
  for (const auto& p : kGorogoaHands) handPos.push_back(engine::Vec3{p[0], p[1], 0});
  setActive(tipsObject, false);
}

void GorogoaGuideManager::onEnable() { clickGuide = false; }

void GorogoaGuideManager::onDestroy() {
  if (!listening_) return;
  EventCenter::RemoveListenersOf(this);
  listening_ = false;
}

void GorogoaGuideManager::ShowGuideInfo(int index, int /*id*/) {
  const bool known = index >= 0 && index < static_cast<int>(tips.size());
  // An unknown index becomes an empty text, so it shares the branch that hides the bubble.
  const std::string text = known ? tips[index] : std::string();
  if (text.empty()) {
    setActive(tipsObject, false);
  } else {
    if (engine::Text* label = guideTips.get()) label->text = text;
    setActive(tipsObject, true);
  }
  // Both hands are switched off first, so going from step 0 to step 1 cannot leave the drag hand
  // beside the tap hand.
  setActive(btnGuide, false);
  setActive(btnMoveGuide, false);
  // Step 0 asks for a drag and has its own hand object. Every other index, even an unknown one,
  // uses btnGuide.
  engine::GameObject* hand = (index == 0 ? btnMoveGuide : btnGuide).get();
  if (hand) {
    hand->setActive(true);
    if (index >= 0 && index < static_cast<int>(handPos.size())) placeAt(hand, handPos[index]);
  }
  setActive(mask, index == 2);
  guideId = index;
}

void GorogoaGuideManager::SetMask(bool flag) {
  if (flag) {
    // Showing again depends on the stored step: the mask returns only in step 2, whereas
    // maskContent returns in any step.
    setActive(mask, guideId == 2);
    setActive(maskContent, true);
  } else {
    setActive(mask, false);
    setActive(maskContent, false);
  }
}

void GorogoaGuideManager::Close() {
  gameObject()->setActive(false);
  // Stays true while the overlay is closed; onEnable clears it at the next opening.
  clickGuide = true;
}
