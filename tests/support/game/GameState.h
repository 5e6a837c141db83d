#pragma once
// The process-wide game state a test fixture starts from: no bus listeners, no layer hooks, no open
// panels, the default build settings, full logging, and a save and settings never written.
namespace test {

void resetGameState();

// The publisher SDK as before its first use: no SDK manager (the next one is made for the host
// activity set now), default timeouts, not on Android, no analytics, web or mini-program state, no
// advert playing.
void resetPublisherSdk();

}  // namespace test
