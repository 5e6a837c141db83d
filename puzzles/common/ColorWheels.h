#pragma once
// The colour-wheel board the two colour-wheel puzzles share: seven wheels (3 the fixed centre, the
// other six round it in the order 0, 2, 5, 6, 4, 1), each of six positions 60 degrees apart and
// numbered the way a tap turns the wheel; twelve patches where two wheels overlap; and the pictures
// of "Chapter1/screens/611": a sector of colour c plain (61131 + c) or at an overlap position
// (61141 + c), and a patch where two colours meet (61101 ... 61121, GetBlendColor).
//
//   ColorWheelPictures pictures(gameObject());          // the 33 pictures, loaded once
//   pictures.Show(patch, ColorWheels::GetBlendColor(0, 4));          // 61110
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/platform/random.h"
#include "engine/ui/assets.h"

namespace engine {
class GameObject;
class Image;
}

struct ColorWheels {
  static constexpr const char* spriteDir = "Chapter1/screens/611";
  static constexpr int kWheels = 7;
  static constexpr int kCentre = 3;  // never turns
  static constexpr int kPositions = 6;
  static constexpr int kPatches = 12;
  // The folder's pictures: the patches (61101 ... 61121), then the plain and the overlap sectors.
  static constexpr int kFirstPatchPicture = 61101, kPatchPictures = 21;
  static constexpr int kFirstPlainPicture = 61131, kFirstOverlapPicture = 61141;

  // Patch i lies where wheel A at position a meets wheel B at position b.
  struct Meet {
    int wheelA, positionA, wheelB, positionB;
  };
  static constexpr std::array<Meet, kPatches> patches{{{0, 2, 2, 5},
                                                       {0, 4, 1, 1},
                                                       {3, 0, 0, 3},
                                                       {3, 1, 2, 4},
                                                       {3, 2, 5, 5},
                                                       {3, 3, 6, 0},
                                                       {3, 4, 4, 1},
                                                       {3, 5, 1, 2},
                                                       {4, 0, 1, 3},
                                                       {4, 2, 6, 5},
                                                       {5, 0, 2, 3},
                                                       {5, 4, 6, 1}}};

  // The positions drawn with the overlap sector picture: the centre's six, wheel 0's 2 and 4,
  // wheel 4's 0 and 2, wheel 5's 0 and 4. Wheels 1, 2 and 6 have none.
  static bool OverlapPosition(int wheel, int position);
  static bool HasOverlaps(int wheel) { return wheel == 0 || wheel == kCentre || wheel == 4 || wheel == 5; }
  // The patches that wheel's colours reach, in patch order.
  static std::vector<int> PatchesOf(int wheel);

  // The patch picture where colours x and y meet (both read mod 6): 61101 + c for one colour c;
  // base(m) + M for two colours m < M, base 61106, 61110, 61113, 61115, 61116 for m = 0 ... 4.
  static int GetBlendColor(int x, int y);
  // v + 6 when v < 1, else v: a colour index in 1 to 6, read mod 6.
  static int GetPositiveValue(int v) { return v < 1 ? v + 6 : v; }
  // A start: seven draws in [0, 6), one a wheel, the centre's then set to 0.
  static std::array<int, kWheels> Scramble(engine::Random& random);

  // The six pieces "img_circle/piece_<k>" of each wheel, wheel by wheel (index = wheel x 6 + k); a
  // wheel or piece that is missing is null, and a missing piece is named to `missing`
  // ("circles[2]/img_circle/piece_4").
  static std::vector<engine::GameObject*> FindPieces(const std::vector<engine::Handle<engine::GameObject>>& circles,
                                                     const std::function<void(const std::string&)>& missing);
  static int SectorPicture(int colour, bool overlap) {
    return (overlap ? kFirstOverlapPicture : kFirstPlainPicture) + colour;
  }
};

// The board's pictures, loaded from the puzzle's folder once (a missing one is logged and draws
// nothing).
class ColorWheelPictures {
 public:
  explicit ColorWheelPictures(const engine::GameObject* context);
  ColorWheelPictures() = default;
  // The picture of that number, null when it is missing.
  engine::SpritePtr Get(int number) const;
  // Shows that picture on the image; a missing one leaves the image empty rather than a blank plate.
  void Show(engine::Image* image, int number) const;

 private:
  std::map<int, engine::SpritePtr> byNumber_;
};
