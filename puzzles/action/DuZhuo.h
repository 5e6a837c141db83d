#pragma once
// Twenty-one against a paper figure that deals. The start button (or "deal again") deals a hand
// from the card table: two cards for the player, face up and never more than 16 together, two for
// the paper figure, its first face down; each card slides in with "Minigame-Playing_card" and the
// buttons wait a second after every deal. "Ask" draws a card (the figure draws one too while at 16
// or less; a bust reveals), "stand" lets the figure draw one card a press until it passes 16, then
// reveals its hidden card; a second later the hand is judged (a player bust first, every tie the
// figure's). A lost hand toasts its language row and offers "deal again"; a won hand (or the skip)
// plays "Gamble_hand" under a 2 s mask and reports, then story function 1009 runs; its Finish_Func
// grants the row and runs story function 1010 (leaving is the stories'). No clue gate of its own;
// no saved state. Reset (not in the sample's row) ends the hand as a loss does, without a toast.
// Pictures 23310-23314 (the back, four faces) and 23321-23326 (numbers) of "Chapter1/screens/233",
// unloaded with the puzzle. Card positions are local canvas units. Analytics label: Game_Gamble.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/assets.h"
#include "engine/ui/graphic.h"
#include "engine/ui/template.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

namespace engine {
class Animator;
}

// The game's rules, without the scene: the deck, the hand's cards and totals, the draw and the verdict.
struct TwentyOneRules {
  static constexpr int pointPapaerNoNeedCard = 16;  // the figure draws while at most this
  // The language rows of a lost hand's toast: a bust, a lower total, a tie.
  static constexpr int kBustText = 20064, kLowerText = 20065, kTieText = 20136;
  struct Card {
    int index = 0, type = 0, value = 0, int1 = 0, int2 = 0;
  };
  struct Verdict {
    int toast = 0;  // the language row shown, 0 for none
    bool playerWins = false;
  };
  // An index in [0, count): the random source of the draws.
  using Draw = std::function<int(int count)>;

  std::vector<Card> deck;              // the card table's rows in file order
  std::vector<int> cardsIndex;         // the ids dealt in this hand, both sides
  std::vector<int> playersCardsIndex;  // in dealing order
  std::vector<int> paperCardsIndex;    // in dealing order; the first is the hidden card
  int playerPoint = 0, paperPoint = 0;

  static Verdict JudgeGame(int player, int paper);
  // Whether two different rows total 16 or less (the player's first pair needs one).
  bool HasLowPair() const;
  const Card* CardOf(int id) const;
  int ValueOf(int id) const;
  // Whether a row is not dealt in this hand yet.
  bool AnyUndealt() const;
  // A random row's id, drawn again while it is dealt in this hand; none once every row is dealt.
  std::optional<int> RandomACardIndex(const Draw& draw) const;
  // The player's first two cards, drawn again while they total more than 16; false (nothing dealt)
  // when the deck has no such pair.
  bool PlayerGetFirstTwoCards(const Draw& draw);
  // One more card for a side (into cardsIndex and the side's list); none once every row is dealt.
  std::optional<int> DrawFor(std::vector<int>& side, const Draw& draw);
  void NewHand();
};

class DuZhuo : public PuzzleGame {
 public:
  static constexpr const char* spriteDir = "Chapter1/screens/233";
  static constexpr int kFirstStyle = 23310;  // the back, then the faces of types 1 to 4
  static constexpr int kStyles = 5;
  static constexpr int kFirstNumber = 23321;  // numbers 1 to 6
  static constexpr int kNumbers = 6;
  static constexpr const char* kCardTemplate = "player_board1";
  static constexpr const char* kCardSound = "Minigame-Playing_card";
  static constexpr const char* kWinState = "Gamble_hand";
  static constexpr int kWinStory = 1009;
  static constexpr int kFinishStory = 1010;
  static constexpr float kDealWait = 1;  // seconds the buttons wait after a deal or a draw
  enum class CardState { Front = 0, Back = 1 };

  // Template: the stand, ask and deal-again buttons, the two card holders, the totals and their holder.
  engine::Handle<engine::Button> btnNoCards, btnAskCards, btnAgain;
  engine::Handle<engine::GameObject> paperCardsContent, playerCardsContent, scroeRoot;
  engine::Handle<engine::Text> playerP, paperP;

  bool bLicensing = false;  // a deal is sliding in: the card buttons wait
  TwentyOneRules rules;
  std::vector<engine::Handle<engine::GameObject>> spawnCards;  // every card made, weakly (holders destroy them)

  DuZhuo() : PuzzleGame(MiniGameList::Game_Gamble) {}

  // A new hand (the start button and "deal again").
  void StartGame() override;
  void OnBtnAskCardsClicked();
  void OnBtnNoCardsClicked();
  // Finish_Func: the finish once story function 1009 has ended.
  void waitForOsComplete(int functionID);
  // The verdict on the revealed hand.
  void JudgeGame();

  void SetToDefault() override;
  void Skip() override;
  // The grants, then story function 1010.
  void FinishGame() override;

  // A card's face and numbers as the card state shows them.
  void DressCard(engine::GameObject& card, CardState state, int id);

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  // The base's enable step (an opening's reset), then an empty table: no cards, no buttons, no
  // totals; and the Finish_Func listener while shown.
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void SpawnCard(CardState state, int id, size_t place, bool player);
  void DealTo(bool player);
  void ShowPaperFirstCard();
  void RefreshPoint(bool showPaperTotalPoint);
  void PlayerWin();
  void PaperWin();
  void EmptyHolders();
  void ShowButtons(bool ask, bool stand, bool again);
  void CheckCardTemplate();
  void CheckDeck();
  // The callbacks of a hand run only while it is the table's hand: a new hand, an ending, a reset
  // or a new opening makes them stale.
  bool Current(int hand) const { return hand == hand_; }

  engine::TemplatePtr cardPrefab_;
  engine::Handle<engine::Animator> playerWinAni_;
  engine::Handle<engine::GameObject> hiddenCard_;
  std::vector<engine::SpritePtr> cardsStyle_, cardsNumber_;
  bool deckDeals_ = false;  // the deck holds a first pair of 16 or less
  int hand_ = 0;
};
