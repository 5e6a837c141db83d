#pragma once
// Things drawn on a canvas: images, raw images and text labels.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/assets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fields.h"
#include "engine/ui/reflect.h"
#include "engine/ui/rich_text.h"

namespace engine {

class Camera;

class Graphic : public Component, public UiPart {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  MaterialPtr material;  // none: the default material
  // Multiplies the drawn alpha without touching `color` (a toggle shows its mark with it).
  float renderAlpha = 1;

  // The hit-test hook, asked after the rect test with the pointer's screen point and the camera
  // the UI is seen through (null: the default view). Subclasses narrow it (alpha, a polygon).
  virtual bool isRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) const;

  // The material, made (named "Default") when there is none, so float properties can be set.
  Material& materialForWriting();

  Graphic* asGraphic() override { return this; }
  void reflect(Reflector& r);
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

template <>
struct EnumNames<ImageType> {
  static constexpr std::pair<ImageType, std::string_view> values[] = {
      {ImageType::Simple, "Simple"}, {ImageType::Sliced, "Sliced"}, {ImageType::Tiled, "Tiled"}, {ImageType::Filled, "Filled"}};
};
template <>
struct EnumNames<FillMethod> {
  static constexpr std::pair<FillMethod, std::string_view> values[] = {{FillMethod::Horizontal, "Horizontal"},
                                                                       {FillMethod::Vertical, "Vertical"},
                                                                       {FillMethod::Radial90, "Radial90"},
                                                                       {FillMethod::Radial180, "Radial180"},
                                                                       {FillMethod::Radial360, "Radial360"}};
};

// A picture, or without one a flat rectangle of its colour.
class Image : public Graphic {
 public:
  SpritePtr sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;
  // With a picture, a point hits only where the picture's alpha is at least this (0: everywhere).
  float alphaHitTestMinimumThreshold = 0;

  // Sizes the rect to the picture's pixels.
  void setNativeSize();
  // Where the picture is drawn in the rect, in the object's own space (the rect itself unless
  // `preserveAspect` fits it inside).
  Rect drawnRect() const;

  bool isRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) const override;
  void reflect(Reflector& r);
};

// A texture shown through a window of its coordinates (`uvRect`, fractions; scrolling backgrounds).
class RawImage : public Graphic {
 public:
  TexturePtr texture;
  Rect uvRect{0, 0, 1, 1};
  void reflect(Reflector& r);
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

template <>
struct EnumNames<TextAnchor> {
  static constexpr std::pair<TextAnchor, std::string_view> values[] = {
      {TextAnchor::UpperLeft, "UpperLeft"},     {TextAnchor::UpperCenter, "UpperCenter"}, {TextAnchor::UpperRight, "UpperRight"},
      {TextAnchor::MiddleLeft, "MiddleLeft"},   {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
      {TextAnchor::LowerLeft, "LowerLeft"},     {TextAnchor::LowerCenter, "LowerCenter"}, {TextAnchor::LowerRight, "LowerRight"}};
};
template <>
struct EnumNames<FontStyle> {
  static constexpr std::pair<FontStyle, std::string_view> values[] = {
      {FontStyle::Normal, "Normal"}, {FontStyle::Bold, "Bold"}, {FontStyle::Italic, "Italic"}, {FontStyle::BoldAndItalic, "BoldAndItalic"}};
};

// A text label. With `richText` its markup (rich_text.h) styles the runs and is not shown.
class Text : public Graphic {
 public:
  std::string text;
  std::string font;  // font name; empty: the default font
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  float lineSpacing = 1;

  // What to draw: styled runs of visible text (the label's colour and size where no markup says).
  std::vector<TextRun> runs() const;
  // The text without markup.
  std::string visibleText() const;
  // Length of `text` in UTF-16 units, markup included (the way the game counts characters).
  size_t length() const { return utf16Length(text); }

  void reflect(Reflector& r);
};

}  // namespace engine
