/*
 * Checks the conversion between the engine's containers and JSON text, in both directions. Writing
 * is compared byte for byte, reading by the class and value of the resulting objects, and a round
 * trip joins the two. The writer leaves out what has no JSON form and gives empty text when
 * nothing remains; the reader gives a null pointer for text it refuses. The helpers at the top
 * build the trees, and expectSameTree walks two of them side by side.
 */
#include "Storage/JSONUtils.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

// Builders that keep the cases below short.
RefPtr<Dictionary> dict(std::initializer_list<std::pair<std::string, RefPtr<Ref>>> entries)
{
    auto d = Dictionary::create();
    for (const auto& [key, value] : entries) {
        // Entries go in as listed, and the writer keeps that order, so the expected texts can be
        // compared exactly.
        d->setObject(value, key);
    }
    return d;
}
RefPtr<Array> array(std::initializer_list<RefPtr<Ref>> elements)
{
    auto a = Array::create();
    for (const auto& e : elements) {
        a->addObject(e);
    }
    return a;
}
RefPtr<Ref> str(const char* text)
{
    // Returned as a reference to the common base, so that texts, numbers and containers can be
    // mixed in one braces list.
    return String::create(text);
}
RefPtr<Ref> integer(int n)
{
    return Integer::create(n);
}

// An object of a kind the writer does not know.
struct Opaque : Ref {};

// One tree with the exact text it must become; the name is printed when the comparison fails.
struct WriteCase {
    const char* name;
    RefPtr<Dictionary> input;
    const char* expected;
};

TEST(JSONUtilsWriteTest, DictionariesAreWrittenByteForByte)
{
    // An empty container is treated differently by place. As a member of a dictionary it
    // disappears with its key, inside an array it stays as [] or {} and keeps its position, and at
    // the top it gives empty text instead of {}. A container whose contents are all unwritable
    // drops its key like an empty one. The smallest int is written as a subtraction because
    // 2147483648 itself does not fit an int.
    const WriteCase cases[] = {
        {"example",
         dict({{"a", integer(5)},
               {"b", str("x")},
               {"c", Float::create(1.5f)},
               {"d", Bool::create(true)},
               {"e", array({integer(1), integer(2)})}}),
         R"({"a":5,"b":"x","c":1.500000,"d":true,"e":[1,2]})"},
        {"listing order kept", dict({{"z", integer(1)}, {"a", integer(2)}}), R"({"z":1,"a":2})"},
        {"empty", Dictionary::create(), ""},
        {"only unwritable kinds", dict({{"o", makeRef<Opaque>()}, {"i", IntDictionary::create()}}), ""},
        {"only an empty array", dict({{"e", Array::create()}}), ""},
        {"empty nested containers drop their keys",
         dict({{"e", Array::create()}, {"d", Dictionary::create()}, {"k", integer(0)}}), R"({"k":0})"},
        {"nested dictionary of nothing writable drops its key",
         dict({{"d", dict({{"o", makeRef<Opaque>()}})}, {"k", str("")}}), R"({"k":""})"},
        {"empty containers inside an array",
         dict({{"a", array({Array::create(), Dictionary::create(), integer(3)})}}), R"({"a":[[],{},3]})"},
        {"array of nothing writable drops its key",
         dict({{"a", array({makeRef<Opaque>()})}, {"b", integer(1)}}), R"({"b":1})"},
        {"floats, doubles and whole floats in six decimals",
         dict({{"f", Float::create(0.1f)}, {"g", Float::create(2.0f)}, {"d", Double::create(-3.25)}}),
         R"({"f":0.100000,"g":2.000000,"d":-3.250000})"},
        {"integer limits", dict({{"max", integer(2147483647)}, {"min", integer(-2147483647 - 1)}}),
         R"({"max":2147483647,"min":-2147483648})"},
        {"false", dict({{"b", Bool::create(false)}}), R"({"b":false})"},
        {"nested dictionary", dict({{"n", dict({{"x", str("1")}})}}), R"({"n":{"x":"1"}})"},
        {"quote, backslash and control characters escaped", dict({{"k\"", str("a\"b\\c\nd\te\x01")}}),
         R"({"k\"":"a\"b\\c\nd\te\u0001"})"},
        {"numbers without a JSON form are left out",
         dict({{"inf", Float::create(INFINITY)},
               {"nan", Double::create(NAN)},
               {"a", array({Double::create(-INFINITY)})},
               {"k", integer(1)}}),
         R"({"k":1})"},
        {"other bytes unchanged", dict({{"jp", str("まおう\xe3\x80\x80/")}}),
         "{\"jp\":\"まおう\xe3\x80\x80/\"}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JSONUtils::JSONStringFromParamsDictionary(c.input), c.expected) << c.name;
    }
    EXPECT_EQ(JSONUtils::JSONStringFromParamsDictionary(nullptr), "");
}

TEST(JSONUtilsWriteTest, ArraysAreWrittenByteForByte)
{
    // Null, empty and nothing writable all give the same empty text, so a caller cannot tell these
    // cases apart, and the result is then not valid JSON.
    EXPECT_EQ(JSONUtils::JSONStringFromParamsArray(nullptr), "");
    EXPECT_EQ(JSONUtils::JSONStringFromParamsArray(Array::create()), "");
    EXPECT_EQ(JSONUtils::JSONStringFromParamsArray(array({makeRef<Opaque>()})), "");
    // The unwritable element at the end must leave no comma behind. The array in front of it is
    // written without its own brackets being lost, and 1e6 is spelled out in full, without an
    // exponent.
    EXPECT_EQ(JSONUtils::JSONStringFromParamsArray(
                  array({str("s"), Float::create(0.5f), integer(-7), Double::create(1e6), Bool::create(false),
                         dict({{"k", integer(1)}}), array({integer(2)}), makeRef<Opaque>()})),
              R"(["s",0.500000,-7,1000000.000000,false,{"k":1},[2]])");
}

// Subclasses of the container and text classes (data-table rows are dictionaries of their own
// class) are written as what they derive from.
struct Row : Dictionary {};
// The constructor takes no arguments so that makeRef can build it without any, and the text is
// handed to the String base.
struct Caption : String {
    Caption() : String("caption") {}
};

TEST(JSONUtilsWriteTest, SubclassesAreWrittenAsTheirBaseKinds)
{
    // The writer has to ask whether an object derives from a kind, not whether its class is
    // exactly that kind; an exact comparison would drop these objects as unknown. The second Row
    // has no entries and, standing in an array, becomes {}.
    auto row = makeRef<Row>();
    row->setObject(integer(4), "level");
    auto list = array({makeRef<Caption>(), makeRef<Row>(), integer(1)});
    EXPECT_EQ(JSONUtils::JSONStringFromParamsDictionary(dict({{"row", row}, {"list", list}})),
              R"({"row":{"level":4},"list":["caption",{},1]})");
}

// Texts far longer than the writer's first buffer, escapes that grow the text sixfold, and the
// longest numbers "%f" makes: the text grows as needed and nothing is cut or left over.
TEST(JSONUtilsWriteTest, LongTextsOutgrowTheFirstBuffer)
{
    const int count = 20000;
    std::string controls(count, '\x01');
    std::string escaped;
    for (int i = 0; i < count; ++i) {
        // One control character becomes six: a backslash, 'u' and four digits. The 20000
        // characters thus grow to 120000, which a buffer sized by the length of the input could
        // not hold.
        escaped += "\\u0001";
    }
    std::string plain(50000, 'a');
    EXPECT_EQ(JSONUtils::JSONStringFromParamsDictionary(
                  dict({{"c", String::create(controls)}, {"p", String::create(plain)}})),
              "{\"c\":\"" + escaped + "\",\"p\":\"" + plain + "\"}");

    char largest[400];
    // The largest double has 309 digits before the point; with the point and six decimals that
    // makes 316 characters, which fit the 400 bytes here.
    std::snprintf(largest, sizeof largest, "%f", 1.7976931348623157e308);
    // Makes sure that the number really is as long as the test needs.
    ASSERT_GT(std::strlen(largest), 300u);
    auto numbers = Array::create();
    std::string expected = "[";
    // Forty numbers of 316 characters with a separator each come to more than 12000 characters, so
    // growth is needed between numbers as well as inside long texts.
    for (int i = 0; i < 40; ++i) {
        numbers->addObject(Double::create(1.7976931348623157e308));
        expected += std::string(largest) + ",";
    }
    // The loop leaves a comma after the last number, and the closing bracket takes its place.
    expected.back() = ']';
    EXPECT_EQ(JSONUtils::JSONStringFromParamsArray(numbers), expected);
}

// Compares two containers deeply, kind by kind.
void expectSameTree(Ref* a, Ref* b, const std::string& where)
{
    // The kind of the first tree decides the branch, and the second must cast to the same kind. A
    // failed ASSERT leaves just the current call, so the callers go on and report differences
    // elsewhere in the tree. The path in `where` grows with each level, for example
    // "/nested/deeper/deepest/0".
    if (auto* da = dynamicCast<Dictionary>(a)) {
        auto* db = dynamicCast<Dictionary>(b);
        ASSERT_NE(db, nullptr) << where;
        // The keys are compared as lists, so their order counts too. The check has to come before
        // the loop, which looks up each key in the second dictionary.
        ASSERT_EQ(da->allKeys(), db->allKeys()) << where;
        for (const auto& [key, value] : *da) {
            expectSameTree(value.get(), db->objectForKey(key), where + "/" + key);
        }
    } else if (auto* aa = dynamicCast<Array>(a)) {
        auto* ab = dynamicCast<Array>(b);
        ASSERT_NE(ab, nullptr) << where;
        // Equal counts are needed before the loop, because the index runs over the first array and
        // is used on both.
        ASSERT_EQ(aa->count(), ab->count()) << where;
        for (std::size_t i = 0; i < aa->count(); ++i) {
            expectSameTree(aa->objectAtIndex(i), ab->objectAtIndex(i), where + "/" + std::to_string(i));
        }
    } else if (auto* sa = dynamicCast<String>(a)) {
        auto* sb = dynamicCast<String>(b);
        ASSERT_NE(sb, nullptr) << where;
        EXPECT_EQ(sa->getString(), sb->getString()) << where;
    } else if (auto* ia = dynamicCast<Integer>(a)) {
        auto* ib = dynamicCast<Integer>(b);
        ASSERT_NE(ib, nullptr) << where;
        EXPECT_EQ(ia->getValue(), ib->getValue()) << where;
    } else if (auto* ba = dynamicCast<Bool>(a)) {
        auto* bb = dynamicCast<Bool>(b);
        ASSERT_NE(bb, nullptr) << where;
        EXPECT_EQ(ba->getValue(), bb->getValue()) << where;
    } else {
        // Floating-point objects end up here as well, so trees given to this function must not
        // contain any.
        FAIL() << "unexpected kind at " << where;
    }
}

TEST(JSONUtilsRoundTripTest, WhatIsWrittenReadsBackAsTheSameTree)
{
    // Every text kind the escaping must carry, including all control characters.
    std::string controls;
    // The codes 1 to 31; JSON allows none of them unescaped inside a string.
    for (int c = 1; c < 0x20; ++c) {
        controls += static_cast<char>(c);
    }
    auto tree = dict(
        {{"plain", str("value")},
         {"quotes \"and\" \\slashes\\", str("\"\\\"\\\\")},
         {"controls", String::create(controls)},
         {"unicode", str("ゆうしゃ\xe3\x80\x80")},
         {"numbers", array({integer(0), integer(-1), integer(2147483647), str("1234.567890")})},
         {"flags", array({Bool::create(true), Bool::create(false)})},
         {"nested", dict({{"deeper", dict({{"deepest", array({str("x"), dict({{"y", str("z")}})})}})}})}});
    // The tree holds no Float or Double: six decimals can lose digits, so such values need not
    // read back unchanged. The number with decimals is stored as text for that reason among the
    // safe kinds.
    std::string text = JSONUtils::JSONStringFromParamsDictionary(tree);
    auto back = JSONUtils::dictionaryFromString(text);
    ASSERT_NE(back, nullptr) << text;
    expectSameTree(tree, back, "");
    // Writing the result again must give the same text, which also covers the order of the keys.
    EXPECT_EQ(JSONUtils::JSONStringFromParamsDictionary(back), text);
}

TEST(JSONUtilsReadTest, NumbersBecomeIntegersOrFloatsByRange)
{
    // The values lie on both sides of the int limits: 2147483647 stays an Integer, and 2147483648
    // becomes a Float.
    auto d = JSONUtils::dictionaryFromString(
        R"({"zero":0,"max":2147483647,"min":-2147483648,"over":2147483648,"under":-2147483649,)"
        R"("tenth":0.100000,"exp":1e2,"whole":2.0,"huge":1e300})");
    ASSERT_NE(d, nullptr);
    struct Expect {
        const char* key;
        bool isInteger;
        double value;
    };
    // The spelling decides as well as the range: 1e2 and 2.0 are whole numbers but become Floats
    // because of the exponent or the point.
    const Expect expected[] = {
        {"zero", true, 0},
        {"max", true, 2147483647},
        {"min", true, -2147483648.0},
        {"over", false, 2147483648.0f},
        {"under", false, -2147483649.0f},
        {"tenth", false, 0.1f},
        {"exp", false, 100},
        {"whole", false, 2},
    };
    for (const auto& e : expected) {
        if (e.isInteger) {
            auto* n = d->objectForKeyAs<Integer>(e.key);
            ASSERT_NE(n, nullptr) << e.key;
            // The int is compared as a double, which holds each 32-bit integer exactly.
            EXPECT_EQ(n->getValue(), e.value) << e.key;
        } else {
            auto* n = d->objectForKeyAs<Float>(e.key);
            ASSERT_NE(n, nullptr) << e.key;
            // Both sides are narrowed to float. Against a double 0.1 the stored value would
            // differ, and -2147483649 has no float of its own and rounds to -2147483648.
            EXPECT_EQ(n->getValue(), static_cast<float>(e.value)) << e.key;
        }
    }
    // Beyond the range of a float the narrowed value is an infinity, not undefined behaviour.
    ASSERT_NE(d->objectForKeyAs<Float>("huge"), nullptr);
    // 1e300 fits a double, so the text is accepted and just the narrowing overflows. A number too
    // large even for a double, such as 1e999, makes the reader refuse the whole text.
    EXPECT_TRUE(std::isinf(d->objectForKeyAs<Float>("huge")->getValue()));
}

TEST(JSONUtilsReadTest, NullsAreLeftOutAndRepeatedNamesKeepTheFirstValue)
{
    auto d = JSONUtils::dictionaryFromString(R"({"n":null,"a":[1,null,"x"],"k":1,"k":2,"o":{"p":null}})");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->containsKey("n"));
    // "k" appears once although the text names it twice, and "o" stays as an empty dictionary
    // after losing its null member.
    EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"a", "k", "o"}));
    // The null is removed and the elements behind it move up, so "x" goes from index 2 to index 1.
    EXPECT_EQ(d->objectForKeyAs<Array>("a")->count(), 2u);
    EXPECT_EQ(d->objectForKeyAs<Integer>("k")->getValue(), 1);
    EXPECT_TRUE(d->objectForKeyAs<Dictionary>("o")->empty());

    // The same rule holds for an object with many members (looked up through a table).
    std::string big = "{";
    for (int i = 0; i < 100; ++i) {
        big += "\"m" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    }
    // The 101st member repeats the name m7. The count must stay at 100 and the value at 7, not
    // 700.
    big += "\"m7\":700}";
    auto many = JSONUtils::dictionaryFromString(big);
    ASSERT_NE(many, nullptr);
    EXPECT_EQ(many->count(), 100u);
    EXPECT_EQ(many->objectForKeyAs<Integer>("m7")->getValue(), 7);
}

TEST(JSONUtilsReadTest, TextThatIsNotOneObjectIsRefused)
{
    // Besides values that are not objects, these are near misses: text after the closing brace, a
    // trailing comma, a missing brace, single quotes, a leading zero, an unescaped quote, a number
    // beyond double, and NaN, which JSON does not have.
    const char* refused[] = {
        "",
        "   ",
        "5",
        "\"x\"",
        "[1]",
        "null",
        "{} x",
        "{\"a\":1,}",
        "{\"a\":1",
        "{'a':1}",
        "{\"a\":01}",
        "{\"a\":\"x\"y\"}",
        "{\"a\":1e999}",
        "{\"a\":NaN}",
    };
    for (const char* text : refused) {
        EXPECT_EQ(JSONUtils::dictionaryFromString(text), nullptr) << text;
    }
    // Blanks and line ends around the object are allowed, and an empty object is a valid result,
    // distinct from the null of a refusal.
    EXPECT_NE(JSONUtils::dictionaryFromString(" {} \n"), nullptr);
    EXPECT_TRUE(JSONUtils::dictionaryFromString("{}")->empty());

    // The array reader is as strict about the outermost kind as the dictionary reader: an object
    // is refused, while an empty array is accepted.
    EXPECT_EQ(JSONUtils::arrayFromString("{}"), nullptr);
    EXPECT_EQ(JSONUtils::arrayFromString(""), nullptr);
    ASSERT_NE(JSONUtils::arrayFromString("[]"), nullptr);
    EXPECT_TRUE(JSONUtils::arrayFromString("[]")->empty());
    EXPECT_EQ(JSONUtils::arrayFromString("[1,true,\"s\",{},[]]")->count(), 5u);
}

TEST(JSONUtilsReadTest, NestingIsBoundedSoDamagedTextCannotExhaustTheStack)
{
    // Builds text with exactly `depth` containers open at its deepest point: the object counts as
    // one, and the loops start at 1 to add the other depth - 1 as arrays. A depth of 3 gives
    // {"a":[[1]]}.
    auto nested = [](int depth) {
        std::string text = "{\"a\":";
        for (int i = 1; i < depth; ++i) {
            text += "[";
        }
        text += "1";
        for (int i = 1; i < depth; ++i) {
            text += "]";
        }
        return text + "}";
    };
    // The limit itself is still accepted and one level more is refused, which pins the boundary to
    // the exact level.
    EXPECT_NE(JSONUtils::dictionaryFromString(nested(JSONUtils::kMaxNesting)), nullptr);
    EXPECT_EQ(JSONUtils::dictionaryFromString(nested(JSONUtils::kMaxNesting + 1)), nullptr);
    // Brackets inside strings do not count.
    EXPECT_NE(JSONUtils::dictionaryFromString("{\"a\":\"" + std::string(10000, '[') + "\"}"), nullptr);
    // A million open brackets is refused quickly and safely.
    EXPECT_EQ(JSONUtils::dictionaryFromString("{\"a\":" + std::string(1000000, '[')), nullptr);
}

} // namespace
