/*
 * Parses and writes JSON and XML, turning library failures into error values. The JSON functions
 * for both object types forward to shared templates, so they behave alike. File versions read
 * through fs() and put the path before a parse error, and JSON files are written with writeAtomic.
 */
#include "engine/platform/json.h"

#include <sstream>

#include "engine/platform/file_system.h"
#include "engine/platform/quote.h"

namespace engine {

// A parse error may quote a very long token. Only that token goes through excerpt, so the words
// before it, which say what went wrong and where, stay whole.
std::string jsonErrorText(const std::exception& e) {
  const std::string_view what = e.what();
  constexpr std::string_view kLastRead = "last read: '";
  const size_t at = what.find(kLastRead);
  if (at == std::string_view::npos) return excerpt(what, 400);
  const size_t from = at + kLastRead.size();
  // Searched from the end so that an apostrophe inside the token doesn't cut it short. If no
  // closing quote follows, this finds the opening one, `to` is below `from`, and the rest of the
  // text is taken.
  const size_t to = what.rfind('\'');
  const std::string_view token = what.substr(from, to > from ? to - from : std::string_view::npos);
  return std::string(what.substr(0, from)) + excerpt(token) + "'";
}

namespace {

template <class J>
Result<J> parse(std::string_view text) {
  try {
    return J::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    return Error{jsonErrorText(e)};
  }
}

template <class J>
Result<J> readFile(const std::string& path) {
  auto text = fs().readAll(path);
  if (!text) return text.asError();
  auto parsed = parse<J>(*text);
  if (!parsed) return Error{path + ": " + parsed.error()};
  return parsed;
}

template <class J>
std::string dump(const J& value, int indent) {
  // Invalid UTF-8 in a string is written as the replacement character; the default handler would
  // throw.
  return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

Result<Json> parseJson(std::string_view text) { return parse<Json>(text); }
Result<OrderedJson> parseOrderedJson(std::string_view text) { return parse<OrderedJson>(text); }
Result<Json> readJsonFile(const std::string& path) { return readFile<Json>(path); }
Result<OrderedJson> readOrderedJsonFile(const std::string& path) { return readFile<OrderedJson>(path); }

std::string dumpJson(const Json& value, int indent) { return dump(value, indent); }
std::string dumpJson(const OrderedJson& value, int indent) { return dump(value, indent); }

Status writeJsonFile(const std::string& path, const Json& value, int indent) {
  return fs().writeAtomic(path, dump(value, indent));
}
Status writeJsonFile(const std::string& path, const OrderedJson& value, int indent) {
  return fs().writeAtomic(path, dump(value, indent));
}

Status parseXml(pugi::xml_document& doc, std::string_view text) {
  pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!r) {
    // pugixml can keep the part parsed before the error, so the document is emptied. load_buffer
    // works on its own copy, so `text` need not outlive the call.
    doc.reset();
    return Error{std::string("XML parse error: ") + r.description() + " at offset " + std::to_string(r.offset)};
  }
  return {};
}

Status readXmlFile(pugi::xml_document& doc, const std::string& path) {
  auto text = fs().readAll(path);
  // A failed read returns before `doc` is touched, whereas a failed parse leaves it empty.
  if (!text) return text.status();
  if (Status s = parseXml(doc, *text); !s) return Error{path + ": " + s.error()};
  return {};
}

std::string xmlToString(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

}  // namespace engine
