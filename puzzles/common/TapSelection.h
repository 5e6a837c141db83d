#pragma once
// The selection of a puzzle whose pieces move by two taps (a piece, then the place it goes) and what
// a tap did, for the rules of such puzzles. `Kind` names what can be selected; its value-initialised
// first value means nothing is.

template <class Kind>
struct TapSelection {
  Kind kind{};
  int index = -1;
  friend bool operator==(TapSelection, TapSelection) = default;
};

// What a tap did: nothing, a new selection (the old one let go), or a piece placed (the selection
// cleared).
enum class TapOutcome { Ignored, Selected, Placed };
