/*
 * Checks the types that carry either a success or an error message back to the caller. Two small
 * helpers produce good and failed results, and the tests follow a message as it moves from Result
 * to Status and back. Reading the value out of a failure throws, with that message in the
 * exception.
 */
#include "engine/platform/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using engine::Error;
using engine::Result;
using engine::Status;

// The whole text must be digits. The check comes before std::stoi, which would read "4x" as 4 and
// throw on an empty text.
Result<int> parsePositive(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return Error{"not a number: " + text};
  return std::stoi(text);
}

Status saveTwice(bool failSecond) {
  if (auto first = parsePositive("12"); !first) return first.status();
  if (failSecond) return Status::failure("disk full");
  return {};
}

TEST(Result, HoldsAValueOrAnError) {
  auto good = parsePositive("42");
  ASSERT_TRUE(good.ok());
  EXPECT_TRUE(static_cast<bool>(good));
  EXPECT_EQ(*good, 42);
  EXPECT_EQ(good.error(), "");
  EXPECT_TRUE(good.status().ok());

  auto bad = parsePositive("4x");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "not a number: 4x");
  EXPECT_EQ(bad.valueOr(-1), -1);
  EXPECT_EQ(bad.status().error(), "not a number: 4x");
  EXPECT_EQ(bad.asError().message, "not a number: 4x");
}

TEST(Result, ReadingTheValueOfAFailureThrowsWithItsMessage) {
  auto bad = parsePositive("");
  try {
    (void)bad.value();
    FAIL() << "no exception";
  } catch (const engine::BadResultAccess& e) {
    EXPECT_NE(std::string(e.what()).find("not a number"), std::string::npos) << e.what();
  }
  EXPECT_THROW((void)*bad, engine::BadResultAccess);
}

TEST(Result, AFailureAlwaysHasAMessage) {
  // error() is empty on success, so a failure made without a message gets a fixed one and cannot
  // be taken for a success by its text.
  Status s = Error{""};
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "unknown error");
  Result<int> r = Error{};
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "unknown error");
}

TEST(Result, ConvertsFromWhatTheValueTypeAcceptsAndHoldsMoveOnlyValues) {
  Result<std::string> text = "literal";
  EXPECT_EQ(*text, "literal");
  Result<double> number = 3;
  EXPECT_DOUBLE_EQ(*number, 3.0);

  Result<std::unique_ptr<int>> owned = std::make_unique<int>(7);
  ASSERT_TRUE(owned.ok());
  // The move selects the form of value() that gives the object away; a unique_ptr cannot be copied
  // out.
  std::unique_ptr<int> taken = std::move(owned).value();
  EXPECT_EQ(*taken, 7);

  Result<std::string> fallback = Error{"gone"};
  EXPECT_EQ(std::move(fallback).valueOr("default"), "default");
}

TEST(Status, DefaultIsSuccessAndFailuresPassThrough) {
  EXPECT_TRUE(Status{}.ok());
  EXPECT_TRUE(Status::success().ok());
  EXPECT_TRUE(saveTwice(false).ok());
  Status s = saveTwice(true);
  EXPECT_FALSE(s.ok());
  EXPECT_FALSE(static_cast<bool>(s));
  EXPECT_EQ(s.error(), "disk full");
  // A failed status handed on as the error of a Result.
  Result<int> r = s.asError();
  EXPECT_EQ(r.error(), "disk full");
}

}  // namespace
