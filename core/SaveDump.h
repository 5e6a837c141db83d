#pragma once
// The core layer's part of the program's registry: the driver's "dump save" prints the current save
// as the XML the save file would hold.
namespace engine {
class Registry;
}

void registerSaveDump(engine::Registry& registry);
