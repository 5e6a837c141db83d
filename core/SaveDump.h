#pragma once
// The core layer's part of the program's registry: the driver's "dump save" prints the current save
// as the XML the save file would hold, once every save requested before it has been written, so a
// run killed after the dump relaunches from the progress it showed.
namespace engine {
class Registry;
}

void registerSaveDump(engine::Registry& registry);
