#pragma once
// Enumerations of the build's configuration values held by GameDataManager, with the enumerator
// names the configuration file uses ("AB_Local", "CD", "OshSDK").
#include <cstdint>
#include <string>
#include <string_view>

// Where resources come from.
enum class ResourcesLoadType : int32_t { Fennet = 0, AB_Local = 1, AB_NetWork = 2 };
// Which hint and skip economy the build uses.
enum class AdType : int32_t { None = 0, CD = 1, AD = 2 };
// Whether the publisher login, analytics events and adverts are used.
enum class LoginType : int32_t { None = 0, OshSDK = 2 };
// Language of the build.
enum class Language_Type : int32_t { Simplified = 0, Traditional = 1, English = 2, Korean = 3 };
// Which game-server base address GameDataManager::GetAppDomain gives.
enum class App_Domain_Type : int32_t { Lan = 0, OshSDK = 1 };

// Enumerator name; the decimal value for a value outside the enumeration.
std::string EnumName(ResourcesLoadType v);
std::string EnumName(AdType v);
std::string EnumName(LoginType v);
std::string EnumName(Language_Type v);
std::string EnumName(App_Domain_Type v);
// Name to value; false when no enumerator has that name.
bool ParseEnum(std::string_view name, ResourcesLoadType& out);
bool ParseEnum(std::string_view name, AdType& out);
bool ParseEnum(std::string_view name, LoginType& out);
bool ParseEnum(std::string_view name, Language_Type& out);
bool ParseEnum(std::string_view name, App_Domain_Type& out);
