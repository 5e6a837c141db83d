/*
 * Turns the pointer and key input queued since the last tick into one frame's snapshot, dropping
 * downs and ups that don't change the held state.
 */
#include "engine/core/input.h"

namespace engine {

void Input::preFrame() {
  wentDown_ = wentUp_ = false;
  frameEvents_.clear();
  frameEvents_.swap(queued_);  // both buffers keep their capacity, so a quiet frame allocates nothing
  frameKeys_ = queuedKeys_;
  queuedKeys_ = 0;
  size_t out = 0;
  for (const PointerEvent& e : frameEvents_) {
    switch (e.type) {
      case PointerEvent::Type::Down:
        if (held_) continue;
        held_ = wentDown_ = true;
        break;
      case PointerEvent::Type::Up:
        if (!held_) continue;
        held_ = false;
        wentUp_ = true;
        break;
      case PointerEvent::Type::Move: break;
    }
    position_ = e.position;
    // Compacts in place; `out` never passes the read position, so no unread event is overwritten.
    frameEvents_[out++] = e;
  }
  frameEvents_.resize(out);
}

}  // namespace engine
