/*
 * Plays hands of twenty-one between the player and a paper figure. The rules struct draws card ids
 * and judges totals; the component shows the cards, adds their values as it spawns them and runs
 * the buttons. A hand goes from StartGame through the two card buttons to ShowPaperFirstCard and
 * JudgeGame; a win then runs a story whose end leads to FinishGame. bLicensing blocks the card
 * buttons while a deal is under way. hand_ goes up at each new hand, win, reset and showing, and
 * delayed steps compare it with the number they captured, so those of an older hand do nothing.
 */
#include "puzzles/action/DuZhuo.h"

#include <algorithm>

#include "core/EventCenter.h"
#include "core/Extension.h"
#include "core/Utils.h"
#include "core/tables/JsonManager.h"
#include "core/tables/LanguageText.h"
#include "engine/anim/animator.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "puzzles/common/PuzzlePictures.h"
#include "resources/ResourcesManager.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

TwentyOneRules::Verdict TwentyOneRules::JudgeGame(int player, int paper) {
  // The order decides the case: the player's bust is tested first, so 22 against 23 still loses. A
  // first member of 0 means no toast.
  if (player > 21) return {kBustText, false};
  if (paper > 21) return {0, true};
  if (player == paper) return {kTieText, false};  // both 21 included
  if (player > paper) return {0, true};
  return {kLowerText, false};
}

bool TwentyOneRules::HasLowPair() const {
  // Pairs are taken by position, so two rows of equal value count as two cards. With the limit at
  // 16, values 9 and 7 pass and 10 and 7 do not.
  for (size_t i = 0; i < deck.size(); ++i)
    for (size_t j = i + 1; j < deck.size(); ++j)
      if (deck[i].value + deck[j].value <= pointPapaerNoNeedCard) return true;
  return false;
}

const TwentyOneRules::Card* TwentyOneRules::CardOf(int id) const {
  for (const Card& card : deck)
    if (card.index == id) return &card;
  return nullptr;
}

int TwentyOneRules::ValueOf(int id) const {
  const Card* card = CardOf(id);
  // An id the deck lacks is worth 0, so a total can still be formed.
  return card ? card->value : 0;
}

bool TwentyOneRules::AnyUndealt() const {
  // Cards are matched by id, not by row, and an empty deck gives false, which keeps
  // RandomACardIndex from drawing out of nothing.
  return std::any_of(deck.begin(), deck.end(), [this](const Card& c) {
    return std::find(cardsIndex.begin(), cardsIndex.end(), c.index) == cardsIndex.end();
  });
}

std::optional<int> TwentyOneRules::RandomACardIndex(const Draw& draw) const {
  auto dealt = [this](int id) { return std::find(cardsIndex.begin(), cardsIndex.end(), id) != cardsIndex.end(); };
  // The draw repeats while it meets a dealt card, so it needs an undealt one to end.
  if (!AnyUndealt()) return std::nullopt;
  // Every undealt card keeps the same chance when `draw` is even, at the price of more tries as
  // the deck empties: with one of five cards left, five draws on average. `draw` must return an
  // index below the count it is given.
  for (;;) {
    const int id = deck[static_cast<size_t>(draw(static_cast<int>(deck.size())))].index;
    if (!dealt(id)) return id;
  }
}

std::optional<int> TwentyOneRules::DrawFor(std::vector<int>& side, const Draw& draw) {
  const std::optional<int> id = RandomACardIndex(draw);
  if (!id) return std::nullopt;
  // The id is stored twice: cardsIndex keeps either side from drawing it again in this hand,
  // `side` records who holds it. Points are not touched here; SpawnCard adds them.
  cardsIndex.push_back(*id);
  side.push_back(*id);
  return id;
}

bool TwentyOneRules::PlayerGetFirstTwoCards(const Draw& draw) {
  // Without such a pair the redraw below would never end.
  if (!HasLowPair()) return false;
  // Draws pairs until one is within the limit: 10 and 9 go back, 10 and 6 stay. A retry empties
  // cardsIndex altogether, so this must come before the figure draws, or its cards could be dealt
  // again.
  for (;;) {
    const std::optional<int> a = DrawFor(playersCardsIndex, draw);
    const std::optional<int> b = DrawFor(playersCardsIndex, draw);
    if (a && b && ValueOf(*a) + ValueOf(*b) <= pointPapaerNoNeedCard) return true;
    cardsIndex.clear();
    playersCardsIndex.clear();
  }
}

void TwentyOneRules::NewHand() {
  // The deck itself stays; with no id marked as dealt, the next hand draws from all of it.
  cardsIndex.clear();
  playersCardsIndex.clear();
  paperCardsIndex.clear();
  playerPoint = paperPoint = 0;
}

// ---------------------------------------------------------------- creation

namespace {
// The rules use the result directly as an index into the deck, so `count` itself must stay out of
// reach.
int drawLogic(int count) { return engine::randomLogic().range(0, count); }

bool hasImage(const engine::TemplateNode& node) {
  return std::any_of(node.components.begin(), node.components.end(), [](const engine::TemplateComponent& c) { return c.type == "Image"; });
}

const engine::TemplateNode* childNode(const engine::TemplateNode& node, const std::string& name) {
  for (const engine::TemplateNode& child : node.children)
    if (child.name == name) return &child;
  return nullptr;
}

std::string pointText(int points) { return "点数<size=36>" + std::to_string(points) + "</size>"; }
}  // namespace

void DuZhuo::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("btnNoCards", btnNoCards);
  r.field("btnAskCards", btnAskCards);
  r.field("btnAgain", btnAgain);
  r.field("paperCardsContent", paperCardsContent);
  r.field("playerCardsContent", playerCardsContent);
  r.field("playerP", playerP);
  r.field("paperP", paperP);
  r.field("scroeRoot", scroeRoot);
}

void DuZhuo::awake() {
  PuzzleGame::awake();
  for (const auto& [name, button] : {std::pair{"btnNoCards", &btnNoCards}, std::pair{"btnAskCards", &btnAskCards},
                                     std::pair{"btnAgain", &btnAgain}})
    if (!button->get()) RejectTemplate(name, "no Button");
  RequireObject(paperCardsContent, "paperCardsContent");
  RequireObject(playerCardsContent, "playerCardsContent");
  RequireObject(scroeRoot, "scroeRoot");
  if (!playerP.get()) RejectTemplate("playerP", "no Text");
  if (!paperP.get()) RejectTemplate("paperP", "no Text");
  if (engine::Animator* animator = RequireComponent<engine::Animator>(gameObject(), "the puzzle's object")) {
    // PlayerWin plays this state by name, so it is checked before any hand can be won.
    if (!animator->hasState(kWinState)) RejectTemplate("the puzzle's Animator", std::string("no state \"") + kWinState + "\"");
    playerWinAni_ = animator->handleAs<engine::Animator>();
  }
  CheckCardTemplate();
  CheckDeck();
  // The checks above do not stop at the first failure, so one run can report several. A component
  // left inert loads no pictures and hooks up no buttons.
  if (inert()) return;
  cardsStyle_ = LoadPicturesByNumber(spriteDir, kFirstStyle, kStyles, gameObject());
  cardsNumber_ = LoadPicturesByNumber(spriteDir, kFirstNumber, kNumbers, gameObject());
  btnNoCards->onClick.addListener([this] { OnBtnNoCardsClicked(); });
  btnAskCards->onClick.addListener([this] { OnBtnAskCardsClicked(); });
  btnAgain->onClick.addListener([this] { StartGame(); });
}

void DuZhuo::CheckCardTemplate() {
  cardPrefab_ = ResourcesManager::Instance()->GetAsset<engine::Template>(kCardTemplate, "");
  if (!cardPrefab_) {
    RejectTemplate(std::string("the card template \"") + kCardTemplate + "\"", "not found");
    return;
  }
  const engine::TemplateNode& card = cardPrefab_->root();
  if (!hasImage(card)) RejectTemplate(std::string("the card template \"") + kCardTemplate + "\"", "no Image on its root");
  for (const char* name : {"img1", "img2"}) {
    const engine::TemplateNode* number = childNode(card, name);
    if (!number || !hasImage(*number))
      RejectTemplate(std::string("the card template \"") + kCardTemplate + "\"", std::string("no \"") + name + "\" child with an Image");
  }
}

void DuZhuo::CheckDeck() {
  rules.deck.clear();
  for (const CardData& row : JsonManager::Instance()->cardTable()->Datas()) {
    // A row out of range is reported but still joins the deck: it is drawn and counted by its
    // value like the others.
    if (row.type < 1 || row.type > 4 || row.int1 < 1 || row.int1 > kNumbers || row.int2 < 1 || row.int2 > kNumbers)
      engine::log::error("card " + std::to_string(row.index) + ": type " + std::to_string(row.type) + " (1-4), int1 " +
                             std::to_string(row.int1) + ", int2 " + std::to_string(row.int2) +
                             " (1-6); the pictures it lacks stay empty",
                         gameObject()->path());
    rules.deck.push_back({row.index, row.type, row.value, row.int1, row.int2});
  }
  // The answer is kept because the deck is filled only here; StartGame reads it and refuses a hand
  // whose first pair could not be drawn.
  deckDeals_ = rules.HasLowPair();
  if (!deckDeals_)
    engine::log::error("the card table has no two cards of 16 or less together: no hand is dealt", gameObject()->path());
}

void DuZhuo::onEnable() {
  PuzzleGame::onEnable();
  if (!inert()) {
    // A hand that was on the table when the panel was hidden ends here: its delayed steps carry
    // the old number.
    ++hand_;
    bLicensing = false;
    ShowButtons(false, false, false);
    if (engine::GameObject* score = scroeRoot.get()) score->setActive(false);
    EmptyHolders();
  }
  // Paired with the removal in onDisable, so a story that ends while the panel is hidden does not
  // reach FinishGame.
  EventCenter::AddEventListener(CustomType::Finish_Func, this, &DuZhuo::waitForOsComplete);
}

void DuZhuo::onDisable() { EventCenter::RemoveEventListener(CustomType::Finish_Func, this, &DuZhuo::waitForOsComplete); }

void DuZhuo::onDestroy() {
  PuzzleGame::onDestroy();
  // The list holds cards from earlier hands too; a handle whose card is already gone gives null
  // and is passed over.
  for (const auto& card : spawnCards)
    if (engine::GameObject* o = card.get()) o->destroy();
  spawnCards.clear();
  cardsStyle_.clear();
  ReleasePictures(cardsNumber_, spriteDir);
}

// ---------------------------------------------------------------- the table

void DuZhuo::ShowButtons(bool ask, bool stand, bool again) {
  if (engine::Button* b = btnAskCards.get()) b->gameObject()->setActive(ask);
  if (engine::Button* b = btnNoCards.get()) b->gameObject()->setActive(stand);
  if (engine::Button* b = btnAgain.get()) b->gameObject()->setActive(again);
}

void DuZhuo::EmptyHolders() {
  if (engine::GameObject* o = paperCardsContent.get()) Extension::RemoveAllChildren(o);
  if (engine::GameObject* o = playerCardsContent.get()) Extension::RemoveAllChildren(o);
  // The hidden card lay in a holder just emptied, so its handle must not carry over to a later
  // reveal.
  hiddenCard_.reset();
}

void DuZhuo::DressCard(engine::GameObject& card, CardState state, int id) {
  const TwentyOneRules::Card* row = rules.CardOf(id);
  const bool front = state == CardState::Front;
  auto show = [](engine::Image* image, const engine::SpritePtr& picture, bool shown) {
    if (!image) return;
    image->sprite = shown ? picture : nullptr;
    // a card without its picture shows nothing there rather than a blank plate
    image->setEnabled(shown && picture != nullptr);
  };
  // Picture 0 is the back and the fronts start at 1, chosen by the row's type. A front whose id
  // has no row gets -1 and so no picture, and a front of type 0 is refused below rather than shown
  // as a back.
  const int style = front ? (row ? row->type : -1) : 0;
  const bool styleKnown = style >= 0 && style < static_cast<int>(cardsStyle_.size()) && (!front || style >= 1);
  show(card.getComponent<engine::Image>(), styleKnown ? cardsStyle_[static_cast<size_t>(style)] : nullptr, styleKnown);
  const std::pair<const char*, int> numbers[] = {{"img1", row ? row->int1 : 0}, {"img2", row ? row->int2 : 0}};
  for (const auto& [name, number] : numbers) {
    engine::GameObject* child = card.findChild(name);
    if (!child) continue;
    // Numbers count from 1 and the list from 0, so number 2 takes entry 1. On a back the number
    // children are switched off, which keeps the card's face secret.
    const bool known = number >= 1 && number <= static_cast<int>(cardsNumber_.size());
    child->setActive(front);
    show(child->getComponent<engine::Image>(), known ? cardsNumber_[static_cast<size_t>(number - 1)] : nullptr, front && known);
  }
}

void DuZhuo::SpawnCard(CardState state, int id, size_t place, bool player) {
  PlayEffectSound(kCardSound);
  (player ? rules.playerPoint : rules.paperPoint) += rules.ValueOf(id);
  // The points are already added at this point, so the total is right even when no card can be
  // shown.
  engine::GameObject* holder = (player ? playerCardsContent : paperCardsContent).get();
  if (!holder || !cardPrefab_) return;
  engine::GameObject* card = engine::instantiate(*cardPrefab_, holder);
  DressCard(*card, state, id);
  // The figure's first card is the one dealt face down; ShowPaperFirstCard finds it through this
  // handle.
  if (!player && place == 0) hiddenCard_ = card->handle();
  // The two rows grow towards each other in steps of 90: at place 2 the player's card slides to
  // 180 - 700 = -520 and the figure's to 700 - 180 = 520.
  const float x = player ? 90.0f * static_cast<float>(place) - 700 : 700 - 90.0f * static_cast<float>(place);
  engine::tween::Sequence slide = engine::tween::sequence(this).append(engine::tween::localMoveX(card, x, 1));
  if (player)
    slide.appendCallback([this, hand = hand_] {
      // From 21 points on, asking is taken away, but only once the card has slid into place.
      if (Current(hand) && rules.playerPoint > 20)
        if (engine::Button* b = btnAskCards.get()) b->gameObject()->setActive(false);
    });
  spawnCards.push_back(card->handle());
}

void DuZhuo::DealTo(bool player) {
  std::vector<int>& side = player ? rules.playersCardsIndex : rules.paperCardsIndex;
  const std::optional<int> id = rules.DrawFor(side, drawLogic);
  if (!id) {
    engine::log::error("every card of the table is dealt in this hand: no card for the " + std::string(player ? "player" : "paper figure"),
                       gameObject()->path());
    return;
  }
  // DrawFor has already appended the id, so size - 1 is the new card's own place in the row.
  SpawnCard(CardState::Front, *id, side.size() - 1, player);
}

void DuZhuo::RefreshPoint(bool showPaperTotalPoint) {
  if (engine::Text* t = playerP.get()) t->text = pointText(rules.playerPoint);
  // Until the reveal the figure's label leaves out its face-down card: a total of 17 with a hidden
  // 9 reads 8.
  const int hidden = rules.paperCardsIndex.empty() ? 0 : rules.ValueOf(rules.paperCardsIndex.front());
  if (engine::Text* t = paperP.get()) t->text = pointText(showPaperTotalPoint ? rules.paperPoint : rules.paperPoint - hidden);
}

// ---------------------------------------------------------------- play

void DuZhuo::StartGame() {
  if (inert() || finishLatched()) return;
  if (!deckDeals_) {
    engine::log::error("no hand: the card table has no first pair of 16 or less", gameObject()->path());
    return;
  }
  ReportStartOnce();
  if (engine::GameObject* score = scroeRoot.get()) score->setActive(false);
  ShowButtons(true, true, false);
  EmptyHolders();
  ++hand_;
  // The card buttons are visible from the start of the deal, and this flag makes them ignore
  // clicks until the wait below is over.
  bLicensing = true;
  rules.NewHand();
  // All four ids are drawn before a card is spawned, the player's pair first because its redraw
  // clears the list of dealt cards.
  rules.PlayerGetFirstTwoCards(drawLogic);
  for (int i = 0; i < 2; ++i)
    if (!rules.DrawFor(rules.paperCardsIndex, drawLogic))
      engine::log::error("every card of the table is dealt in this hand: no card for the paper figure", gameObject()->path());
  for (size_t i = 0; i < rules.playersCardsIndex.size(); ++i) SpawnCard(CardState::Front, rules.playersCardsIndex[i], i, true);
  for (size_t i = 0; i < rules.paperCardsIndex.size(); ++i)
    SpawnCard(i == 0 ? CardState::Back : CardState::Front, rules.paperCardsIndex[i], i, false);
  engine::tween::sequence(this).insertCallback(kDealWait, [this, hand = hand_] {
    if (!Current(hand)) return;
    if (engine::GameObject* score = scroeRoot.get()) score->setActive(true);
    RefreshPoint(false);
    bLicensing = false;
  });
}

void DuZhuo::OnBtnAskCardsClicked() {
  if (inert() || bLicensing || finishLatched()) return;
  bLicensing = true;
  DealTo(true);
  // The figure decides by its full total, hidden card included: at 16 it draws along with the
  // player, at 17 it stands.
  if (rules.paperPoint <= TwentyOneRules::pointPapaerNoNeedCard) DealTo(false);
  engine::tween::sequence(this).insertCallback(kDealWait, [this, hand = hand_] {
    if (!Current(hand)) return;
    bLicensing = false;
    RefreshPoint(false);
    // Only a bust of the player ends the hand from here; a figure above 21 is not found out until
    // the player stands.
    if (rules.playerPoint > 21) ShowPaperFirstCard();
  });
}

void DuZhuo::OnBtnNoCardsClicked() {
  if (inert() || bLicensing || finishLatched()) return;
  // With every card dealt the figure can draw no more: its total stands and the hand is revealed.
  if (rules.paperPoint > TwentyOneRules::pointPapaerNoNeedCard || !rules.AnyUndealt()) {
    ShowPaperFirstCard();
    return;
  }
  // A press gives the figure one card and leaves the hand open. From 12, a drawn 5 makes 17, and
  // the next press goes to the reveal; in between the player may still ask.
  bLicensing = true;
  DealTo(false);
  engine::tween::sequence(this).insertCallback(kDealWait, [this, hand = hand_] {
    if (!Current(hand)) return;
    bLicensing = false;
    RefreshPoint(false);
  });
}

void DuZhuo::ShowPaperFirstCard() {
  // Taking the buttons away stands in for bLicensing during the reveal.
  ShowButtons(false, false, false);
  engine::GameObject* card = hiddenCard_.get();
  const int hand = hand_;
  engine::tween::Sequence reveal = engine::tween::sequence(this);
  if (card) reveal.append(engine::tween::localRotate(card, {0, 90, 0}, 0.3f));
  // At 90 degrees the card is edge-on, so the change from back to face is not seen. The handle is
  // read again because the holders may have been emptied during the turn.
  reveal.appendCallback([this, hand] {
    engine::GameObject* hidden = hiddenCard_.get();
    if (Current(hand) && hidden && !rules.paperCardsIndex.empty()) DressCard(*hidden, CardState::Front, rules.paperCardsIndex.front());
  });
  if (card) reveal.append(engine::tween::localRotate(card, {0, 0, 0}, 0.3f));
  reveal.appendCallback([this, hand] {
    if (Current(hand)) RefreshPoint(true);
  });
  // Placed at 1 s from the start of the reveal, not after the last step: the turns end at 0.6 s,
  // which leaves 0.4 s to read the full total. Without a card to turn, the judgement still waits
  // the full second.
  reveal.insertCallback(1, [this, hand] {
    if (Current(hand)) JudgeGame();
  });
}

void DuZhuo::JudgeGame() {
  // After a win (or a skip during the reveal) the judgement has nothing left to decide.
  if (inert() || finishLatched()) return;
  Utils::LogError("你的点数：" + std::to_string(rules.playerPoint) + "------纸人点数：" + std::to_string(rules.paperPoint));
  const TwentyOneRules::Verdict verdict = TwentyOneRules::JudgeGame(rules.playerPoint, rules.paperPoint);
  if (verdict.toast != 0) UIManager::ShowTip(LanguageText(verdict.toast));
  if (verdict.playerWins) {
    // The latch goes before PlayerWin so that a win is paid out once; a loss leaves it open and
    // another hand can follow.
    if (LatchFinish()) PlayerWin();
  } else {
    PaperWin();
  }
}

void DuZhuo::PaperWin() {
  // Serves a lost hand and a reset alike: the table is cleared and only the button for another
  // hand remains, which calls StartGame.
  EmptyHolders();
  if (engine::GameObject* score = scroeRoot.get()) score->setActive(false);
  ShowButtons(false, false, true);
}

void DuZhuo::PlayerWin() {
  ++hand_;  // the hand is over: what its deal or reveal still had scheduled does nothing
  bLicensing = false;
  ShowButtons(false, false, false);
  EmptyHolders();
  if (engine::GameObject* score = scroeRoot.get()) score->setActive(false);
  if (engine::Animator* animator = playerWinAni_.get()) animator->play(kWinState);
  EventCenter::Emit(CustomType::ShowAnimationMask, true);
  engine::tween::sequence(this).insertCallback(2, [this] {
    EventCenter::Emit(CustomType::ShowAnimationMask, false);
    RunStoryFunction(kWinStory);
  });
  // The finish is reported at once, but the grants wait: the animation gets 2 s, then the win
  // story runs, and its end calls FinishGame.
  ReportFinish();
}

void DuZhuo::waitForOsComplete(int functionID) {
  // FinishGame starts a story of its own, so without the id test the end of another story could
  // grant the finish again.
  if (functionID == kWinStory) FinishGame();
}

void DuZhuo::FinishGame() {
  GrantFinish();
  RunStoryFunction(kFinishStory);
}

void DuZhuo::SetToDefault() {
  if (inert() || !BeginReset()) return;
  // Raised before the table is cleared, so a deal or reveal still scheduled cannot bring back the
  // score or judge the abandoned hand.
  ++hand_;
  bLicensing = false;
  PaperWin();
}

void DuZhuo::Skip() {
  if (inert() || !BeginSkip()) return;
  // A skip takes the same way as a win, animation and story included, so its grants also come only
  // when the story ends.
  PlayerWin();
}
