/*
 * Renders the in-memory save as XML, whole or cut down to one element. The registered command
 * flushes pending saves first if a manager exists; SaveDumpText alone does not.
 */
#include "core/SaveDump.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include <pugixml.hpp>

#include "core/GameDataManager.h"
#include "core/GameDataXml.h"
#include "core/SaveManager.h"
#include "engine/core/registry.h"

std::string SaveDumpText(std::string_view field) {
  const std::string xml = GameDataToXml(SaveManager::currentData);
  if (field.empty()) return xml;
  pugi::xml_document doc;
  doc.load_string(xml.c_str());
  // Only direct children of the root match. The copy supplies the terminating null that child()
  // needs and a string_view may lack.
  const pugi::xml_node node = doc.document_element().child(std::string(field).c_str());
  if (!node) throw std::runtime_error("the save has no field '" + std::string(field) + "'");
  std::ostringstream out;
  node.print(out, "  ");
  return out.str();
}

void registerSaveDump(engine::Registry& registry) {
  registry.addDump("save", [](engine::World&, std::string_view field) {
    // What the dump shows is on disk too: a run killed right after it relaunches from it.
    if (GameDataManager* manager = GameDataManager::Existing()) manager->FlushPendingSaves();
    return SaveDumpText(field);
  });
}
