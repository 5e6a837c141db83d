#pragma once
// The core layer's part of the program's registry: the driver's "dump save" prints the current save
// as the XML the save file would hold; "dump save FIELD" only that field's element
// ("<GorogoaGameId>3</GorogoaGameId>"), a name the save does not hold being an error. It waits until
// every save requested before it has been written, so a run killed after the dump relaunches from
// the progress it showed.
#include <string>
#include <string_view>

namespace engine {
class Registry;
}

void registerSaveDump(engine::Registry& registry);
// What the dump prints: the whole save for an empty `field`.
std::string SaveDumpText(std::string_view field);
