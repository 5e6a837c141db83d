/*
 * Gives the canvas graphics their hit tests, drawn geometry, text runs and field lists. A pointer
 * test on an image maps the screen point into the object's own space, finds the rectangle the
 * sprite fills there, and reads the sprite's alpha at the matching spot. Derived reflect methods
 * call Graphic::reflect first, so the shared fields come before their own.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/rect.h"

namespace engine {

bool Graphic::isRaycastLocationValid(Vec2, const Camera*) const { return true; }

Material& Graphic::materialForWriting() {
  // A material already set is returned as it is, so a write through the reference shows on
  // everything else holding the same pointer.
  if (!material) material = std::make_shared<Material>("Default");
  return *material;
}

void Graphic::reflect(Reflector& r) {
  r.field("color", color);
  r.field("raycastTarget", raycastTarget);
  r.field("material", material);
}

void Image::setNativeSize() {
  if (!sprite) return;
  gameObject()->transform().sizeDelta = sprite->size();
}

Rect Image::drawnRect() const {
  Rect r = localRect(*gameObject());
  // These size checks guard the divisions below; a zero height on either side would divide by
  // zero.
  if (!preserveAspect || !sprite || sprite->size().x <= 0 || sprite->size().y <= 0 || r.w <= 0 || r.h <= 0) return r;
  float spriteAspect = sprite->size().x / sprite->size().y;
  float rectAspect = r.w / r.h;
  // The wider rect keeps its height: 200 x 100 with a 50 x 50 sprite gives w = 100, shifted right
  // by 50.
  if (rectAspect > spriteAspect) {
    float w = r.h * spriteAspect;
    return {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
  }
  float h = r.w / spriteAspect;
  return {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
}

bool Image::isRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) const {
  if (alphaHitTestMinimumThreshold <= 0 || !sprite) return true;
  Vec2 local;
  if (!screenPointToLocalPointInRectangle(*gameObject(), screenPoint, eventCamera, local)) return false;
  // Testing the drawn rectangle makes the bars left by preserveAspect miss.
  Rect d = drawnRect();
  if (d.w <= 0 || d.h <= 0 || !d.contains(local)) return false;
  Vec2 uv{(local.x - d.x) / d.w, (local.y - d.y) / d.h};
  return sprite->alphaAt(uv) >= alphaHitTestMinimumThreshold;
}

void Image::reflect(Reflector& r) {
  Graphic::reflect(r);
  r.field("sprite", sprite);
  r.field("type", type);
  r.field("fillMethod", fillMethod);
  r.field("fillOrigin", fillOrigin);
  r.field("fillAmount", fillAmount);
  r.field("fillClockwise", fillClockwise);
  r.field("preserveAspect", preserveAspect);
  r.field("alphaHitTestMinimumThreshold", alphaHitTestMinimumThreshold);
}

void RawImage::reflect(Reflector& r) {
  Graphic::reflect(r);
  r.field("texture", texture);
  r.field("uvRect", uvRect);
}

std::vector<TextRun> Text::runs() const {
  TextStyle base;
  base.color = color;
  base.size = static_cast<float>(fontSize);
  base.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  base.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
  if (richText) return parseRichText(text, base);
  // Empty plain text gives no runs, not one empty run.
  if (text.empty()) return {};
  return {TextRun{text, base}};
}

std::string Text::visibleText() const { return richText ? stripRichText(text) : text; }

void Text::reflect(Reflector& r) {
  Graphic::reflect(r);
  r.field("text", text);
  r.field("font", font);
  r.field("fontSize", fontSize);
  r.field("fontStyle", fontStyle);
  r.field("alignment", alignment);
  r.field("richText", richText);
  r.field("lineSpacing", lineSpacing);
}

}  // namespace engine
