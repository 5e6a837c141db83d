/*
 * Maps wheel positions and colours to picture numbers, finds the piece objects and puts pictures
 * on images. GetBlendColor and SectorPicture choose a number, and ColorWheelPictures looks it up
 * in the map its constructor filled, so Show loads nothing. The turning state of the wheels stays
 * with the caller, since the ColorWheels functions keep nothing between calls.
 */
#include "puzzles/common/ColorWheels.h"

#include <algorithm>
#include <utility>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "puzzles/common/PuzzlePictures.h"

bool ColorWheels::OverlapPosition(int wheel, int position) {
  switch (wheel) {
    case kCentre: return true;
    case 0: return position == 2 || position == 4;
    case 4: return position == 0 || position == 2;
    case 5: return position == 0 || position == 4;
    default: return false;
  }
}

std::vector<int> ColorWheels::PatchesOf(int wheel) {
  std::vector<int> reached;
  for (int i = 0; i < kPatches; ++i) {
    const Meet& m = patches[static_cast<size_t>(i)];
    if (m.wheelA == wheel || m.wheelB == wheel) reached.push_back(i);
  }
  return reached;
}

int ColorWheels::GetBlendColor(int x, int y) {
  // The second modulo brings a negative remainder up into 0 to 5: -1 stays -1 after the first,
  // then becomes 5.
  x = ((x % kPositions) + kPositions) % kPositions;
  y = ((y % kPositions) + kPositions) % kPositions;
  if (x == y) return kFirstPatchPicture + x;
  // The bases make the pairs follow on without a gap: 0 and 5 give 61111, 1 and 2 give 61112, 4
  // and 5 give 61121. Five are enough because the smaller of two different colours is at most 4.
  static constexpr int base[] = {61106, 61110, 61113, 61115, 61116};
  const auto [m, M] = std::minmax(x, y);
  return base[m] + M;
}

std::array<int, ColorWheels::kWheels> ColorWheels::Scramble(engine::Random& random) {
  std::array<int, kWheels> counts{};
  for (int& count : counts) count = random.range(0, kPositions);
  counts[kCentre] = 0;
  return counts;
}

std::vector<engine::GameObject*> ColorWheels::FindPieces(const std::vector<engine::Handle<engine::GameObject>>& circles,
                                                         const std::function<void(const std::string&)>& missing) {
  std::vector<engine::GameObject*> pieces;
  for (size_t w = 0; w < circles.size(); ++w) {
    engine::GameObject* wheel = circles[w].get();
    for (int k = 0; k < kPositions; ++k) {
      const std::string path = "img_circle/piece_" + std::to_string(k);
      engine::GameObject* piece = wheel ? wheel->find(path) : nullptr;
      if (wheel && !piece) missing("circles[" + std::to_string(w) + "]/" + path);
      // Null is pushed too, or the index wheel x 6 + k would slip for every later piece.
      pieces.push_back(piece);
    }
  }
  return pieces;
}

ColorWheelPictures::ColorWheelPictures(const engine::GameObject* context) {
  const std::pair<int, int> ranges[] = {{ColorWheels::kFirstPatchPicture, ColorWheels::kPatchPictures},
                                        {ColorWheels::kFirstPlainPicture, ColorWheels::kPositions},
                                        {ColorWheels::kFirstOverlapPicture, ColorWheels::kPositions}};
  for (const auto& [first, count] : ranges) {
    const std::vector<engine::SpritePtr> loaded = LoadPicturesByNumber(ColorWheels::spriteDir, first, count, context);
    for (int i = 0; i < count; ++i) byNumber_[first + i] = loaded[static_cast<size_t>(i)];
  }
}

engine::SpritePtr ColorWheelPictures::Get(int number) const {
  const auto it = byNumber_.find(number);
  return it == byNumber_.end() ? nullptr : it->second;
}

void ColorWheelPictures::Show(engine::Image* image, int number) const {
  if (!image) return;
  image->sprite = Get(number);
  // Set both ways, so an image hidden by a missing number comes back with the next one found.
  image->setEnabled(image->sprite != nullptr);
}
