// The content layout: what goes on one line, what keeps its own lines, that
// comments stay where they were and that a second pass changes nothing.
#include "engine/content/json_layout.h"

#include <gtest/gtest.h>

#include "engine/content/loader.h"

namespace sv {
namespace {

// The name becomes the end of the test's name, so it must be unique and hold only letters, digits
// and underscores. The output is compared whole, down to the last newline.
struct LayoutCase {
  const char* name;
  const char* in;
  const char* out;
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, LaysOutAndIsStable) {
  const LayoutCase& c = GetParam();
  std::string laid = LayoutContentJson(c.in, "t.json");
  EXPECT_EQ(laid, c.out);
  EXPECT_EQ(LayoutContentJson(laid, "t.json"), laid) << "a second pass changes nothing";
}

// Numbers keep their spelling, as -2.50 does. A flat object or list shares one line if it fits,
// but a comment inside breaks even the short list [3] open. The ten long numbers would need 120
// characters on one line; filled, the first line holds eight and ends at 97 characters, where a
// ninth would run well past 100. A long text is never split, so its line may be longer.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTest,
    ::testing::Values(
        LayoutCase{"ShortListsAndFlatObjectsOnOneLine",
                   "{\"name\":\"Rock\",\"position\":[\n1,\n0,\n-2.50],\"components\":[{\"type\":"
                   "\"GroundSnap\"},{\"type\":\"Box\",\"size\":[1,2,3]}]}",
                   "{\n  \"name\": \"Rock\",\n  \"position\": [1, 0, -2.50],\n  \"components\": [\n"
                   "    {\"type\": \"GroundSnap\"},\n    {\"type\": \"Box\", \"size\": [1, 2, 3]}\n"
                   "  ]\n}\n"},
        LayoutCase{"ListsOfPointsOnePointALine",
                   "{\"route\":[[1,2,3],[4,5,6]],\"none\":[],\"o\":{}}",
                   "{\n  \"route\": [\n    [1, 2, 3],\n    [4, 5, 6]\n  ],\n  \"none\": [],\n"
                   "  \"o\": {}\n}\n"},
        LayoutCase{
            "CommentsStayAboveAndAtTheEndOfTheirLines",
            "// head\n{\n// about a\n\"a\": [1, 2], // trailing\n\"b\": [3 /* in */]\n"
            "// closing\n}\n// tail\n",
            "// head\n{\n  // about a\n  \"a\": [1, 2],  // trailing\n  \"b\": [\n    3  /* in */\n"
            "  ]\n  // closing\n}\n// tail\n"},
        LayoutCase{"LongListsOfNumbersFillTheirLines",
                   "[1000000000,1000000000,1000000000,1000000000,1000000000,1000000000,1000000000,"
                   "1000000000,1000000000,1000000000]",
                   "[\n  1000000000, 1000000000, 1000000000, 1000000000, 1000000000, 1000000000, "
                   "1000000000, 1000000000,\n  1000000000, 1000000000\n]\n"},
        LayoutCase{
            "LongTextsStayWhole",
            "{\"k\":\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
            "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\"}",
            "{\n  \"k\": "
            "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
            "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\"\n}\n"},
        LayoutCase{"EscapesAndSlashesInTextsAreKept", "{\"p\":\"/A/B#T\",\"q\":\"say \\\"//\\\"\"}",
                   "{\"p\": \"/A/B#T\", \"q\": \"say \\\"//\\\"\"}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutErrors, BadJsonAndCommentsWithNoPlaceAreErrorsNamingTheFile) {
  // The second text is sound JSON apart from its comment, which stands between a key and its
  // colon, where the layout has no line to give it.
  for (const char* bad : {"{\"a\": [1, 2}", "{\"a\" // why\n: 1}", ""}) {
    try {
      LayoutContentJson(bad, "bad.json");
      // Records the failure without leaving the loop, so one accepted text does not hide the
      // others.
      ADD_FAILURE() << bad;
    } catch (const ContentError& e) {
      // With a start position of 0, rfind can match only at the very beginning, so this tests for
      // a prefix.
      EXPECT_EQ(std::string(e.what()).rfind("bad.json: ", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace sv
