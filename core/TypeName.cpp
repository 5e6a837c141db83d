/*
 * Reduces a compiler's type name to the bare class name, keeping the raw name as the starting text
 * when demangling fails.
 */
#include "core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>

std::string PlainTypeName(const std::type_info& type) {
  int status = 0;
  char* out = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string full = (status == 0 && out) ? out : type.name();
  std::free(out);
  // Drop template arguments, then every enclosing namespace or class.
  if (auto lt = full.find('<'); lt != std::string::npos) full.erase(lt);
  // Arguments must go first: "a::Box<b::Item>" becomes "a::Box", then "Box"; the reverse order
  // would leave "Item>".
  if (auto colon = full.rfind("::"); colon != std::string::npos) full.erase(0, colon + 2);
  return full;
}
