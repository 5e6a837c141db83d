#pragma once
// The save file's form of GameData: an XML document in the shape a general XML object serializer
// gives a class (root `GameData` with the xsi and xsd namespaces, one element per field in field
// order, lists of `int`, enumerations by name, the reserve lists as `anyType` slots).
//
//   std::string xml = GameDataToXml(save);
//   engine::Result<GameData> back = GameDataFromXml(xml);   // an error value for anything unreadable
//
// The reader also takes what such serializers write elsewhere: a UTF-8 byte order mark, the
// namespace declarations in either order (or under other prefixes), elements it does not know
// (skipped), missing elements (the field keeps its empty value), floats such as "1E-05", "INF",
// "-INF" and "NaN", and dateTime values with or without a fraction and a zone.
#include <string>
#include <string_view>

#include "core/GameData.h"
#include "engine/platform/result.h"

std::string GameDataToXml(const GameData& data);
engine::Result<GameData> GameDataFromXml(std::string_view bytes);
