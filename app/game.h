#pragma once
// Runs the game from a command line. main() only calls runGame(argc, argv).
#include <istream>
#include <ostream>

#include "app/options.h"
#include "engine/core/registry.h"

namespace app {

int runGame(int argc, const char* const* argv);

// The whole run with given options and streams: the transcript goes to `out`, script errors to
// `err` (the log goes to the log sink, stderr by default). `scriptInput` is read for "--script -".
// Exit codes: 0 done, 1 the script failed, 2 bad settings.
int runGame(const Options& options, const engine::Registry& registry, std::ostream& out, std::ostream& err,
            std::istream& scriptInput);

}  // namespace app
