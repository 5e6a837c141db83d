#pragma once
// Errors in the content (tables and their cells). They end the operation that met them; the engine's
// callback boundary logs them and the game goes on.
//
//   try { table.GetData(7); } catch (const ContentError& e) { ... }   // rarely needed: let it rise
#include <stdexcept>
#include <string>

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A list cell or number text that is not a number ("1,,2", "x").
class FormatError : public ContentError {
 public:
  using ContentError::ContentError;
};

// A number text outside the range of its type ("2147483648" for an int).
class OverflowError : public FormatError {
 public:
  using FormatError::FormatError;
};

// No row has the asked id: "<Table>未正确配置index<id>".
class MissingRowError : public ContentError {
 public:
  using ContentError::ContentError;
};

// A table text that is missing or does not fit the row type.
class TableReadError : public ContentError {
 public:
  using ContentError::ContentError;
};
