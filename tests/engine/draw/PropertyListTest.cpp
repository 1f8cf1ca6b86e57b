/*
 * Checks the plist reader on value kinds, malformed input and nesting depth, and checks that very
 * deep values can be destroyed. Depth is tested from two sides: text from the nested helper goes
 * through the parser, which has a limit, while trees built in memory go past that limit to
 * exercise the destructor alone.
 */
#include "engine/draw/PropertyList.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"

namespace qm::test {
namespace {

// Covers conversions as well as plain reads: the string "7" also answers as the number 7, and a
// missing key gives the caller's default. A key without a value and a document without the plist
// root both give no value.
TEST(PropertyListTest, ReadsEveryValueKind) {
    const auto v = PropertyList::parse(
        "<plist><dict><key>s</key><string>x</string><key>i</key><integer>-3</integer>"
        "<key>r</key><real>2.5</real><key>t</key><true/><key>a</key><array><false/><string>7</string></array>"
        "</dict></plist>");
    ASSERT_TRUE(v && v->isDict());
    EXPECT_EQ(v->stringFor("s"), "x");
    EXPECT_EQ(v->numberFor("i"), -3.0);
    EXPECT_EQ(v->numberFor("r"), 2.5);
    EXPECT_TRUE(v->boolFor("t"));
    ASSERT_EQ(v->find("a")->asArray().size(), 2u);
    EXPECT_EQ(v->find("a")->asArray()[1].asNumber(), 7.0);
    EXPECT_EQ(v->numberFor("missing", 4.0), 4.0);
    EXPECT_FALSE(PropertyList::parse("<plist><dict><key>k</key></dict></plist>"));
    EXPECT_FALSE(PropertyList::parse("<dict/>"));
}

// `depth` values, the outermost first: dictionaries and arrays taking turns, a string innermost.
std::string nested(int depth) {
    std::string open;
    std::string close;
    // Adds depth - 1 containers, and the leaf makes up the last value. Closing tags go to the
    // front so that they come out in reverse order: depth 3 gives a dict holding an array holding
    // the leaf.
    for (int level = 1; level < depth; ++level) {
        if (level % 2 == 1) {
            open += "<dict><key>k</key>";
            close.insert(0, "</dict>");
        } else {
            open += "<array>";
            close.insert(0, "</array>");
        }
    }
    return "<plist>" + open + "<string>leaf</string>" + close + "</plist>";
}

// The limit itself and one more are both tried, which pins the boundary exactly. A depth of 1 is a
// bare string under the root.
TEST(PropertyListTest, NestingUpToTheLimitIsReadAndDeeperIsRejectedWithALogLine) {
    struct Case {
        int depth;
        bool read;
    };
    // 30,000 levels overflowed the stack of a reader without a limit.
    const Case cases[] = {
        {1, true}, {PropertyList::kMaxDepth, true}, {PropertyList::kMaxDepth + 1, false}, {30000, false}};
    for (const Case& c : cases) {
        // Cleared for each case, so a message found below can come only from this parse.
        Log::clearHistory();
        const auto v = PropertyList::parse(nested(c.depth));
        EXPECT_EQ(v.has_value(), c.read) << c.depth;
        EXPECT_EQ(Log::contains("nested deeper than"), !c.read) << c.depth;
        if (!v) {
            continue;
        }
        // The leaf sits at the bottom of the chain.
        const PropertyList* value = &*v;
        for (int level = 1; level < c.depth; ++level) {
            // Takes one step inwards, following the turns of dictionary and array; depth - 1 steps
            // end at the leaf.
            value = value->isDict() ? value->find("k") : &value->asArray().at(0);
            ASSERT_NE(value, nullptr) << level;
        }
        EXPECT_EQ(value->asString(), "leaf") << c.depth;
    }
}

TEST(PropertyListTest, AValueNestedFarBeyondTheLimitIsFreedWithoutExhaustingTheStack) {
    // Built by hand, past anything a file may hold; freeing it level inside level would need a
    // stack frame per level.
    constexpr int kLevels = 100000;
    PropertyList value = PropertyList::makeString("leaf");
    for (int level = 0; level < kLevels; ++level) {
        if (level % 2 == 0) {
            PropertyList::Array array;
            // Moving hands the tree built so far to its new parent, and the variable is then
            // assigned the parent, so the chain grows by one level without being duplicated.
            array.push_back(std::move(value));
            value = PropertyList::makeArray(std::move(array));
        } else {
            PropertyList::Dict dict;
            dict.emplace("k", std::move(value));
            value = PropertyList::makeDict(std::move(dict));
        }
    }
    // Even levels make arrays and odd ones dictionaries. The last level is 99999, so the outermost
    // value is a dictionary.
    EXPECT_TRUE(value.isDict());
    // Replacing the value frees the old tree too.
    value = PropertyList::makeNumber(1.0);
    EXPECT_EQ(value.asNumber(), 1.0);

    // Here the outermost owner is a plain array and the nesting is arrays only. The tree is freed
    // when the array goes out of scope, so the release starts from its element and not from an
    // assignment.
    PropertyList::Array deep;
    deep.push_back(PropertyList::makeString("leaf"));
    for (int level = 0; level < kLevels; ++level) {
        PropertyList::Array outer;
        outer.push_back(PropertyList::makeArray(std::move(deep)));
        deep = std::move(outer);
    }
    EXPECT_EQ(deep.size(), 1u);
}

}  // namespace
}  // namespace qm::test
