/*
 * Checks the text parsers for table cells and the helpers that work on the object tree. The number
 * parsers are strict: one bad element fails the whole cell, and empty text means a null list
 * rather than an empty one. The tree tests each build a small world, and where removal is deferred
 * they tick it to end the frame.
 */
#include <gtest/gtest.h>

#include "core/Extension.h"
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace {

// Spaces around a number and a leading sign are accepted; empty elements, a space after the sign
// and values outside 32 bits are errors.
TEST(ParseString2ListInt, Cases) {
  struct Case {
    const char* text;
    const char* separators;
    IntList expected;
    // When set, `expected` is not looked at; the case must throw instead.
    bool error;
  };
  const Case cases[] = {
      {"", ",", std::nullopt, false},
      {"5", ",", std::vector<int>{5}, false},
      {"1,2,3", ",", std::vector<int>{1, 2, 3}, false},
      {" -4 , 7", ",", std::vector<int>{-4, 7}, false},
      {"+8", ",", std::vector<int>{8}, false},
      {"0", ",", std::vector<int>{0}, false},
      {"-2147483648,2147483647", ",", std::vector<int>{INT32_MIN, INT32_MAX}, false},
      {"1,,2", ",", std::nullopt, true},
      {"1,", ",", std::nullopt, true},
      {",1", ",", std::nullopt, true},
      {" ", ",", std::nullopt, true},
      {"3;4", ";", std::nullopt, true},  // the separator argument does not replace the comma
      {"3;4", ",", std::nullopt, true},
      {"2147483648", ",", std::nullopt, true},
      {"-2147483649", ",", std::nullopt, true},
      {"99999999999999999999", ",", std::nullopt, true},
      {"1.5", ",", std::nullopt, true},
      {"a", ",", std::nullopt, true},
      {"- 4", ",", std::nullopt, true},
      {"--4", ",", std::nullopt, true},
  };
  for (const Case& c : cases) {
    // Names the failing text in the output, since all cases share the same checks.
    SCOPED_TRACE(c.text);
    if (c.error) {
      EXPECT_THROW(Extension::ParseString2ListInt(c.text, c.separators), FormatError);
    } else {
      EXPECT_EQ(Extension::ParseString2ListInt(c.text, c.separators), c.expected);
    }
  }
  // The same text is in the table as a FormatError, so overflow is a kind of format error: callers
  // may catch either type.
  EXPECT_THROW(Extension::ParseString2ListInt("2147483648"), OverflowError);
}

// The target is replaced, not appended to: {9} becomes {1, 2}. It is written only once the whole
// text has parsed, so "1,x" does not leave a 1 behind.
TEST(ParseString2ListInt, ByReferenceForm) {
  IntList list = std::vector<int>{9};
  Extension::ParseString2ListInt("1,2", list, ",");
  EXPECT_EQ(list, (IntList{std::vector<int>{1, 2}}));
  EXPECT_THROW(Extension::ParseString2ListInt("1,x", list, ","), FormatError);
  EXPECT_EQ(list, (IntList{std::vector<int>{1, 2}}));  // a bad cell leaves it as it was
  // Empty text is no error and does overwrite: the earlier list becomes null.
  Extension::ParseString2ListInt("", list, ",");
  EXPECT_FALSE(list.has_value());
}

TEST(ParseString2ListFloat, Cases) {
  EXPECT_FALSE(Extension::ParseString2ListFloat("").has_value());
  // Exponents, a leading plus and spaces around elements are accepted: "2e1" gives 20.
  EXPECT_EQ(*Extension::ParseString2ListFloat("0.5, -1,2e1,+3"), (std::vector<float>{0.5f, -1.0f, 20.0f, 3.0f}));
  EXPECT_THROW(Extension::ParseString2ListFloat("1,,2"), FormatError);
  EXPECT_THROW(Extension::ParseString2ListFloat("1.2.3"), FormatError);
  EXPECT_THROW(Extension::ParseString2ListFloat("+-1"), FormatError);
}

// Unlike the number parsers it keeps empty elements, so the result has one more entry than there
// are commas: "a,,b," has three commas and gives four strings. Even empty text gives one empty
// string.
TEST(ParseString2List, SplitsEveryComma) {
  EXPECT_EQ(Extension::ParseString2List(""), (std::vector<std::string>{""}));
  EXPECT_EQ(Extension::ParseString2List("a,b"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Extension::ParseString2List("a,,b,"), (std::vector<std::string>{"a", "", "b", ""}));
}

// The path includes both ends, so an object measured from itself gives its own name alone. Objects
// above the given root are left out, here "Canvas".
TEST(ExtensionTree, TransformPathStartsAtTheRoot) {
  engine::World world;
  engine::GameObject* canvas = world.createObject("Canvas");
  engine::GameObject* panel = canvas->createChild("Panel");
  engine::GameObject* a = panel->createChild("A");
  engine::GameObject* b = a->createChild("B");
  EXPECT_EQ(Extension::GetTransformPath(b, panel), "Panel/A/B");
  EXPECT_EQ(Extension::GetTransformPath(panel, panel), "Panel");
  // A root that is not an ancestor: the walk ends at the top instead of running off the tree.
  engine::GameObject* elsewhere = world.createObject("Elsewhere");
  EXPECT_EQ(Extension::GetTransformPath(b, elsewhere), "Canvas/Panel/A/B");
}

TEST(ExtensionTree, RemoveAllChildrenRemovesEveryChildAtTheEndOfTheFrame) {
  engine::World world;
  engine::GameObject* parent = world.createObject("P");
  // Handles are kept rather than pointers, because they can still be tested after the children are
  // gone.
  std::vector<engine::Handle<engine::GameObject>> kids;
  for (int i = 0; i < 4; ++i) kids.push_back(parent->createChild("c" + std::to_string(i))->handle());
  // Gives one child a subtree, so removal is also tried on a child that is not a leaf.
  kids[1]->createChild("grandchild");
  Extension::RemoveAllChildren(parent);
  for (auto& k : kids) EXPECT_TRUE(k);  // still there until the end of the frame
  world.tick();
  for (auto& k : kids) EXPECT_FALSE(k);
  EXPECT_EQ(parent->childCount(), 0u);
}

// The second call must return the first call's component; the count shows that no duplicate was
// added beside it.
TEST(ExtensionTree, GetOrAddComponentAddsOnce) {
  struct Thing : engine::Component {};
  engine::World world;
  engine::GameObject* o = world.createObject("o");
  Thing* t = Extension::GetOrAddComponent<Thing>(o);
  EXPECT_EQ(Extension::GetOrAddComponent<Thing>(o), t);
  EXPECT_EQ(o->getComponents<Thing>().size(), 1u);
}

}  // namespace
