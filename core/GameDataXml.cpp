/*
 * Turns a GameData record into XML text and back, keeping values it does not fully understand so
 * that a later save still carries them. GameDataToXml builds a document with the add helpers;
 * GameDataFromXml parses bytes and hands each child of the root to readField, which picks a reader
 * by element name. The element names are the contract between the two halves, so a field added to
 * one has to be added to the other. The readers report a bad value by throwing ReadError through
 * fail, and GameDataFromXml turns that into an Error. No state is shared between calls.
 */
#include "core/GameDataXml.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <pugixml.hpp>

#include "core/NumberText.h"
#include "engine/platform/quote.h"

namespace {

// Compared as exact text with what the file declares, so the reader recognises these namespaces by
// URI and not by prefix. Any change here makes nil marks and types in existing saves unrecognised.
constexpr const char* kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kXsdNs = "http://www.w3.org/2001/XMLSchema";

// ---------------------------------------------------------------- writing

// XML 1.0 cannot hold most control characters, not even as references; a name carrying one would
// make the whole file unreadable, so they are left out.
std::string xmlSafe(const std::string& text) {
  // The loop reads bytes as unsigned because UTF-8 bytes from 0x80 up would be negative in a
  // signed char, test as below 0x20 and be dropped. "a", 0x01, "b" comes out as "ab".
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// The value goes in as plain text; pugixml escapes characters such as & and < when the document is
// printed, so callers must not escape it themselves.
void addText(pugi::xml_node parent, const char* name, const std::string& value) {
  parent.append_child(name).text().set(value.c_str());
}

void addInt(pugi::xml_node parent, const char* name, int value) {
  addText(parent, name, std::to_string(value));
}

// readFloat has to accept every form FloatToText gives, so the two must change together.
void addFloat(pugi::xml_node parent, const char* name, float value) {
  addText(parent, name, FloatToText(value));
}

// An empty list still writes its element, which reads back as an empty list. The list {3, 5}
// becomes one element holding <int>3</int> and <int>5</int>.
void addIntList(pugi::xml_node parent, const char* name, const std::vector<int>& list) {
  pugi::xml_node node = parent.append_child(name);
  for (int v : list) addInt(node, "int", v);
}

// Every value writes one anyType element, an empty one included, so the values behind it keep
// their positions in the list.
void addReserveValue(pugi::xml_node parent, const ReserveValue& value) {
  pugi::xml_node node = parent.append_child("anyType");
  switch (value.kind) {
    case ReserveValue::Kind::Empty:
      // The xsi and xsd prefixes used here are declared on the root by GameDataToXml; they mean
      // nothing in a document that lacks those declarations.
      node.append_attribute("xsi:nil").set_value("true");
      break;
    case ReserveValue::Kind::DateTime:
      node.append_attribute("xsi:type").set_value("xsd:dateTime");
      node.text().set(value.dateTime.ToString().c_str());
      break;
    case ReserveValue::Kind::Other:
      // The type "Foo" with namespace "urn:a" gives xmlns:q1="urn:a" and xsi:type="q1:Foo", which
      // readReserveValue splits into the same two parts. The prefix can be reused by each slot
      // because its declaration reaches no further than that slot.
      if (!value.typeNamespace.empty()) {
        // A type of another namespace: declared on the slot, as such serializers do.
        node.append_attribute("xmlns:q1").set_value(value.typeNamespace.c_str());
        node.append_attribute("xsi:type").set_value(("q1:" + value.type).c_str());
      } else if (!value.type.empty()) {
        node.append_attribute("xsi:type").set_value(value.type.c_str());
      }
      if (!value.content.empty()) {
        // The content is markup already, as rawContent printed it, so it is parsed into nodes.
        // Setting it as text would turn its "<" into "&lt;" and change the value with each save.
        pugi::xml_parse_result r = node.append_buffer(value.content.data(), value.content.size(),
                                                      pugi::parse_default | pugi::parse_ws_pcdata_single,
                                                      pugi::encoding_utf8);
        // The content was taken from a parsed document, so this only fails for a value built by hand;
        // it is then kept as text. Content that is only text (no element) parses to text nodes, which
        // the parser reports as "no document element": that is success here, not a reason to escape
        // the already escaped text once more.
        if (!r && r.status != pugi::status_no_document_element) {
          // A failed parse can leave part of the content as nodes; they are removed so that the
          // text does not come on top of them.
          node.remove_children();
          node.text().set(value.content.c_str());
        }
      }
      break;
  }
}

void addSceneObject(pugi::xml_node parent, const SceneObjectVO& vo) {
  pugi::xml_node node = parent.append_child("SceneObjectVO");
  // A name or path without a value writes no element and reads back without one, while an empty
  // string does write its element. This keeps the two cases apart.
  if (vo.name) addText(node, "name", xmlSafe(*vo.name));
  if (vo.path) addText(node, "path", xmlSafe(*vo.path));
  pugi::xml_node p = node.append_child("position");
  addFloat(p, "x", vo.position.x);
  addFloat(p, "y", vo.position.y);
  addFloat(p, "z", vo.position.z);
  pugi::xml_node r = node.append_child("rotation");
  addFloat(r, "x", vo.rotation.x);
  addFloat(r, "y", vo.rotation.y);
  addFloat(r, "z", vo.rotation.z);
  addFloat(r, "w", vo.rotation.w);
  pugi::xml_node s = node.append_child("scale");
  addFloat(s, "x", vo.scale.x);
  addFloat(s, "y", vo.scale.y);
  addFloat(s, "z", vo.scale.z);
  pugi::xml_node c = node.append_child("color");
  addFloat(c, "r", vo.color.r);
  addFloat(c, "g", vo.color.g);
  addFloat(c, "b", vo.color.b);
  addFloat(c, "a", vo.color.a);
}

// The printer delivers its output in pieces, so each call has to append. Serves both the whole
// document and rawContent.
struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// ---------------------------------------------------------------- reading

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returns a view into the caller's characters, not a copy, so it must not outlive them. Text of
// nothing but spaces gives an empty view.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isXmlSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isXmlSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A failure while reading: the element it happened in and why.
struct ReadError {
  // Not derived from std::exception: a handler for that type would miss it. GameDataFromXml
  // catches it, so a reader called from elsewhere needs a handler of its own.
  std::string message;
};

// The element's path; names come from the file, so each is cut short.
std::string where(pugi::xml_node node) {
  // Built from the element outwards, each parent put in front: an int in the bag list gives
  // "GameData/bagList/int". The climb ends at the document node, which is not an element.
  std::string path = engine::excerpt(node.name());
  for (pugi::xml_node p = node.parent(); p && p.type() == pugi::node_element; p = p.parent()) {
    path = engine::excerpt(p.name()) + "/" + path;
  }
  return path;
}

// Being noreturn lets the readers end with this call and no return value after it.
[[noreturn]] void fail(pugi::xml_node node, const std::string& why) {
  throw ReadError{"save file element " + where(node) + ": " + why};
}

// from_chars takes neither leading spaces nor a plus sign, so both are removed first: " +12 "
// reads as 12.
int readInt(pugi::xml_node node) {
  std::string_view s = trim(node.text().get());
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole text has to be used up and fit an int. An empty element, "12a" and "2147483648" all
  // fail, and one such value makes the whole file fail to read.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
    fail(node, engine::quoted(node.text().get()) + " is not an int");
  }
  return value;
}

// The sign is taken off first and put back at the end, so the number parser sees bare digits:
// "-1.5" is read as 1.5 and then negated.
float readFloat(pugi::xml_node node) {
  std::string_view s = trim(node.text().get());
  if (s == "INF" || s == "+INF") return std::numeric_limits<float>::infinity();
  if (s == "-INF") return -std::numeric_limits<float>::infinity();
  if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
  bool negative = false;
  std::string_view digits = s;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // from_chars would also accept words such as "inf" and "nan" in any case. Letting through only
  // number characters leaves the three exact spellings above as the way to write those values.
  bool plain = !digits.empty();
  for (char c : digits) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) plain = false;
  }
  // One sign is gone already. Without this check "--5" would pass as two minus signs and read as
  // 5.
  if (plain && (digits.front() == '+' || digits.front() == '-')) plain = false;
  if (plain) {
    float value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc() && end == digits.data() + digits.size()) return negative ? -value : value;
    // The end position is valid even for a number out of range, so trailing characters are still
    // refused: "1e39-" fails, while "1e39" goes on to be read as a double and narrows to infinity.
    if (ec == std::errc::result_out_of_range && end == digits.data() + digits.size()) {
      // Beyond the float range: a huge value reads as infinity, a tiny one as zero.
      double wide = 0;
      auto [wend, wec] = std::from_chars(digits.data(), digits.data() + digits.size(), wide);
      if (wend == digits.data() + digits.size()) {
        const float narrowed = wec == std::errc() ? static_cast<float>(wide)
                                                  : (std::abs(wide) > 1 ? std::numeric_limits<float>::infinity() : 0.0f);
        return negative ? -narrowed : narrowed;
      }
    }
  }
  fail(node, engine::quoted(node.text().get()) + " is not a float");
}

// Names are tried before numbers, with exact case. For DRUM_NUM "SECOND" and "2" give the same
// value, and "9" is kept as 9 although no name has it, so code that switches on the result must
// cope with unnamed values. An empty element fails.
template <class E>
E readEnum(pugi::xml_node node) {
  std::string_view s = trim(node.text().get());
  E value{};
  if (ParseEnum(s, value)) return value;
  // A value outside the enumeration is written as its number; take it back the same way.
  std::string_view n = s;
  if (!n.empty() && n.front() == '+') n.remove_prefix(1);
  int number = 0;
  auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), number);
  if (!n.empty() && ec == std::errc() && end == n.data() + n.size()) return static_cast<E>(number);
  fail(node, engine::quoted(node.text().get()) + " is not a known value");
}

// Namespace URI bound to `prefix` at `node` ("" when unbound).
std::string namespaceOf(pugi::xml_node node, std::string_view prefix) {
  // The search starts at the element itself and climbs, so the nearest declaration wins over one
  // further out. An empty prefix looks up the default namespace.
  const std::string attr = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
  for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
    if (pugi::xml_attribute a = n.attribute(attr.c_str())) return a.value();
  }
  return {};
}

// The attribute `local` of the XML Schema instance namespace, under whatever prefix the file uses.
pugi::xml_attribute xsiAttribute(pugi::xml_node node, std::string_view local) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    std::string_view name = a.name();
    const size_t colon = name.find(':');
    // An attribute without a prefix belongs to no namespace in XML, so a bare "nil" or "type" is
    // not taken for the schema one.
    if (colon == std::string_view::npos || name.substr(colon + 1) != local) continue;
    const std::string_view prefix = name.substr(0, colon);
    // A declaration such as xmlns:type="..." also ends in "type", but it names a prefix and
    // carries no value for the element.
    if (prefix == "xmlns") continue;
    if (namespaceOf(node, prefix) == kXsiNs) return a;
  }
  return {};
}

// Both spellings of a true XML boolean count. A missing attribute, "false" or any other text means
// the element has a value.
bool isNil(pugi::xml_node node) {
  pugi::xml_attribute nil = xsiAttribute(node, "nil");
  if (!nil) return false;
  const std::string_view v = trim(nil.value());
  return v == "true" || v == "1";
}

// Elements of other names are passed over, but an int element that does not parse throws and ends
// the whole read.
std::vector<int> readIntList(pugi::xml_node node) {
  std::vector<int> list;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && std::string_view(c.name()) == "int") list.push_back(readInt(c));
  }
  return list;
}

// Appends, so an element that occurs twice adds up: 1, 2 in the first and 3 in the second give 1,
// 2, 3.
void readIntListInto(pugi::xml_node node, std::vector<int>& list) {
  std::vector<int> more = readIntList(node);
  list.insert(list.end(), more.begin(), more.end());
}

// Prints the children without the element itself and without indentation, so no spaces creep into
// the value from one save to the next. Escapes stay as markup: "a &amp; b" is returned in that
// form, which addReserveValue parses again.
std::string rawContent(pugi::xml_node node) {
  StringWriter writer;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    c.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
  }
  return writer.out;
}

// A nil mark is looked at first and decides alone; type and content are then ignored. Anything
// else is kept as Other with its raw content, unless it is a date that can be read.
ReserveValue readReserveValue(pugi::xml_node node) {
  ReserveValue v;
  if (isNil(node)) return v;
  v.kind = ReserveValue::Kind::Other;
  if (pugi::xml_attribute type = xsiAttribute(node, "type")) {
    const std::string_view qname = trim(type.value());
    const size_t colon = qname.find(':');
    const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : qname.substr(0, colon);
    const std::string_view local = colon == std::string_view::npos ? qname : qname.substr(colon + 1);
    // A type without a prefix is looked up in the default namespace, and one with a prefix at the
    // nearest element declaring it.
    std::string uri = namespaceOf(node, prefix);
    // The two prefixes this writer declares are taken in their usual sense when the file itself
    // leaves them undeclared.
    if (uri.empty() && prefix == "xsd") uri = kXsdNs;
    if (uri.empty() && prefix == "xsi") uri = kXsiNs;
    // A name is one word, with a prefix before its colon if it has one (":name" is none).
    const bool typeName = !local.empty() && colon != 0 && local.find(':') == std::string_view::npos &&
                          std::none_of(local.begin(), local.end(), isXmlSpace);
    // The test is on the URI, so a file that binds "s" to XML Schema has "s:int" recognised and
    // stored as "xsd:int".
    const bool schemaType = typeName && uri == kXsdNs;
    // A schema type is written back under the prefix this writer declares. A type of another
    // namespace keeps that namespace: under its own prefix it could mean something else in the file
    // this writer makes (another file may bind "xsd" to a namespace of its own). A type under a
    // prefix nobody declared, and text that is no type name at all, stay as written.
    if (schemaType) {
      v.type = "xsd:" + std::string(local);
    } else if (!typeName || (uri.empty() && !prefix.empty())) {
      v.type = std::string(qname);
    } else {
      // With xmlns:a="urn:x" on the slot or above it, "a:Foo" is kept as "Foo" and "urn:x". The
      // original prefix is not needed again, as the writer declares its own.
      v.type = std::string(local);
      v.typeNamespace = uri;
    }
    if (schemaType && local == "dateTime") {
      // A date that does not parse is no error: it falls through, stays Other with type
      // "xsd:dateTime" and its raw text, and is written back that way.
      if (auto dt = SaveDateTime::Parse(node.text().get())) {
        v.kind = ReserveValue::Kind::DateTime;
        v.dateTime = *dt;
        // The writer gives a DateTime its type from the kind, so no type name is kept beside it.
        v.type.clear();
        return v;
      }
    }
  }
  v.content = rawContent(node);
  return v;
}

// Nil slots are added too, so each value stays at its index.
std::vector<ReserveValue> readReserveList(pugi::xml_node node) {
  std::vector<ReserveValue> list;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && std::string_view(c.name()) == "anyType") list.push_back(readReserveValue(c));
  }
  return list;
}

// A component the file lacks stays 0 and a repeated one takes the last value. Text nodes need no
// check of their own, as their name is empty and matches nothing.
engine::Vec3 readVec3(pugi::xml_node node) {
  engine::Vec3 v{0, 0, 0};
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    const std::string_view n = c.name();
    if (n == "x") v.x = readFloat(c);
    else if (n == "y") v.y = readFloat(c);
    else if (n == "z") v.z = readFloat(c);
  }
  return v;
}

engine::Quat readQuat(pugi::xml_node node) {
  // A missing w is 0 like the rest, so an empty rotation element gives all zeros and not the
  // identity rotation.
  engine::Quat q{0, 0, 0, 0};
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    const std::string_view n = c.name();
    if (n == "x") q.x = readFloat(c);
    else if (n == "y") q.y = readFloat(c);
    else if (n == "z") q.z = readFloat(c);
    else if (n == "w") q.w = readFloat(c);
  }
  return q;
}

engine::Color readColor(pugi::xml_node node) {
  // A missing alpha reads as 0, not as opaque.
  engine::Color col{0, 0, 0, 0};
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    const std::string_view n = c.name();
    if (n == "r") col.r = readFloat(c);
    else if (n == "g") col.g = readFloat(c);
    else if (n == "b") col.b = readFloat(c);
    else if (n == "a") col.a = readFloat(c);
  }
  return col;
}

// Nil gives no value, an empty element an empty string.
std::optional<std::string> readOptionalText(pugi::xml_node node) {
  if (isNil(node)) return std::nullopt;
  return std::string(node.text().get());
}

// A part whose element is absent keeps what SceneObjectVO starts with; the zeros of readVec3,
// readQuat and readColor apply only inside an element that is present.
SceneObjectVO readSceneObject(pugi::xml_node node) {
  SceneObjectVO vo;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    const std::string_view n = c.name();
    if (n == "name") vo.name = readOptionalText(c);
    else if (n == "path") vo.path = readOptionalText(c);
    else if (n == "position") vo.position = readVec3(c);
    else if (n == "rotation") vo.rotation = readQuat(c);
    else if (n == "scale") vo.scale = readVec3(c);
    else if (n == "color") vo.color = readColor(c);
  }
  return vo;
}

void readScenePanels(pugi::xml_node node, std::vector<std::vector<SceneObjectVO>>& panels) {
  for (pugi::xml_node list = node.first_child(); list; list = list.next_sibling()) {
    if (list.type() != pugi::node_element || std::string_view(list.name()) != "ArrayOfSceneObjectVO") continue;
    // The panel is added before its objects are read, so an empty array still takes its place and
    // later panels keep their index. The reference holds because panels does not grow again until
    // the next outer step.
    std::vector<SceneObjectVO>& objects = panels.emplace_back();
    for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling()) {
      if (c.type() == pugi::node_element && std::string_view(c.name()) == "SceneObjectVO") {
        objects.push_back(readSceneObject(c));
      }
    }
  }
}

// Element order does not matter. Numbers and enumerations take the last value when repeated, lists
// grow. The names are keys of the save format, odd spellings included, and must equal those in
// GameDataToXml; a name corrected on one side alone would silently lose that field.
void readField(pugi::xml_node c, GameData& d) {
  const std::string_view n = c.name();
  if (n == "beginningAnimation") readIntListInto(c, d.beginningAnimation);
  else if (n == "endingAnimation") {
    if (!isNil(c)) {
      // Created just once, so a second element adds to the list instead of emptying it. An element
      // with no ints still creates the list, which keeps an empty list distinct from none.
      if (!d.endingAnimation) d.endingAnimation.emplace();
      readIntListInto(c, *d.endingAnimation);
    }
  } else if (n == "sceneItemfirstFunction") readIntListInto(c, d.sceneItemfirstFunction);
  else if (n == "scenePanels") readScenePanels(c, d.scenePanels);
  else if (n == "scendIDs") readIntListInto(c, d.scendIDs);
  else if (n == "finishTask") readIntListInto(c, d.finishTask);
  else if (n == "finishTips") readIntListInto(c, d.finishTips);
  else if (n == "unlockTips") readIntListInto(c, d.unlockTips);
  else if (n == "unlockItemTips") readIntListInto(c, d.unlockItemTips);
  else if (n == "bagList") readIntListInto(c, d.bagList);
  else if (n == "freeTimes") d.freeTimes = readInt(c);
  else if (n == "freeTimesCD") d.freeTimesCD = readInt(c);
  else if (n == "chapterId") d.chapterId = readInt(c);
  else if (n == "sceneId") d.sceneId = readInt(c);
  else if (n == "season") d.season = readInt(c);
  else if (n == "seaons_list") readIntListInto(c, d.seaons_list);
  else if (n == "drum") d.drum = readEnum<DRUM_NUM>(c);
  else if (n == "baGuaGameType") d.baGuaGameType = readEnum<BaGuaType>(c);
  else if (n == "puzzleGameType") d.puzzleGameType = readEnum<PuzzleGameType>(c);
  else if (n == "BaGuaGameTwoId") d.BaGuaGameTwoId = readInt(c);
  else if (n == "GorogoaGameId") d.GorogoaGameId = readInt(c);
  else if (n == "TangramGameId") d.TangramGameId = readInt(c);
  else if (n == "currentChapterFinish") d.currentChapterFinish = readInt(c);
  else if (n == "reserveList1") {
    std::vector<ReserveValue> more = readReserveList(c);
    d.reserveList1.insert(d.reserveList1.end(), more.begin(), more.end());
  } else if (n == "reserveList2") {
    for (pugi::xml_node list = c.first_child(); list; list = list.next_sibling()) {
      if (list.type() == pugi::node_element && std::string_view(list.name()) == "ArrayOfAnyType") {
        // An empty inner array is added as an empty list, so the lists after it do not move up.
        d.reserveList2.push_back(readReserveList(list));
      }
    }
  }
  // Anything else is an element this version does not know: skipped.
}

}  // namespace

// ---------------------------------------------------------------- enumerations

namespace {
// Position is the enumeration's numeric value and the text is what saves contain. Reordering
// changes what stored names mean, and respelling one makes saves that hold the old name fail to
// read.
constexpr std::array<std::string_view, 6> kDrumNames = {"NONE", "FIRST", "SECOND", "THRICE", "END", "LIGHTFLASE"};
constexpr std::array<std::string_view, 3> kBaGuaNames = {"gameOne", "gameTwo", "gameComplete"};
constexpr std::array<std::string_view, 2> kPuzzleNames = {"gmaeOne", "gmaeTwo"};

template <class E, size_t N>
std::string nameOf(E v, const std::array<std::string_view, N>& names) {
  // The sign is tested before the conversion to size_t, where -1 would become a huge index. For
  // the drum names 3 gives "THRICE", while -1 and 6 give "-1" and "6", which readEnum takes back
  // as numbers.
  const auto i = static_cast<int32_t>(v);
  if (i >= 0 && static_cast<size_t>(i) < N) return std::string(names[static_cast<size_t>(i)]);
  return std::to_string(i);
}

// Matches the exact spelling and leaves out untouched when nothing matches, so callers must check
// the result before using it.
template <class E, size_t N>
bool parseName(std::string_view name, E& out, const std::array<std::string_view, N>& names) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == name) {
      out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}
}  // namespace

// These overloads tie each enumeration to its name table; readEnum depends on them to find the
// right table for its type. A new saved enumeration needs both an EnumName and a ParseEnum.
std::string EnumName(DRUM_NUM v) { return nameOf(v, kDrumNames); }
std::string EnumName(BaGuaType v) { return nameOf(v, kBaGuaNames); }
std::string EnumName(PuzzleGameType v) { return nameOf(v, kPuzzleNames); }
bool ParseEnum(std::string_view name, DRUM_NUM& out) { return parseName(name, out, kDrumNames); }
bool ParseEnum(std::string_view name, BaGuaType& out) { return parseName(name, out, kBaGuaNames); }
bool ParseEnum(std::string_view name, PuzzleGameType& out) { return parseName(name, out, kPuzzleNames); }

// ---------------------------------------------------------------- entry points

std::string GameDataToXml(const GameData& d) {
  pugi::xml_document doc;
  // pugixml adds a declaration by itself only when the document has none, so this one is what the
  // file starts with.
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version").set_value("1.0");
  decl.append_attribute("encoding").set_value("utf-8");
  pugi::xml_node root = doc.append_child("GameData");
  // Needed before the file is read again: without the xsi declaration xsiAttribute would find no
  // nil or type, and empty reserve slots would come back as Other.
  root.append_attribute("xmlns:xsi").set_value(kXsiNs);
  root.append_attribute("xmlns:xsd").set_value(kXsdNs);

  addIntList(root, "beginningAnimation", d.beginningAnimation);
  // Left out altogether when there is no list, whereas an empty list writes an empty element.
  if (d.endingAnimation) addIntList(root, "endingAnimation", *d.endingAnimation);
  addIntList(root, "sceneItemfirstFunction", d.sceneItemfirstFunction);
  pugi::xml_node panels = root.append_child("scenePanels");
  for (const auto& list : d.scenePanels) {
    // Written for an empty panel as well, so that panel numbers survive the round trip.
    pugi::xml_node array = panels.append_child("ArrayOfSceneObjectVO");
    for (const auto& vo : list) addSceneObject(array, vo);
  }
  addIntList(root, "scendIDs", d.scendIDs);
  addIntList(root, "finishTask", d.finishTask);
  addIntList(root, "finishTips", d.finishTips);
  addIntList(root, "unlockTips", d.unlockTips);
  addIntList(root, "unlockItemTips", d.unlockItemTips);
  addIntList(root, "bagList", d.bagList);
  addInt(root, "freeTimes", d.freeTimes);
  addInt(root, "freeTimesCD", d.freeTimesCD);
  addInt(root, "chapterId", d.chapterId);
  addInt(root, "sceneId", d.sceneId);
  addInt(root, "season", d.season);
  addIntList(root, "seaons_list", d.seaons_list);
  // Stored by name where the value has one, otherwise as a number.
  addText(root, "drum", EnumName(d.drum));
  addText(root, "baGuaGameType", EnumName(d.baGuaGameType));
  addText(root, "puzzleGameType", EnumName(d.puzzleGameType));
  addInt(root, "BaGuaGameTwoId", d.BaGuaGameTwoId);
  addInt(root, "GorogoaGameId", d.GorogoaGameId);
  addInt(root, "TangramGameId", d.TangramGameId);
  addInt(root, "currentChapterFinish", d.currentChapterFinish);
  pugi::xml_node reserve1 = root.append_child("reserveList1");
  for (const auto& v : d.reserveList1) addReserveValue(reserve1, v);
  pugi::xml_node reserve2 = root.append_child("reserveList2");
  for (const auto& list : d.reserveList2) {
    pugi::xml_node array = reserve2.append_child("ArrayOfAnyType");
    for (const auto& v : list) addReserveValue(array, v);
  }

  StringWriter writer;
  doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
  // out is a member of writer, not a local variable, so a plain return would copy the whole text.
  return std::move(writer.out);
}

// Returns either a complete GameData or an Error, never a half-read record. The bytes are needed
// only during the call.
engine::Result<GameData> GameDataFromXml(std::string_view bytes) {
  pugi::xml_document doc;
  // Whitespace that is the sole content of an element is kept, so an object named " " does not
  // come back with an empty name. The encoding is detected from the bytes, and pugixml hands out
  // text as UTF-8 here.
  const pugi::xml_parse_result parsed =
      doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                      pugi::encoding_auto);
  if (!parsed) {
    return engine::Error{std::string("save file is not well-formed XML: ") + parsed.description() + " at byte " +
                         std::to_string(parsed.offset)};
  }
  const pugi::xml_node root = doc.document_element();
  if (std::string_view(root.name()) != "GameData") {
    return engine::Error{"save file has no GameData root element (found " + engine::quoted(root.name()) + ")"};
  }
  // Filled locally and returned only after the last element, so a failure halfway drops what was
  // read. Fields without an element keep the initial values of GameData.
  GameData data;
  try {
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
      if (c.type() == pugi::node_element) readField(c, data);
    }
  } catch (const ReadError& e) {
    // The first bad value ends the read, so the message names that element alone. Other
    // exceptions, such as running out of memory, pass through to the caller.
    return engine::Error{e.message};
  }
  return data;
}
