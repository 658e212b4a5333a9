/*
 * Checks how values of a parsed rapidjson document are turned into plain C++ values and into the
 * engine's containers. One document, parsed anew for each test, holds members of many kinds, and
 * the tests read them by key, as arrays limited to one kind, and as whole values. A missing key or
 * a value of an unsuitable kind never fails loudly: scalars fall back to 0, false or empty text,
 * and containers to a null pointer.
 */
#include "Storage/JSONLoad.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

class JSONLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_doc.Parse(R"({"int":7,"neg":-3,"big":2147483648,"frac":1.5,"t":true,"f":false,"one":1,)"
                    R"("s":"12abc","s2":"abc","s3":"  -42","sbig":"99999999999","n":null,"o":{"x":1},)"
                    R"("a":[true,1,2.5,"s",null,3000000000,false,1e1,{"k":1},[2]]})");
        // A fatal failure in SetUp keeps the test body from running, so no test reads from a
        // document that did not parse.
        ASSERT_FALSE(m_doc.HasParseError());
    }
    rapidjson::Document m_doc;
};

TEST_F(JSONLoadTest, TypedReadsFollowTheirKindRules)
{
    struct IntCase {
        const char* key;
        int expected;
    };
    // Numbers count only when they are integers within int: 2147483648 is one too large and 1.5 is
    // not truncated to 1. Text is read as atoi does, skipping leading blanks and stopping at the
    // first character that is not a digit, so "12abc" gives 12. The 99999999999 in "sbig" keeps
    // its low 32 bits, 1215752191.
    const IntCase ints[] = {
        {"int", 7},
        {"neg", -3},
        {"big", 0},
        {"frac", 0},
        {"t", 0},
        {"s", 12},
        {"s2", 0},
        {"s3", -42},
        {"n", 0},
        {"missing", 0},
        {"o", 0},
        {"a", 0},
        // atoi of a number beyond 32 bits: the long narrowed, as the C library does, never undefined.
        {"sbig", static_cast<int>(99999999999LL)},
    };
    for (const auto& c : ints) {
        EXPECT_EQ(JSONLoad::loadInt(m_doc, c.key), c.expected) << c.key;
    }

    struct BoolCase {
        const char* key;
        bool expected;
    };
    // The number 1 does not count as true; a JSON true is required.
    const BoolCase bools[] = {{"t", true},  {"f", false}, {"one", false},
                              {"s", false}, {"n", false}, {"missing", false}};
    for (const auto& c : bools) {
        EXPECT_EQ(JSONLoad::loadBool(m_doc, c.key), c.expected) << c.key;
    }

    // Integers and numbers beyond int are accepted here, but text is not: "s" gives 0.0 although
    // loadInt reads 12 from it.
    EXPECT_EQ(JSONLoad::loadFloat(m_doc, "frac"), 1.5);
    EXPECT_EQ(JSONLoad::loadFloat(m_doc, "int"), 7.0);
    EXPECT_EQ(JSONLoad::loadFloat(m_doc, "big"), 2147483648.0);
    EXPECT_EQ(JSONLoad::loadFloat(m_doc, "missing"), 0.0);
    EXPECT_EQ(JSONLoad::loadFloat(m_doc, "n"), 0.0);
    EXPECT_EQ(JSONLoad::loadFloat(m_doc, "s"), 0.0);

    EXPECT_EQ(JSONLoad::loadString(m_doc, "s"), "12abc");
    EXPECT_EQ(JSONLoad::loadString(m_doc, "int"), "");
    EXPECT_EQ(JSONLoad::loadString(m_doc, "missing"), "");

    ASSERT_NE(JSONLoad::loadDictionary(m_doc, "o"), nullptr);
    EXPECT_EQ(JSONLoad::loadDictionary(m_doc, "o")->objectForKeyAs<Integer>("x")->getValue(), 1);
    EXPECT_EQ(JSONLoad::loadDictionary(m_doc, "a"), nullptr);
    EXPECT_EQ(JSONLoad::loadDictionary(m_doc, "missing"), nullptr);
    EXPECT_EQ(JSONLoad::loadArray(m_doc, "o"), nullptr);
    ASSERT_NE(JSONLoad::loadArray(m_doc, "a"), nullptr);
    // The array in the document has ten elements, so nine remain.
    EXPECT_EQ(JSONLoad::loadArray(m_doc, "a")->count(), 9u) << "the null element is left out";

    // A value that is not an object has no members.
    EXPECT_EQ(JSONLoad::loadInt(m_doc["int"], "int"), 0);
}

// The elements of an array as short texts: "b1", "i1", "f2.5", "s:s".
std::vector<std::string> describe(const RefPtr<Array>& array)
{
    // The kind is part of each text, so a comparison also notices a value that is right but of the
    // wrong class, such as an Integer 1 in place of a Bool.
    std::vector<std::string> out;
    for (const auto& e : *array) {
        if (auto* i = dynamicCast<Integer>(e)) {
            out.push_back("i" + std::to_string(i->getValue()));
        } else if (auto* f = dynamicCast<Float>(e)) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "f%g", static_cast<double>(f->getValue()));
            out.push_back(buffer);
        } else if (auto* s = dynamicCast<String>(e)) {
            out.push_back("s:" + s->getString());
        } else if (auto* b = dynamicCast<Bool>(e)) {
            out.push_back(b->getValue() ? "btrue" : "bfalse");
        } else if (dynamicCast<Dictionary>(e)) {
            out.push_back("dict");
        } else if (dynamicCast<Array>(e)) {
            out.push_back("array");
        }
    }
    return out;
}

TEST_F(JSONLoadTest, ArraysOfOneKindKeepOnlyThatKind)
{
    using V = std::vector<std::string>;
    // The booleans are stored as Integer objects 1 and 0, unlike in the mixed array below, which
    // holds Bool objects.
    EXPECT_EQ(describe(JSONLoad::loadArray_Bool(m_doc, "a")), (V{"i1", "i0"}));
    // The 1 is the single match: true is no number here, 1e1 is parsed as a double, and 3000000000
    // does not fit an int.
    EXPECT_EQ(describe(JSONLoad::loadArray_Int(m_doc, "a")), (V{"i1"}));
    // The integer 1 is taken in as a Float, while 3000000000 is left out, although the mixed array
    // below keeps it as a Float.
    EXPECT_EQ(describe(JSONLoad::loadArray_Float(m_doc, "a")), (V{"f1", "f2.5", "f10"}));
    EXPECT_EQ(describe(JSONLoad::loadArray_String(m_doc, "a")), (V{"s:s"}));
    EXPECT_EQ(describe(JSONLoad::loadArray(m_doc, "a")),
              (V{"btrue", "i1", "f2.5", "s:s", "f3e+09", "bfalse", "f10", "dict", "array"}));
    // The four loaders share one signature, so their addresses can stand in one list. A source
    // that is not an array gives null, which callers must tell apart from an array with no
    // matching elements.
    for (auto load : {&JSONLoad::loadArray_Bool, &JSONLoad::loadArray_Int, &JSONLoad::loadArray_Float,
                      &JSONLoad::loadArray_String}) {
        EXPECT_EQ(load(m_doc, "o"), nullptr);
        EXPECT_EQ(load(m_doc, "missing"), nullptr);
    }
}

TEST_F(JSONLoadTest, ConversionOfWholeValues)
{
    EXPECT_EQ(JSONLoad::toDictionary(m_doc["n"]), nullptr);
    EXPECT_EQ(JSONLoad::toArray(m_doc["o"]), nullptr);
    auto all = JSONLoad::toDictionary(m_doc);
    ASSERT_NE(all, nullptr);
    // A null member leaves no key behind, so after conversion it cannot be told from a missing
    // one.
    EXPECT_FALSE(all->containsKey("n"));
    EXPECT_NE(all->objectForKeyAs<Integer>("int"), nullptr);
    // 2147483648 is beyond int and becomes a Float.
    EXPECT_NE(all->objectForKeyAs<Float>("big"), nullptr);
    EXPECT_NE(all->objectForKeyAs<Bool>("f"), nullptr);
    EXPECT_NE(all->objectForKeyAs<String>("s"), nullptr);
}

} // namespace
