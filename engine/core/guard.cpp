/*
 * Turns a caught exception into one logged error, without letting a failure in the reporting
 * itself escape.
 */
#include "engine/core/guard.h"

#include <string>

#include "engine/core/object.h"
#include "engine/platform/log.h"

namespace engine {

// The exception is rethrown to learn its type and text, so error must not be null.
void logFailure(std::string_view what, std::string_view context, const std::exception_ptr& error) noexcept {
  try {
    std::string message(what);
    message += " failed: ";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      message += e.what();
    } catch (...) {
      message += "unknown exception";
    }
    log::error(message, context);
  } catch (...) {
    // Out of memory while reporting: nothing sensible left to do.
  }
}

// If building the path throws, or object is null, the failure is still logged, with an empty
// context.
void logFailure(std::string_view what, const GameObject* object, const std::exception_ptr& error) noexcept {
  std::string context;
  try {
    if (object) context = object->path();
  } catch (...) {
  }
  logFailure(what, std::string_view(context), error);
}

}  // namespace engine
