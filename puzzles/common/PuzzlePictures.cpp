/*
 * Fetches numbered sprites from a puzzle's folder, puts them on images and unloads the folder's
 * archive afterwards. The range loader calls the single loader for its entries, so a gap is logged
 * in the same way and keeps its place in the list.
 */
#include "puzzles/common/PuzzlePictures.h"

#include <utility>

#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "engine/ui/graphic.h"
#include "resources/ResourcesManager.h"

engine::SpritePtr LoadPictureByNumber(const std::string& spriteDir, int number, const engine::GameObject* context) {
  const std::string name = std::to_string(number);
  engine::SpritePtr picture = ResourcesManager::Instance()->GetAsset<engine::Sprite>(name, spriteDir);
  if (!picture)
    engine::log::warning("picture " + name + " is missing from " + spriteDir + "; its image stays empty",
                         context ? context->path() : std::string());
  return picture;
}

std::vector<engine::SpritePtr> LoadPicturesByNumber(const std::string& spriteDir, int first, int count,
                                                    const engine::GameObject* context) {
  std::vector<engine::SpritePtr> pictures;
  // A negative count cast to size_t would ask for a huge block; it reserves nothing here, and the
  // loop then returns an empty list.
  pictures.reserve(count > 0 ? static_cast<size_t>(count) : 0);
  for (int i = 0; i < count; ++i) pictures.push_back(LoadPictureByNumber(spriteDir, first + i, context));
  return pictures;
}

void ReleasePictures(std::vector<engine::SpritePtr>& pictures, const std::string& spriteDir) {
  pictures.clear();
  ResourcesManager::Instance()->UnloadAB("sprites/" + spriteDir, true);
}

void ShowPicture(engine::Image& image, engine::SpritePtr picture) {
  // Tested before the move below, which may leave the pointer empty.
  image.renderAlpha = picture ? 1.f : 0.f;
  image.sprite = std::move(picture);
}
