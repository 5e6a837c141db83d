/*
 * Moves a coin along the segments of a fixed frame and a disc that turns in quarter steps.
 * MazeRules holds the coin's logical place and the links between frame and disc at the current
 * angle; Maze turns its answers into tweens. DoForward asks the rules for a path and DoMove plays
 * it, then JudgeGameFinish resets the maze at the start point or finishes it at the goal. bRotate
 * and bMove keep a turn, a move and a reset from overlapping.
 */
#include "puzzles/sequence/Maze.h"

#include "engine/core/object.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

const std::array<std::vector<MazeRules::Junction>, 4> MazeRules::kJunctions{{
    {{28, 2}, {35, 15}, {36, 10}, {43, 16}, {47, 23}, {48, 20}},
    {{27, 10}, {28, 6}, {31, 9}, {32, 15}, {35, 20}, {43, 23}, {44, 2}, {47, 5}},
    {{1, 36}, {2, 39}, {5, 43}, {6, 44}, {9, 51}, {12, 24}, {20, 32}},
    {{1, 27}, {6, 39}, {9, 40}, {15, 48}, {16, 47}, {19, 24}},
}};

MazeRules::MazeRules() : points(kPoints) {
  // Segments 0..6 on the frame, 7..13 on the disc, each point on exactly one.
  const std::vector<std::vector<int>> segments{{0, 1},         {2, 3, 4, 5},     {6, 7, 8, 9},     {10, 11},
                                               {12, 13, 14, 15}, {16, 17, 18, 19}, {20, 21, 22, 23}};
  for (const auto& s : segments) lines.push_back({s});
  for (int first = 24; first < kPoints; first += 4) lines.push_back({{first, first + 1, first + 2, first + 3}});
  DoLink();
}

// Forward keeps references into lines, so the segments must not be changed while it runs.
const MazeLine& MazeRules::FindLine(int point) const {
  for (const MazeLine& line : lines)
    for (int p : line.points)
      if (p == point) return line;
  return lines.front();  // every point 0..51 lies on a segment
}

void MazeRules::ClearLineRelative() {
  for (MazePoint& p : points) p.next = -1;
}

void MazeRules::DoLink() {
  // Old links go first: a point without a junction at the new angle must hold -1, which Forward
  // reads as a dead end.
  ClearLineRelative();
  // Angles 0, -90, -180 and -270 pick rows 0 to 3. Both ends are linked, so a junction can be
  // crossed either way.
  for (const Junction& j : kJunctions[static_cast<size_t>(-angle / 90)]) {
    points[static_cast<size_t>(j.a)].next = j.b;
    points[static_cast<size_t>(j.b)].next = j.a;
  }
}

void MazeRules::Rotate() {
  angle = angle == -270 ? 0 : angle - 90;
  DoLink();
}

// Returns the points to visit and moves the logical place to the last of them at once. After a
// move previousPoint is the far end of the coin's segment, so the next call must cross a junction.
// At angle 0, a coin that ran from 5 to 2 finds link 28 and gets the path 29, 30, 31. Point 31 has
// no link there, so another call returns nullopt and changes nothing; after a turn to -90 it links
// to 9, and the path is 8, 7, 6.
std::optional<std::vector<int>> MazeRules::Forward() {
  const std::vector<int>& own = FindLine(currentPoint).points;
  const bool atFirst = own.front() == currentPoint;
  const int farEnd = atFirst ? own.back() : own.front();
  const std::vector<int>* along = &own;
  bool fromFirst = atFirst;
  if (farEnd == previousPoint) {
    // The coin came along its segment: it crosses the junction here and runs the joined one.
    const int joined = points[static_cast<size_t>(currentPoint)].next;
    if (joined < 0) return std::nullopt;
    along = &FindLine(joined).points;
    fromFirst = along->front() == joined;
  }
  // The first move after a reset runs the coin's own segment.
  std::vector<int> path;
  if (fromFirst) {
    path.assign(along->begin() + 1, along->end());
    previousPoint = along->front();
    currentPoint = along->back();
  } else {
    path.assign(along->rbegin() + 1, along->rend());
    previousPoint = along->back();
    currentPoint = along->front();
  }
  return path;
}

void MazeRules::Reset() {
  // No segment end is numbered -1, so the next Forward takes the coin's own segment instead of
  // looking for a junction.
  previousPoint = -1;
  currentPoint = kStart;
  angle = 0;
  DoLink();
}

// ---------------------------------------------------------------- the puzzle

void Maze::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("imgCircle", imgCircle);
  r.field("coin", coin);
  r.field("btnRotate", btnRotate);
  r.field("btnForward", btnForward);
  r.field("bRotate", bRotate);
  r.field("bMove", bMove);
}

void Maze::awake() {
  PuzzleGame::awake();
  engine::GameObject* frameObject = RequireChild("img_frame");
  engine::GameObject* centerObject = RequireChild("img_center");
  RequireObject(coin, "coin");
  if (!btnRotate.get()) RejectTemplate("btnRotate", "no Button");
  if (!btnForward.get()) RejectTemplate("btnForward", "no Button");
  // The disc carries the coin while it turns and is put upright by the reset: the disc that turns
  // and "img_center" must be one object.
  if (engine::GameObject* disc = RequireObject(imgCircle, "imgCircle"); disc && centerObject && disc != centerObject)
    RejectTemplate("imgCircle", "the disc that turns must be \"img_center\"");
  struct Holder {
    engine::GameObject* object;
    const char* name;
    size_t count;
  };
  for (const Holder& h : {Holder{frameObject, "img_frame", MazeRules::kFramePoints},
                          Holder{centerObject, "img_center", MazeRules::kPoints - MazeRules::kFramePoints}}) {
    if (!h.object) continue;
    if (h.object->childCount() != h.count) {
      RejectTemplate(std::string("\"") + h.name + "\"",
                     std::to_string(h.count) + " point positions are needed, " + std::to_string(h.object->childCount()) +
                         " found");
      continue;
    }
    // Frame points are added before disc points, which makes the position in this list the point
    // number used by the rules.
    for (size_t i = 0; i < h.count; ++i) positionsTrans.push_back(h.object->child(i)->handle());
  }
  if (inert()) return;
  frame = frameObject->handle();
  center = centerObject->handle();
}

void Maze::start() {
  if (inert()) return;
  btnRotate->onClick.addListener([this] { DoRotate(); });
  btnForward->onClick.addListener([this] { DoForward(); });
}

// Read live from the scene, so a disc point gives its place at the disc's present angle.
engine::Vec3 Maze::PointPosition(int point) const {
  const engine::GameObject* at = positionsTrans[static_cast<size_t>(point)].get();
  return at ? at->worldPosition() : engine::Vec3{};
}

void Maze::DoRotate() {
  if (inert() || bRotate || bMove) return;
  PlayEffectSound(kTurnSound);
  engine::GameObject* piece = coin.get();
  // A coin on the disc turns with it.
  if (rules.OnDisc()) piece->setParent(center.get());
  bRotate = true;
  rules.Rotate();  // the junctions of the new angle stand once the turn ends; nothing reads them before
  turn_ = engine::tween::sequence(this);
  turn_.append(engine::tween::localRotate(imgCircle.get(), {0, 0, static_cast<float>(rules.angle)}, kTurnSeconds))
      .appendCallback([this] {
        // The coin goes back under the panel after each turn; left under the disc, it would be
        // carried by later turns even when standing on the frame.
        bRotate = false;
        if (engine::GameObject* piece = coin.get()) piece->setParent(gameObject());
      });
}

void Maze::DoForward() {
  if (inert() || bRotate || bMove) return;
  const std::optional<std::vector<int>> path = rules.Forward();
  if (!path) {
    UIManager::ShowTip(kWrongWay);
    return;
  }
  DoMove(*path);
}

void Maze::DoMove(const std::vector<int>& path) {
  ReportStartOnce();
  PlayEffectSound(kMoveSound);
  bMove = true;
  move_ = engine::tween::sequence(this);
  // Targets are fixed while the sequence is built, which holds only because DoRotate refuses to
  // turn the disc during a move.
  for (int point : path) move_.append(engine::tween::move(coin.get(), PointPosition(point), kPointSeconds));
  move_.appendCallback([this] {
    // Cleared before judging, since SetToDefault refuses while bMove is set and a return to the
    // start would not reset.
    bMove = false;
    JudgeGameFinish();
  });
}

void Maze::JudgeGameFinish() {
  // A skip during the move has finished already: the move's end neither finishes nor resets.
  if (inert() || finishLatched()) return;
  if (rules.currentPoint == MazeRules::kStart) {
    SetToDefault();
  } else if (rules.currentPoint == MazeRules::kGoal) {
    if (LatchFinish()) FinishGame();
  }
}

void Maze::SetToDefault() {
  // BeginReset is asked last, so a reset refused because of a running move or turn never begins.
  if (bMove || bRotate || !BeginReset()) return;
  rules.Reset();
  // The disc is set upright without a tween, matching the angle 0 that rules.Reset has just
  // linked.
  imgCircle->transform().localRotation = engine::Quat::fromEulerZ(0);
  coin->setWorldPosition(PointPosition(MazeRules::kStart));
  if (hasInit) UIManager::ShowTip(kResetDone);
}

void Maze::Skip() {
  if (!BeginSkip()) return;
  FinishGame();
}

void Maze::StartGame() { ReportStartOnce(); }

void Maze::FinishGame() {
  GrantFinish();
  Leave(LeaveEvents::NearSceneOnly);  // the maze refreshes no return button
  ReportFinish();
}
