// The JSON reader of data files: syntax and UTF-8 faults with their line and column, values
// read with the place and what was expected, unknown keys refused, hostile nesting refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/json_reader.h"

namespace tramvolta::platform {
namespace {

// The problems of reading `key` of the file's top object with `read`.
template <class Read>
std::string ReadKey(std::string_view json, std::string_view key, Read read) {
  JsonProblems problems("f.json");
  JsonDocument document;
  if (document.Parse(json, problems)) {
    // Unknown keys are reported when a JsonObject ends, so top must be gone before the text is
    // taken; this block sees to that.
    JsonObject top = document.Root(problems).Object();
    read(top.Get(key));
  }
  return problems.Text();
}

struct ValueCase {
  const char* json;
  const char* kind;      // int, int0-9, float, float0-1, bool, string, name, three
  const char* expected;  // the message, empty when the value is good
};

class JsonValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(JsonValueTest, ReadsOrSaysWhatWasExpected) {
  const ValueCase& c = GetParam();
  const std::string kind = c.kind;
  // A new kind needs a branch here: without one nothing is read and the text stays empty.
  std::string text = ReadKey(c.json, "v", [&](const JsonValue& v) {
    if (kind == "int") v.Int();
    if (kind == "int0-9") v.Int(0, 9);
    if (kind == "float") v.Float();
    if (kind == "float0-1") v.Float(0, 1);
    if (kind == "bool") v.Bool();
    if (kind == "string") v.String();
    if (kind == "name") v.NonEmptyString();
    if (kind == "three") v.Elements(3);
  });
  EXPECT_EQ(text, std::string(c.expected)) << c.json;
}

// The value counts, not its spelling: 3.0 passes as whole. 3000000000 is whole too but lies beyond
// a 32-bit int's 2147483647, and 1e39 beyond the largest float, about 3.4e38. An absent key is
// "nothing", which differs from null.
const ValueCase kValues[] = {
    {R"({"v": 3})", "int", ""},
    {R"({"v": 3.0})", "int", ""},
    {R"({"v": 3.5})", "int", "f.json: v: expected a whole number, found 3.5\n"},
    {R"({"v": 3000000000})", "int", "f.json: v: expected a whole number, found 3000000000\n"},
    {R"({"v": -3000000000})", "int", "f.json: v: expected a whole number, found -3000000000\n"},
    {R"({"v": 10})", "int0-9", "f.json: v: expected a whole number from 0 to 9, found 10\n"},
    {R"({"v": 1e39})", "float",
     "f.json: v: expected a number within the range of a float, found 1e+39\n"},
    {R"({"v": 1.5})", "float0-1", "f.json: v: expected a number from 0 to 1, found 1.5\n"},
    {R"({"v": "1"})", "float", "f.json: v: expected a number, found the string \"1\"\n"},
    {R"({})", "bool", "f.json: v: expected true or false, found nothing\n"},
    {R"({"v": null})", "string", "f.json: v: expected a string, found null\n"},
    {R"({"v": ""})", "name", "f.json: v: expected a non-empty string, found the string \"\"\n"},
    {R"({"v": [1, 2]})", "three",
     "f.json: v: expected an array of 3 values, found an array of 2 values\n"},
    {R"({"v": {}})", "three", "f.json: v: expected an array of 3 values, found an object\n"},
};

INSTANTIATE_TEST_SUITE_P(Values, JsonValueTest, ::testing::ValuesIn(kValues));

TEST(JsonReaderTest, SyntaxAndEncodingFaultsHaveTheirLineAndColumn) {
  struct Case {
    std::string_view text;
    const char* expected;
  } cases[] = {
      {"{\n  \"a\": 1,\n}", "f.json: line 3, column 1: expected valid JSON\n"},
      {"{\"a\": \"\xff\"}",
       "f.json: line 1, column 8: expected UTF-8 text, found a malformed byte\n"},
      {"{\"a\": \"\xed\xa0\x80\"}",
       "f.json: line 1, column 8: expected UTF-8 text, found a malformed byte\n"},
      {"", "f.json: line 1, column 1: expected valid JSON\n"},
  };
  for (const Case& c : cases) {
    JsonProblems problems("f.json");
    JsonDocument document;
    EXPECT_FALSE(document.Parse(c.text, problems));
    EXPECT_EQ(problems.Text(), c.expected);
    // Root can still be asked after a failed parse, and gives a value that is not present.
    EXPECT_FALSE(document.Root(problems).Present());
  }
}

TEST(JsonReaderTest, RefusesKeysNobodyAskedForButComments) {
  JsonProblems problems("f.json");
  JsonDocument document;
  ASSERT_TRUE(document.Parse(R"({"a": {"x": 1, "y": 2, "comment": "note"}, "b": 0})", problems));
  {
    // Both objects must end before the text is checked, as that is when leftover keys are
    // reported. Get makes x known, Allow does the same for b without reading it, and comment
    // passes unasked; y remains.
    JsonObject top = document.Root(problems).Object();
    JsonObject a = top.Get("a").Object();
    a.Get("x").Int();
    top.Allow("b");
  }
  EXPECT_EQ(problems.Text(),
            "f.json: a/y: expected one of the keys x, found the unknown key \"y\"\n");
}

TEST(JsonReaderTest, RefusesAKeyGivenTwiceInOneObject) {
  JsonProblems problems("f.json");
  JsonDocument document;
  // Keys are compared within one object: the x under d is no repeat of the x in a[2], where
  // indices count from 0. Both repeats are reported, so the check goes on past the first.
  EXPECT_FALSE(document.Parse(
      R"({"a": [1, {"b": 1}, {"x": 1, "c": [0, 0], "x": 2}], "d": {"x": 1}, "d": 0})", problems));
  EXPECT_EQ(problems.Text(),
            "f.json: a[2]/x: expected each key once in an object, found this one again\n"
            "f.json: d: expected each key once in an object, found this one again\n");
}

TEST(JsonReaderTest, RefusesNestingDeeperThanAnyDataFile) {
  JsonProblems problems("f.json");
  JsonDocument document;
  // The brackets balance, so depth is the sole reason for the refusal.
  EXPECT_FALSE(document.Parse(std::string(100000, '[') + std::string(100000, ']'), problems));
  EXPECT_EQ(problems.Text(), "f.json: expected at most 64 levels of nesting\n");
}

TEST(JsonReaderTest, KeepsAtMostFiftyProblemsAndCountsTheRest) {
  JsonProblems problems("f.json");
  for (int i = 0; i < 60; ++i)
    problems.Expected("x", "y");
  EXPECT_EQ(problems.Count(), 60u);
  // Fifty messages are kept and one closing line added, 51 in all; it counts 60 - 50 = 10 more,
  // while Count still gives the full 60.
  ASSERT_EQ(problems.Messages().size(), 51u);
  EXPECT_EQ(problems.Messages().back(), "f.json: 10 more problems");
}

}  // namespace
}  // namespace tramvolta::platform
