#pragma once
// Outcome values for I/O and other work that can fail for reasons outside the program (a missing
// file, a full disk, a malformed document). They are returned, never thrown, so a failure can't
// unwind through a frame.
//
//   engine::Status save() { if (bad) return engine::Error{"disk full"}; return {}; }
//   engine::Result<std::string> read() { return std::string("text"); }   // or Error{...}
//   if (auto r = read(); r) use(*r); else log::warning(r.error());
#include <concepts>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

// A failure with a message meant for a log line. An empty message is replaced by "unknown error",
// so a failure always reads as one.
struct Error {
  std::string message;
};

// Reading the value of a failed Result is a programming error; it throws this (with the failure's
// message) rather than reading garbage, and the engine's callback boundary logs it.
class BadResultAccess : public std::logic_error {
 public:
  explicit BadResultAccess(const std::string& message)
      : std::logic_error("value of a failed result: " + message) {}
};

namespace detail {
inline std::string nonEmpty(std::string message) {
  return message.empty() ? std::string("unknown error") : std::move(message);
}
}  // namespace detail

// Success, or an error message. Default-constructed = success.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : failed_(true), message_(detail::nonEmpty(std::move(error.message))) {}

  static Status success() { return {}; }
  static Status failure(std::string message) { return Error{std::move(message)}; }

  bool ok() const noexcept { return !failed_; }
  explicit operator bool() const noexcept { return !failed_; }
  // Empty when ok.
  const std::string& error() const noexcept { return message_; }
  // The failure as an Error, to hand on from a function returning Result<T>. Empty message when ok.
  Error asError() const { return Error{message_}; }

 private:
  bool failed_ = false;
  std::string message_;
};

// A value of T, or an error message.
template <class T>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<std::remove_cv_t<T>, Error>, "Result<Error> is ambiguous");
  static_assert(!std::is_reference_v<T>, "Result holds values");

 public:
  Result(const T& value) : state_(std::in_place_index<0>, value) {}
  Result(T&& value) : state_(std::in_place_index<0>, std::move(value)) {}
  // Anything T can be made from ("text" for a Result<std::string>).
  template <class U>
    requires(std::constructible_from<T, U &&> && !std::same_as<std::remove_cvref_t<U>, T> &&
             !std::same_as<std::remove_cvref_t<U>, Error> &&
             !std::same_as<std::remove_cvref_t<U>, Result> && std::convertible_to<U &&, T>)
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, Error{detail::nonEmpty(std::move(error.message))}) {}

  static Result failure(std::string message) { return Error{std::move(message)}; }

  bool ok() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  T& value() & { check(); return std::get<0>(state_); }
  const T& value() const& { check(); return std::get<0>(state_); }
  T&& value() && { check(); return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  template <class U>
  T valueOr(U&& fallback) const& {
    return ok() ? std::get<0>(state_) : static_cast<T>(std::forward<U>(fallback));
  }
  template <class U>
  T valueOr(U&& fallback) && {
    return ok() ? std::get<0>(std::move(state_)) : static_cast<T>(std::forward<U>(fallback));
  }

  // Empty when ok.
  const std::string& error() const noexcept {
    static const std::string none;
    return ok() ? none : std::get<1>(state_).message;
  }
  Error asError() const { return Error{error()}; }
  // Drops the value: ok, or the same error.
  Status status() const { return ok() ? Status{} : Status{std::get<1>(state_)}; }

 private:
  void check() const {
    if (!ok()) throw BadResultAccess(std::get<1>(state_).message);
  }
  std::variant<T, Error> state_;
};

}  // namespace engine
