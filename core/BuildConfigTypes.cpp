/*
 * Converts the build's configuration enums to their text names and back. Each enum has one
 * constant table of value and name pairs, and two templates search it from the front: one matches
 * the value, the other the name. The public overloads only pick the table for their type, so
 * printing and parsing share one spelling.
 */
#include "core/BuildConfigTypes.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<ResourcesLoadType, std::string_view>, 3> kLoad = {
    {{ResourcesLoadType::Fennet, "Fennet"}, {ResourcesLoadType::AB_Local, "AB_Local"}, {ResourcesLoadType::AB_NetWork, "AB_NetWork"}}};
constexpr std::array<std::pair<AdType, std::string_view>, 3> kAd = {
    {{AdType::None, "None"}, {AdType::CD, "CD"}, {AdType::AD, "AD"}}};
// Values are stored beside the names because an enum may have gaps: OshSDK is 2 here, so its
// position in the table (1) is not its value.
constexpr std::array<std::pair<LoginType, std::string_view>, 2> kLogin = {
    {{LoginType::None, "None"}, {LoginType::OshSDK, "OshSDK"}}};
constexpr std::array<std::pair<Language_Type, std::string_view>, 4> kLanguage = {
    {{Language_Type::Simplified, "Simplified"}, {Language_Type::Traditional, "Traditional"},
     {Language_Type::English, "English"}, {Language_Type::Korean, "Korean"}}};
constexpr std::array<std::pair<App_Domain_Type, std::string_view>, 2> kDomain = {
    {{App_Domain_Type::Lan, "Lan"}, {App_Domain_Type::OshSDK, "OshSDK"}}};

// A value with no entry is printed as a number: LoginType 1 gives "1", which parse does not accept
// back.
template <class E, size_t N>
std::string nameOf(E v, const std::array<std::pair<E, std::string_view>, N>& names) {
  for (const auto& [value, name] : names) {
    if (value == v) return std::string(name);
  }
  return std::to_string(static_cast<int32_t>(v));
}

// The match is exact and case-sensitive, so "cd" does not find CD. On failure `out` is left
// untouched and keeps what the caller put there.
template <class E, size_t N>
bool parse(std::string_view text, E& out, const std::array<std::pair<E, std::string_view>, N>& names) {
  for (const auto& [value, name] : names) {
    if (name == text) {
      out = value;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string EnumName(ResourcesLoadType v) { return nameOf(v, kLoad); }
std::string EnumName(AdType v) { return nameOf(v, kAd); }
std::string EnumName(LoginType v) { return nameOf(v, kLogin); }
std::string EnumName(Language_Type v) { return nameOf(v, kLanguage); }
std::string EnumName(App_Domain_Type v) { return nameOf(v, kDomain); }
bool ParseEnum(std::string_view name, ResourcesLoadType& out) { return parse(name, out, kLoad); }
bool ParseEnum(std::string_view name, AdType& out) { return parse(name, out, kAd); }
bool ParseEnum(std::string_view name, LoginType& out) { return parse(name, out, kLogin); }
bool ParseEnum(std::string_view name, Language_Type& out) { return parse(name, out, kLanguage); }
bool ParseEnum(std::string_view name, App_Domain_Type& out) { return parse(name, out, kDomain); }
