#pragma once
// The process-wide game state a test fixture starts from: no bus listeners, no layer hooks, no open
// panels, the default build settings, full logging, and a save and settings never written.
namespace test {

void resetGameState();

}  // namespace test
