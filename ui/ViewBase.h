#pragma once
// Base of every view (an interface screen or dialog built from a template by UIManager).
//
//   class OSView : public ViewBase {
//    public:
//     void InitData(const ViewArgs& data) override { OSId = ViewArgInt(data, 0); ShowOS(); }
//   };
//   UIManager::OpenNormalPanel("OSView", UILayer::UITip, {29001});   // InitData runs with {29001}
//
// The registry calls InitData with the argument list of every opening; each view reads fixed
// positions with fixed types. A missing argument or one of the wrong type is a ViewArgError (a
// content error: the opening that met it ends, the game goes on).
#include <any>
#include <cstddef>
#include <string>
#include <vector>

#include "core/ContentError.h"
#include "engine/core/component.h"
#include "engine/ui/reflect.h"

// Loosely typed values handed to a view when it is opened (an int, a bool, a content row, an
// enumeration value ...).
using ViewArgs = std::vector<std::any>;

class ViewArgError : public ContentError {
 public:
  using ContentError::ContentError;
};

// The argument at `index` as T exactly; throws ViewArgError when it is absent or of another type.
template <class T>
const T& ViewArg(const ViewArgs& data, size_t index) {
  if (index >= data.size())
    throw ViewArgError("view argument " + std::to_string(index) + " is missing (" + std::to_string(data.size()) +
                       " given)");
  const T* value = std::any_cast<T>(&data[index]);
  if (!value) throw ViewArgError("view argument " + std::to_string(index) + " has the wrong type");
  return *value;
}

// The argument at `index` converted to an integer: ints, bools, decimals (rounded to nearest) and
// decimal texts are accepted. Throws ViewArgError otherwise.
int ViewArgInt(const ViewArgs& data, size_t index);
// The argument at `index` as a flag: a bool, or an integer (non-zero is true).
bool ViewArgBool(const ViewArgs& data, size_t index);

class ViewBase : public engine::Component {
 public:
  // Writes the gated info line "初始化"; nothing in the game calls it.
  virtual void Init();
  // Receives the arguments of every opening (UIManager::OpenNormalPanel). Nothing by default.
  virtual void InitData(const ViewArgs& data);
  // Deactivates / activates the view's own object.
  virtual void Hide();
  virtual void Show();
  virtual void Refresh();

  void reflect(engine::Reflector& r);
};
