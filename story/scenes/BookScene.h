#pragma once
// A book to leaf through: the "book" rows of `bookType`, sorted by page, one child "img_page_<i>"
// (with an optional "btn_page_<i>" inside it) per row, the arrows "btn_next" / "btn_prev" and the
// page-turn effect "img_page_turn".
//
// Turning forward needs the next page's needTask; landing on a page grants its finishTask /
// finishTip (with a save request) when they are not all finished yet. A turn takes 0.1 s; arrow
// taps meanwhile are ignored. While shown, the check button (Refresh_CheckButton) tells whether
// the page has a text, and CheckPaper opens it in "GameRuleView" when this book is in front.
#include <vector>

#include "core/records/BookData.h"
#include "engine/core/handle.h"
#include "engine/tween/tween.h"
#include "story/scenes/NearScene.h"

namespace engine {
class Button;
}

template <>
struct engine::EnumNames<BookType> {
  static constexpr std::pair<BookType, std::string_view> values[] = {
      {BookType::XuShiMifa, "XuShiMifa"}, {BookType::BaishiMifa, "BaishiMifa"}, {BookType::YingChou, "YingChou"},
      {BookType::BookQin, "BookQin"},     {BookType::BookJiLu, "BookJiLu"},     {BookType::BookLie, "BookLie"},
      {BookType::BookZhi, "BookZhi"}};
};

class BookScene : public NearScene {
 public:
  BookType bookType = BookType::XuShiMifa;
  int curPage = 0;
  std::vector<BookData> bookDatas;
  std::vector<engine::Handle<engine::GameObject>> pages;
  std::vector<engine::Handle<engine::GameObject>> interactGameobject;  // an empty handle: no button object
  engine::Handle<engine::GameObject> turnEffect;
  engine::Handle<engine::Button> btnNext;
  engine::Handle<engine::Button> btnPrev;
  engine::tween::Sequence sq;
  bool bTurnPage = false;

  using NearScene::Init;
  // Page set-up (run when the component wakes).
  void Init();
  void OnBtnNextClicked();
  void OnBtnPrevClicked();
  void CheckPaper();

  void OnShow() override;
  void OnHide() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  void onDisable() override;

 private:
  void Refresh();
  void Disable();
  void ShowPage(int page, bool active);
  void Grant(const BookData& row);
  void Subscribe();
  void Unsubscribe();
  bool subscribed_ = false;
};
