#pragma once
// A developer's probe placed in a scene by hand: when it starts it logs the archives "prefabs/ui"
// depends on (from the package's manifest archive "Android"). Two more probes can be called from a
// debugger or a test: a listing of the loose template files of the project folder and a test
// download of one content archive from the archive file server (`fileServerHost`, e.g.
// "https://files.example.com"). It touches no game state.
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/reflect.h"

class DevTest : public engine::Component {
 public:
  std::string fileServerHost;
  static constexpr const char* kTestArchivePath = "/oxv_kwendo/100/HOT_RES/Android/cp2";

  // Logs every "*.prefab" below the package's "Assets/AssetPackages/Prefabs/": its path with "\"
  // turned into "/", then its name without the ending. A missing folder logs nothing.
  void InitLocalPrefabPath();
  engine::Routine Download();

  void reflect(engine::Reflector& r) { r.field("fileServerHost", fileServerHost); }

 protected:
  void start() override;
};
