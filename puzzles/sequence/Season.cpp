/*
 * Runs a sliding-piece board whose layouts switch the world between four seasons. awake() turns
 * the template's children into record lists, and start() wires taps to their indexes. One tap
 * selects a location in num_array, the next starts a tween, and CheckPair() compares the layout
 * when it ends; a new match goes through ChangSeason() for the world and NowSeason() for the board
 * and save. reset_flag is the shared lock: false from BeginMove() to CheckPair(), it holds off
 * taps, resets and season buttons. season must hold its new value before ResetSeasonClick() or
 * NowSeason() runs, since both read it.
 */
#include "puzzles/sequence/Season.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/widgets.h"
#include "publisher/OshsdkUtil.h"
#include "puzzles/common/WorldUnits.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

bool SeasonRules::BlockedEdge(int season, int a, int c) {
  if (!Valid(season)) return false;
  // Season 2 gives 3 and 5, the neighbours of cell 4. Season 4 gives 7 and, because the ring
  // closes there, 1 instead of 9, which is the centre.
  const int low = 2 * season - 1, high = season == kSeasons ? 1 : 2 * season + 1;
  return (a == low && c == high) || (a == high && c == low);
}

// Later lines override earlier ones, so their order is part of the rule. From 7 to 9 the
// difference of 2 first gives Curve, then the centre line makes it Straight; from 8 to 9 it
// becomes None. From 7 to 1 in season 4 the Curve is blocked at the end, so the piece has to go by
// way of cell 8 in two moves.
int SeasonRules::MoveKind(int a, int c, int season) {
  auto pair = [a, c](int x, int y) { return (a == x && c == y) || (a == y && c == x); };
  auto layoutPlace = [](int location) { return location == 1 || location == 3 || location == 5 || location == 7 || location == 9; };
  int kind = None;
  if (std::abs(a - c) == 1) kind = Curve;
  if (std::abs(a - c) == 2) kind = Curve;
  if (pair(1, 8)) kind = Curve;
  if (pair(1, 7)) kind = Curve;
  if (c == kCentre) kind = layoutPlace(a) ? Straight : None;
  if (a == kCentre) kind = layoutPlace(c) ? Straight : None;
  if (BlockedEdge(season, a, c)) kind = None;
  return kind;
}

// All four layouts fill the same five places, 1, 3, 5, 7 and 9, so the comparison is piece by
// piece: {9, 7, 5, 3, 1} answers 2, while the same places held in an unlisted order answer 0.
int SeasonRules::LayoutSeason(const std::array<int, kPieces>& locations) {
  for (int s = 1; s <= kSeasons; ++s)
    if (locations == ji_jie[static_cast<size_t>(s - 1)]) return s;
  return 0;
}

// 3 to 4 bends through marker 3, 3 to 5 through cell 4, 8 to 1 through marker 8 and 7 to 1 through
// cell 8. The two pairs across the ring's seam need their own tests because their differences are
// 7 and 6, which the distance tests miss.
SeasonRules::CurveVia SeasonRules::CurvePath(int a, int c) {
  auto pair = [a, c](int x, int y) { return (a == x && c == y) || (a == y && c == x); };
  if (pair(1, 8)) return {Via::LastMarker, kMarkers};
  if (std::abs(a - c) == 1) return {Via::Marker, std::min(a, c)};
  if (pair(1, 7)) return {Via::Cell, 8};
  if (std::abs(a - c) == 2) return {Via::Cell, (a + c) / 2};
  return {};
}

// {4, 1, 4, 2, 1} becomes {4, 1, 2} and the answer is {2, 4}: the indexes count in the old list,
// not in the shortened one.
std::vector<size_t> SeasonRules::RemoveRepeats(std::vector<int>& list) {
  std::vector<size_t> removed;
  std::vector<int> kept;
  for (size_t i = 0; i < list.size(); ++i) {
    if (std::find(kept.begin(), kept.end(), list[i]) != kept.end()) {
      removed.push_back(i);
    } else {
      kept.push_back(list[i]);
    }
  }
  list = std::move(kept);
  return removed;
}

bool SeasonRules::Unlocked(const std::vector<int>& list, int season) {
  return Valid(season) && std::find(list.begin(), list.end(), season) != list.end();
}

// The set makes the count one of distinct seasons: {4, 1, 4, 7} counts 2, so neither a repeat nor
// a stray value can help to reach the four that grant the finish.
int SeasonRules::UnlockedCount(const std::vector<int>& list) {
  std::set<int> seasons;
  for (int s : list)
    if (Valid(s)) seasons.insert(s);
  return static_cast<int>(seasons.size());
}

// ---------------------------------------------------------------- records

void Season::QiPan::CgTrue() {
  if (engine::CanvasGroup* group = cg.get()) {
    group->alpha = 1;
    group->interactable = true;
    group->blocksRaycasts = true;
  }
}

void Season::QiPan::CgFalse() {
  if (engine::CanvasGroup* group = cg.get()) {
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
  }
}

// Moves the piece at once, without a tween. position and resetLocation stay untouched, because
// ResetSeasonClick() uses them as the fixed table of places for every later reset.
void Season::QiZi::Reset(engine::Vec3 at, int loc) {
  if (engine::GameObject* piece = qizi.get()) piece->setWorldPosition(at);
  location = loc;
}

void Season::QiZi::ShowMark(bool shown) const {
  engine::GameObject* piece = qizi.get();
  if (piece && piece->childCount() > 1) piece->child(1)->setActive(shown);
}

// zi follows the pressed state, so raising a button also puts out a zi that SetZi() had lit;
// EndLight() clears the skip's lights this way. A value other than 0 or 1 changes nothing.
void Season::Seaons::SetUpDown(int pressed) {
  if (pressed != 0 && pressed != 1) return;
  if (engine::GameObject* o = up.get()) o->setActive(pressed == 0);
  if (engine::GameObject* o = down.get()) o->setActive(pressed == 1);
  if (engine::GameObject* o = zi.get()) o->setActive(pressed == 1);
}

void Season::Seaons::SetZi(int shown) {
  if (shown != 0 && shown != 1) return;
  if (engine::GameObject* o = zi.get()) o->setActive(shown == 1);
}

// ---------------------------------------------------------------- creation

std::string Season::SeasonLabel(int s) { return "Game_Season" + std::to_string(s); }

std::vector<int>& Season::unlockedSeasons() { return SaveManager::currentData.seaons_list; }

void Season::reflect(engine::Reflector& r) { PuzzleGame::reflect(r); }

void Season::awake() {
  PuzzleGame::awake();
  // This is a reference to the save's list, so the repeats dropped below disappear from the save
  // data itself, not from a copy.
  std::vector<int>& seasons = unlockedSeasons();
  for (size_t index : SeasonRules::RemoveRepeats(seasons)) engine::log::error(std::to_string(index), gameObject()->path());
  engine::log::error("已解锁季节", gameObject()->path());
  for (int s : seasons) engine::log::error(std::to_string(s), gameObject()->path());
  for (int s : seasons)
    if (!SeasonRules::Valid(s))
      engine::log::error("saved season " + std::to_string(s) + " is outside 1-4: kept in the save, never counted",
                         gameObject()->path());
  buildRecords();
}

void Season::buildRecords() {
  engine::GameObject* qipan = RequireChild("qipan");
  engine::GameObject* qizi = RequireChild("qizi");
  engine::GameObject* seasons = RequireChild("season");
  engine::GameObject* path = RequireChild("path");
  if (engine::GameObject* reset = RequireChild("reset")) RequireComponent<engine::Button>(reset, "\"reset\"");

  engine::GameObject* scene = gameObject()->parent();
  for (int s = 1; s <= SeasonRules::kSeasons; ++s) {
    const std::string name = "s" + std::to_string(s);
    engine::GameObject* world = scene ? scene->findChild(name) : nullptr;
    if (!world) RejectTemplate("\"" + name + "\" beside the board", "no such object");
    // A missing world still gets an empty entry, which keeps index s - 1 matched to season s;
    // ChangSeason() passes over empty handles.
    _sceneList.push_back(world ? world->handle() : engine::Handle<engine::GameObject>());
  }

  if (qipan) {
    if (qipan->childCount() != SeasonRules::kCells)
      RejectTemplate("qipan", "nine cells are needed, not " + std::to_string(qipan->childCount()));
    for (size_t i = 0; i < qipan->childCount(); ++i) {
      engine::GameObject* cell = qipan->child(i);
      const std::string where = "qipan cell " + std::to_string(i + 1);
      engine::CanvasGroup* group = RequireComponent<engine::CanvasGroup>(cell, where);
      engine::GameObject* gezi = cell->findChild("gezi");
      if (!gezi || !gezi->getComponent<engine::Button>()) RejectTemplate(where, "no \"gezi\" child with a Button");
      QiPan record;
      record.location = static_cast<int>(i) + 1;
      record.qipan = cell->handle();
      if (group) {
        record.cg = group->handleAs<engine::CanvasGroup>();
        group->alpha = 0;  // built hidden, taking taps
        group->blocksRaycasts = true;
      }
      qi_pan_class_list.push_back(record);
    }
  }

  if (qizi) {
    if (qizi->childCount() != SeasonRules::kPieces)
      RejectTemplate("qizi", "five pieces are needed, not " + std::to_string(qizi->childCount()));
    std::set<int> names;
    for (size_t i = 0; i < qizi->childCount(); ++i) {
      engine::GameObject* piece = qizi->child(i);
      const std::string where = "qizi piece " + std::to_string(i + 1);
      RequireComponent<engine::Button>(piece, where);
      if (piece->childCount() < 2) RejectTemplate(where + " (" + piece->name() + ")", "no selection mark (child 1)");
      int location = 0;
      try {
        // A name that does not start with a number makes stoi throw; location then stays 0 and the
        // range test below rejects the piece.
        location = std::stoi(piece->name());
      } catch (const std::exception&) {
      }
      // The insert stands last so that only odd numbers from 1 to 9 enter the set; it fails when
      // an earlier piece already has that name.
      if (location < 1 || location > SeasonRules::kCentre || location % 2 == 0 || !names.insert(location).second)
        RejectTemplate(where + " (" + piece->name() + ")", "pieces are named 1, 3, 5, 7 and 9, once each");
      QiZi record;
      record.chess = static_cast<int>(i) + 1;
      record.location = record.resetLocation = location;
      record.qizi = piece->handle();
      // The place is taken from the template as it stands and reused unchanged by resets, so the
      // offset of TargetPoint() is not applied to it again.
      record.position = piece->worldPosition();
      qi_zi_class_list.push_back(record);
      record.ShowMark(false);
    }
  }

  if (seasons) {
    if (seasons->childCount() != SeasonRules::kSeasons)
      RejectTemplate("season", "four buttons are needed, not " + std::to_string(seasons->childCount()));
    for (size_t i = 0; i < seasons->childCount(); ++i) {
      engine::GameObject* button = seasons->child(i);
      const std::string where = "season button " + std::to_string(i + 1);
      RequireComponent<engine::Button>(button, where);
      Seaons record;
      record.go = button->handle();
      for (auto [name, field] : {std::pair{"up", &record.up}, std::pair{"down", &record.down}, std::pair{"zi", &record.zi}}) {
        engine::GameObject* part = button->findChild(name);
        if (!part) RejectTemplate(where + " (" + button->name() + ")", std::string("no \"") + name + "\" child");
        *field = part ? part->handle() : engine::Handle<engine::GameObject>();
      }
      season_list.push_back(record);
    }
  }

  if (path) {
    if (path->childCount() != SeasonRules::kMarkers)
      RejectTemplate("path", "eight markers are needed, not " + std::to_string(path->childCount()));
    for (size_t i = 0; i < path->childCount(); ++i) path_list.push_back(path->child(i)->handle());
  }
}

void Season::start() {
  if (inert()) return;
  for (QiPan& cell : qi_pan_class_list)
    if (engine::Button* b = cell.qipan->findChild("gezi")->getComponent<engine::Button>())
      b->onClick.addListener([this, location = cell.location] { OnCellTap(location); });
  for (size_t i = 0; i < qi_zi_class_list.size(); ++i)
    qi_zi_class_list[i].qizi->getComponent<engine::Button>()->onClick.addListener([this, i] { OnPieceTap(i); });
  for (size_t i = 0; i < season_list.size(); ++i)
    season_list[i].go->getComponent<engine::Button>()->onClick.addListener([this, i] { SeasonItemClick(static_cast<int>(i)); });
  gameObject()->findChild("reset")->getComponent<engine::Button>()->onClick.addListener([this] { ResetSeasonClick(); });
  // The first refresh shows the season's cell and adds the starting season 4 to a save that lacks
  // it. It can already grant the finish, when the save holds all four seasons and the closing task
  // is still open.
  NowSeason(true);
}

// ---------------------------------------------------------------- taps and moves

Season::QiZi* Season::PieceAt(int location) {
  for (QiZi& piece : qi_zi_class_list)
    if (piece.location == location) return &piece;
  return nullptr;
}

void Season::HideMarks() {
  for (const QiZi& piece : qi_zi_class_list) piece.ShowMark(false);
}

void Season::OnPieceTap(size_t index) {
  if (inert() || !reset_flag || index >= qi_zi_class_list.size()) return;
  QiZi& piece = qi_zi_class_list[index];
  // The selection is a location rather than a piece, so a second tap on the selected piece matches
  // its own location and clears it. A tap on another piece replaces the selection and moves the
  // mark.
  if (num_array[0] == piece.location) {
    num_array[0] = 0;
    piece.ShowMark(false);
    return;
  }
  num_array[0] = piece.location;
  HideMarks();
  piece.ShowMark(true);
}

void Season::OnCellTap(int c) {
  if (inert()) return;
  const int a = num_array[0];
  // A cell tap only names a destination: an occupied cell or a missing selection ends here, and an
  // existing selection is kept for the next tap.
  if (PieceAt(c) || a == 0) return;
  // The selection names a location; a piece that no longer stands there is not moved.
  QiZi* piece = PieceAt(a);
  if (!piece) return;
  whether_flag = SeasonRules::MoveKind(a, c, season);
  if (!reset_flag) return;
  if (whether_flag == SeasonRules::Straight) {
    PlayEffectSound(kMoveSound);
    num_array[1] = c;
    ExchangeSmooth(*piece, c);
  } else if (whether_flag == SeasonRules::Curve) {
    PlayEffectSound(kMoveSound);
    num_array[1] = c;
    ExchangeCurve(*piece, c);
  }
}

// Locations count from 1 while the list counts from 0. The offset is converted by RuleWorld()
// because the cell's position is in the engine's world units; z is left as the cell has it.
engine::Vec3 Season::TargetPoint(int location) const {
  engine::Vec3 at = qi_pan_class_list.at(static_cast<size_t>(location - 1)).qipan->worldPosition();
  at.x -= RuleWorld(offset);
  at.y -= RuleWorld(offset);
  return at;
}

void Season::ExchangeSmooth(QiZi& piece, int to) {
  piece.location = to;
  engine::tween::move(piece.qizi.get(), TargetPoint(to), speed);
  BeginMove();
}

void Season::ExchangeCurve(QiZi& piece, int to) {
  // The bend is looked up while piece.location still names the start; once it names the goal, both
  // ends would be equal and the answer None. That case returns before anything has changed, so the
  // board is not left locked.
  const SeasonRules::CurveVia via = SeasonRules::CurvePath(piece.location, to);
  engine::Vec3 first;
  switch (via.via) {
    case SeasonRules::Via::LastMarker:
    case SeasonRules::Via::Marker:
      first = path_list.at(static_cast<size_t>(via.number - 1))->worldPosition();
      break;
    case SeasonRules::Via::Cell:
      first = qi_pan_class_list.at(static_cast<size_t>(via.number - 1)).qipan->worldPosition();
      break;
    case SeasonRules::Via::None:
      return;
  }
  const engine::Vec3 waypoints[] = {first, TargetPoint(to)};
  piece.location = to;
  engine::tween::path(piece.qizi.get(), waypoints, speed, engine::tween::PathType::CatmullRom, 10);
  BeginMove();
}

// The piece's location already names the goal here, so PieceAt() runs ahead of the picture until
// the tween ends. The callback waits the same speed seconds as the tween and is what unlocks the
// board, through CheckPair().
void Season::BeginMove() {
  reset_flag = false;
  whether_flag = SeasonRules::None;
  num_array = {0, 0};  // the mark stays shown until the check
  engine::tween::sequence(this).insertCallback(speed, [this] { CheckPair(); });
}

bool Season::BoardGateOpen() {
  if (ClueGateOpen()) return true;
  UIManager::ShowTip(kClueMissing);
  return false;
}

// The lock is released before any early return, since a move that forms no layout must leave the
// board playable. The clue gate comes before the comparison with season, so forming the current
// season's layout without the clue also shows the toast.
void Season::CheckPair() {
  reset_flag = true;
  HideMarks();
  std::array<int, SeasonRules::kPieces> locations{};
  for (size_t n = 0; n < qi_zi_class_list.size() && n < locations.size(); ++n) locations[n] = qi_zi_class_list[n].location;
  const int s = SeasonRules::LayoutSeason(locations);
  if (s == 0) return;
  if (!BoardGateOpen()) return;  // the pieces stay
  if (s == season) return;
  // NowSeason() unlocks and displays whatever season holds, so it is set first. ChangSeason() runs
  // before NowSeason(), which means that the season's task is reported finished before the fourth
  // unlock can grant the row.
  season = s;
  Upload(false, s);
  ChangSeason(s);
  NowSeason(true);
}

void Season::Upload(bool skipped, int forSeason) {
  OshsdkUtil::Instance()->UploadMarkEvent(skipped ? OshSDKEventID::ndo_finishminigame_skip : OshSDKEventID::ndo_finishminigame,
                                          SeasonLabel(forSeason));
}

// ---------------------------------------------------------------- seasons

void Season::ChangSeason(int s) {
  if (!BoardGateOpen() || !SeasonRules::Valid(s)) return;
  PlayEffectSound(kChangeSound);
  for (const auto& world : _sceneList)
    if (engine::GameObject* o = world.get()) o->setActive(false);
  if (engine::GameObject* o = _sceneList.at(static_cast<size_t>(s - 1)).get()) o->setActive(true);
  // The cancel names all four tasks, including the one about to finish, so it has to go first. For
  // season 3 the events then carry task 1003 and hint 123.
  EventCenter::Emit(CustomType::Cancel_Tasks, IntList{std::vector<int>(SeasonRules::taskIdList.begin(), SeasonRules::taskIdList.end())});
  EventCenter::Emit(CustomType::Finish_Task, SeasonRules::taskIdList[static_cast<size_t>(s - 1)]);
  if (const int hint = SeasonRules::hintIds[static_cast<size_t>(s - 1)]; hint != 0)
    EventCenter::Emit(CustomType::Finish_Tips, IntList{std::vector<int>{hint}});
  // The unlocked seasons are the save's own list, so nothing is stored back here. A switch ends
  // any selection: the board may next be shown in another layout.
  num_array = {0, 0};
  engine::tween::sequence(this).insertCallback(0.5f, [this] { OutScene(); });
}

void Season::OutScene() {
  // Half a second has passed since the switch; if the puzzle is no longer shown by then, neither
  // event is sent.
  if (!PuzzleShown()) return;
  EventCenter::Emit(CustomType::InActive_Near_Scene);
  EventCenter::Emit(CustomType::Refresh_ReturnButton);
}

// Only even cells are switched here: the odd ones and the centre stay invisible but tappable, as
// buildRecords() left them. The season is added to the save's list before ResetSeason() counts it,
// so with {4, 1, 2} saved, arriving in season 3 makes four and can finish in the same call.
// SeasonZi() comes last and leaves only the current season's zi shown.
void Season::NowSeason(bool finishCheck) {
  for (QiPan& cell : qi_pan_class_list)
    if (cell.location % 2 == 0) cell.CgFalse();
  if (!SeasonRules::Valid(season)) return;
  qi_pan_class_list.at(static_cast<size_t>(SeasonRules::SeasonCell(season) - 1)).CgTrue();
  std::vector<int>& seasons = unlockedSeasons();
  if (!SeasonRules::Unlocked(seasons, season)) seasons.push_back(season);
  ResetSeason(season - 1, finishCheck);
  SeasonZi();
}

void Season::ResetSeason(int index, bool finishCheck) {
  for (Seaons& button : season_list) button.SetUpDown(0);
  // All buttons are raised first, so exactly one is pressed afterwards, whichever was pressed
  // before.
  season_list.at(static_cast<size_t>(index)).SetUpDown(1);
  if (finishCheck && !SaveManager::currentData.IsTaskFinished(SeasonRules::kFinishedTask) &&
      SeasonRules::UnlockedCount(unlockedSeasons()) >= SeasonRules::kSeasons)
    FinishGame();
}

void Season::SeasonZi() {
  for (Seaons& button : season_list) button.SetZi(0);
  if (!unlockedSeasons().empty()) season_list.at(static_cast<size_t>(season - 1)).SetZi(1);
}

void Season::SeasonItemClick(int index) {
  if (inert() || index < 0 || index >= SeasonRules::kSeasons) return;
  if (!BoardGateOpen()) return;
  if (!reset_flag || index + 1 == season) return;
  // For an unlocked season the order matters: ResetSeasonClick() lays the pieces out by season, so
  // season changes first, and the pieces then already match the world that ChangSeason() shows. A
  // locked season changes neither and only gets the refresh below, which leaves out the finish
  // check.
  if (SeasonRules::Unlocked(unlockedSeasons(), index + 1)) {
    season = index + 1;
    ResetSeasonClick();
    ChangSeason(index + 1);
  }
  NowSeason(false);
}

// In season 2 the layout is {9, 7, 5, 3, 1}, so the first piece goes where the piece named 9 stood
// when the board was built, the second where 7 stood, and so on. A running move is refused,
// because its tween would go on moving a piece that had just been placed.
void Season::ResetSeasonClick() {
  if (inert() || !reset_flag) return;
  HideMarks();
  num_array = {0, 0};  // the pieces move under the selection: it would name a stale location
  const auto& layout = SeasonRules::ji_jie.at(static_cast<size_t>(season - 1));
  // Each piece goes to the place where the piece that started on its new location stood.
  std::array<engine::Vec3, SeasonRules::kPieces> to{};
  for (size_t n = 0; n < layout.size(); ++n)
    for (const QiZi& from : qi_zi_class_list)
      if (from.resetLocation == layout[n]) to[n] = from.position;
  for (size_t n = 0; n < qi_zi_class_list.size(); ++n) qi_zi_class_list[n].Reset(to[n], layout[n]);
}

// ---------------------------------------------------------------- reset and skip

void Season::SetToDefault() {
  if (inert() || !reset_flag) return;
  ResetSeasonClick();
  // The finish check is on, so a reset too can grant the row if all four seasons are unlocked and
  // the closing task is open.
  NowSeason(true);
}

void Season::Skip() {
  if (inert()) return;
  if (!ClueGateOpen()) {
    UIManager::ShowClueNotFoundTip();
    return;
  }
  if (SeasonRules::UnlockedCount(unlockedSeasons()) >= static_cast<int>(SeasonRules::allSeaons_list.size())) return;
  // The lights of a skip already on their way finish that skip; a second one would grant twice.
  if (skipLighting_) return;
  skipLighting_ = true;
  SetMaskTrue(0.5f);
  invoke("SkipLight", 0.5f, [this] { SkipLight(); });
  // The skip is reported for seasons 1 to 3 whether or not each was still locked; season 4 is the
  // one the board starts in.
  for (int s = 1; s <= 3; ++s) Upload(true, s);
}

// The locked seasons are collected before the save's list is overwritten, or none would be left to
// light. With 4 and 2 unlocked, the buttons of 1 and 3 light at 0 s and 1 s and EndLight() follows
// at 2 s. The seasons count as unlocked from the start of the lights, not from their end.
void Season::SkipLight() {
  std::vector<int> locked;
  for (int s : SeasonRules::allSeaons_list)
    if (!SeasonRules::Unlocked(unlockedSeasons(), s)) locked.push_back(s);
  engine::tween::Sequence lights = engine::tween::sequence(this);
  for (size_t j = 0; j < locked.size(); ++j) {
    const int s = locked[j];
    engine::log::error(std::to_string(s), gameObject()->path());
    lights.insertCallback(static_cast<float>(j), [this, s] { season_list.at(static_cast<size_t>(s - 1)).SetZi(1); });
  }
  unlockedSeasons() = std::vector<int>(SeasonRules::allSeaons_list.begin(), SeasonRules::allSeaons_list.end());
  const float n = static_cast<float>(locked.size());
  SetMaskTrue(n);
  lights.insertCallback(n, [this] { EndLight(); });
}

// Raising every button clears the zi lit by the skip, then the current season's button is pressed
// again; season itself has not changed. The finish is called directly, without the task and count
// test of ResetSeason().
void Season::EndLight() {
  skipLighting_ = false;
  for (Seaons& button : season_list) button.SetUpDown(0);
  season_list.at(static_cast<size_t>(season - 1)).SetUpDown(1);
  FinishGame();
}
