#pragma once
// The plain class name of a type ("GameDataManager"), without namespaces or template arguments;
// singleton hosts and error lines are named with it.
#include <string>
#include <typeinfo>

std::string PlainTypeName(const std::type_info& type);

template <class T>
const std::string& PlainTypeName() {
  static const std::string name = PlainTypeName(typeid(T));
  return name;
}
