#pragma once
// The exception boundary between the engine and game code. Every call the engine makes into the
// game (hooks, routine steps, delayed calls, message and input delivery) goes through here: an
// exception is logged as an error with the object's path and the frame goes on.
// Game code calling game code does not use this; there the caller sees the exception.
#include <exception>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

// Logs "<what> failed: <message>" at error level with `context` (an object path) as the context.
void logFailure(std::string_view what, std::string_view context, const std::exception_ptr& error) noexcept;
void logFailure(std::string_view what, const GameObject* object, const std::exception_ptr& error) noexcept;

// Runs `f()`; returns false (after logging) when it threw.
template <class F>
bool guardedCall(std::string_view what, const GameObject* object, F&& f) noexcept {
  try {
    f();
    return true;
  } catch (...) {
    logFailure(what, object, std::current_exception());
    return false;
  }
}

}  // namespace engine
