#pragma once
// Small helpers shared by the menu and dialog views: finding template parts by name, showing and
// hiding them, texts of the language table (core/tables/LanguageText.h), and the number formats the
// views print.
//
//   btnLogin = FindPart<engine::Button>(gameObject(), "btn_login");   // deep search, inactive included
//   SetShown(btnLogin, false);
//   label->text = FormatPlaceholder(LanguageText(29929), 57);           // "... 57 ..."
//   int p = ProgressPercent(57, 100);                                     // 57; 0 reads 3
#include <string>
#include <string_view>
#include <vector>

#include "core/tables/LanguageText.h"  // LanguageText, HasLanguageText
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace engine {
class Button;
}

// The first object named `name` below `root` (root excluded), depth-first, inactive ones included.
engine::GameObject* FindChildDeep(engine::GameObject* root, std::string_view name);

// The component T on the first object named `name` below `root`; empty when either is missing.
template <class T>
engine::Handle<T> FindPart(engine::GameObject* root, std::string_view name) {
  engine::GameObject* o = FindChildDeep(root, name);
  T* c = o ? o->getComponent<T>() : nullptr;
  return c ? c->template handleAs<T>() : engine::Handle<T>();
}

// The same for an object below `root` found by its path ("bg/NetworkError").
template <class T>
engine::Handle<T> PartAt(engine::GameObject* root, std::string_view path) {
  engine::GameObject* o = root ? root->find(path) : nullptr;
  T* c = o ? o->getComponent<T>() : nullptr;
  return c ? c->template handleAs<T>() : engine::Handle<T>();
}

inline engine::Handle<engine::GameObject> ObjectHandle(engine::GameObject* o) {
  return o ? o->handle() : engine::Handle<engine::GameObject>();
}

// Activates or deactivates the object (of a component); nothing for an empty handle.
void SetShown(engine::GameObject* object, bool shown);
inline void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) { SetShown(object.get(), shown); }
template <class T>
void SetShown(const engine::Handle<T>& part, bool shown) {
  if (T* c = part.get()) SetShown(c->gameObject(), shown);
}
// Whether the object (of a component) is active itself; false for an empty handle.
bool IsShown(const engine::GameObject* object);
template <class T>
bool IsShown(const engine::Handle<T>& part) {
  if constexpr (std::is_same_v<T, engine::GameObject>) {
    return IsShown(part.get());
  } else {
    T* c = part.get();
    return c && IsShown(c->gameObject());
  }
}

// The first text label on the object or below it (inactive included); nullptr when none.
engine::Text* LabelOf(engine::GameObject* object);

// Replaces every "{0}" of `format` with `value`.
std::string FormatPlaceholder(std::string format, std::string_view value);
std::string FormatPlaceholder(std::string format, int value);

// Percent of a download shown by the progress bars, from whole numbers (progress × 100 / total,
// 0 when total is 0 or less, clamped to 0..100); an empty bar shows 3 so it is visible. The bar
// value is this / 100. Computing it back from the bar's decimal value would lose one for some
// values (57 % reading "56%").
int ProgressPercent(int progress, int total);

// One code point per element, in order ("第三章" -> {"第", "三", "章"}). Invalid UTF-8 bytes are kept
// one by one.
std::vector<std::string> SplitCodePoints(std::string_view text);
