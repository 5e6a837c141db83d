#pragma once
// Pictures of a puzzle's own folder, named by decimal numbers: a puzzle keeps its folder in a static
// `spriteDir` ("Chapter1/screens/606"), whose pictures live in the archive "sprites/" + the folder in
// lower case, and fetches them by number as text ("60691").
//
//   static constexpr const char* spriteDir = "Chapter1/screens/606";
//   sprites = LoadPicturesByNumber(spriteDir, 60691, 10, gameObject());   // 60691 .. 60700, in order
//   image->sprite = sprites[digit];                                          // null: shows nothing
//   ReleasePictures(sprites, spriteDir);                                     // where the rules unload
//
// A missing picture logs a warning naming the folder and number, and its entry stays null (the image
// it goes to shows nothing); the puzzle goes on.
#include <string>
#include <vector>

#include "engine/ui/assets.h"

namespace engine {
class GameObject;
class Image;
}

engine::SpritePtr LoadPictureByNumber(const std::string& spriteDir, int number, const engine::GameObject* context);
// `count` pictures numbered from `first` up, in that order.
std::vector<engine::SpritePtr> LoadPicturesByNumber(const std::string& spriteDir, int first, int count,
                                                    const engine::GameObject* context);
// Lets go of the pictures, then unloads the folder's archive and what was loaded from it.
void ReleasePictures(std::vector<engine::SpritePtr>& pictures, const std::string& spriteDir);
// Puts the picture on the image; a missing one (null) draws nothing, while the image stays enabled
// and still takes taps: a wheel that is its own button stays usable with a picture missing.
void ShowPicture(engine::Image& image, engine::SpritePtr picture);
