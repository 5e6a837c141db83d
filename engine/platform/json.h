#pragma once
// JSON and XML helpers shared by every layer. nlohmann-json and pugixml are used directly; these
// only turn their failures into values, so a malformed file or server answer can't throw past the
// caller.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "engine/platform/result.h"

namespace engine {

using Json = nlohmann::json;
// Keeps keys in insertion order (documents whose key order is part of the format).
using OrderedJson = nlohmann::ordered_json;

// A parse error carries the parser's message (with the byte position).
Result<Json> parseJson(std::string_view text);
// The parser's message with the text it quotes ("last read: '...'") cut short (engine::excerpt):
// that part is outside input and may be the whole rest of a document.
std::string jsonErrorText(const std::exception& e);
Result<OrderedJson> parseOrderedJson(std::string_view text);

// Through engine::fs(). A missing file is an error naming the path.
Result<Json> readJsonFile(const std::string& path);
Result<OrderedJson> readOrderedJsonFile(const std::string& path);
// Atomic replace (engine::FileSystem::writeAtomic). `indent` < 0 writes one line. Text that isn't
// valid UTF-8 is written with replacement characters rather than failing the write.
Status writeJsonFile(const std::string& path, const Json& value, int indent = -1);
Status writeJsonFile(const std::string& path, const OrderedJson& value, int indent = -1);

// Serializes without throwing on invalid UTF-8 (replaced by U+FFFD).
std::string dumpJson(const Json& value, int indent = -1);
std::string dumpJson(const OrderedJson& value, int indent = -1);

// Parses into `doc` (replacing what it held). The error gives pugixml's description and offset.
Status parseXml(pugi::xml_document& doc, std::string_view text);
Status readXmlFile(pugi::xml_document& doc, const std::string& path);
// The document as text, indented with two spaces, with the XML declaration pugixml writes.
std::string xmlToString(const pugi::xml_document& doc);

}  // namespace engine
