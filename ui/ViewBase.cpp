/*
 * Turns the loosely typed arguments of a view opening into integers and flags, and supplies the
 * default behaviour of a view. ViewArgInt tries the possible held types one after another, and
 * ViewArgBool leans on it for everything but a real bool, so a bad argument ends as a ViewArgError
 * from either. InitData and Refresh do nothing until a view overrides them.
 */
#include "ui/ViewBase.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/Extension.h"
#include "core/Utils.h"

int ViewArgInt(const ViewArgs& data, size_t index) {
  if (index >= data.size())
    throw ViewArgError("view argument " + std::to_string(index) + " is missing (" + std::to_string(data.size()) +
                       " given)");
  const std::any& a = data[index];
  if (const int* i = std::any_cast<int>(&a)) return *i;
  if (const bool* b = std::any_cast<bool>(&a)) return *b ? 1 : 0;
  // Rounds first and tests the range afterwards: 2.6 gives 3, and in the default rounding mode a
  // tie goes to the even number, so 2.5 gives 2. NaN and infinities are refused before the cast,
  // which could not represent them.
  auto fromWide = [index](long double v) {
    long double r = std::nearbyint(v);
    if (!std::isfinite(v) || r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
      throw ViewArgError("view argument " + std::to_string(index) + " is out of the integer range");
    return static_cast<int>(r);
  };
  // any_cast matches the exact type, so an enumeration value or an unsigned number passes all
  // these tests and ends at the last throw.
  if (const int64_t* l = std::any_cast<int64_t>(&a)) return fromWide(static_cast<long double>(*l));
  if (const float* f = std::any_cast<float>(&a)) return fromWide(*f);
  if (const double* d = std::any_cast<double>(&a)) return fromWide(*d);
  if (const std::string* s = std::any_cast<std::string>(&a)) {
    try {
      return Extension::ParseInt(*s);
    } catch (const ContentError& e) {
      // Rethrown so that the message names the argument's position.
      throw ViewArgError("view argument " + std::to_string(index) + " is not a whole number: " + e.what());
    }
  }
  if (const char* const* c = std::any_cast<const char*>(&a)) {
    try {
      return Extension::ParseInt(*c ? *c : "");
    } catch (const ContentError& e) {
      throw ViewArgError("view argument " + std::to_string(index) + " is not a whole number: " + e.what());
    }
  }
  throw ViewArgError("view argument " + std::to_string(index) + " is not a number");
}

bool ViewArgBool(const ViewArgs& data, size_t index) {
  // A missing argument also falls through to ViewArgInt, which raises the error. Decimals are
  // rounded on that way: 0.4 reads as false, 0.6 as true.
  if (index < data.size())
    if (const bool* b = std::any_cast<bool>(&data[index])) return *b;
  return ViewArgInt(data, index) != 0;
}

void ViewBase::Init() { Utils::Log("初始化"); }

void ViewBase::InitData(const ViewArgs&) {}

void ViewBase::Hide() { gameObject()->setActive(false); }

void ViewBase::Show() { gameObject()->setActive(true); }

void ViewBase::Refresh() {}

void ViewBase::reflect(engine::Reflector& r) {
  // The calls are virtual, so a view that overrides Hide or Show has its own version run.
  r.method("Hide", [this] { Hide(); });
  r.method("Show", [this] { Show(); });
}
