/*
 * Checks the reference-counted base classes: boxed values, dictionaries with string or integer
 * keys, and arrays. Objects come from create() or makeRef and are held through RefPtr, so several
 * tests read counts, pointer identity or destruction to learn who holds what. Key orders are
 * compared as whole vectors, because insertion order is part of what the dictionaries keep. The
 * tests share no state.
 */
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// A data-table row: a dictionary with a field of its own.
class RowDictionary : public Dictionary {
public:
    // Set after the entries are copied in, which shows that setEntriesFrom can fill a subclass
    // carrying state of its own.
    int level = 0;
};

TEST(RefPtrTest, CountsReferencesAndFreesWithTheLastHolder)
{
    struct Probe : Ref {
        // Points at a local flag that outlives the probe, so the flag can still be read once the
        // object is gone.
        bool* destroyed;
        explicit Probe(bool* flag) : destroyed(flag) {}
        ~Probe() override { *destroyed = true; }
    };
    bool destroyed = false;
    {
        auto probe = makeRef<Probe>(&destroyed);
        EXPECT_EQ(probe->getReferenceCount(), 1u);
        {
            // A RefPtr to the base type is one more holder: the count goes from 1 to 2 and falls
            // back when this scope ends.
            RefPtr<Ref> shared = probe;
            EXPECT_EQ(probe->getReferenceCount(), 2u);
        }
        EXPECT_EQ(probe->getReferenceCount(), 1u);
        auto array = Array::create();
        array->addObject(probe);
        // Gives up the local reference and leaves the array's as the last one, so probe must not
        // be dereferenced from here on.
        probe.reset();
        EXPECT_FALSE(destroyed) << "the array still holds it";
        array->removeAllObjects();
        EXPECT_TRUE(destroyed);
    }
}

TEST(ValueTest, BoxedKindsStayDistinct)
{
    // Held as the base type, so dynamicCast has to tell the kinds apart by the real object. The
    // float and the double hold the same number, which leaves the kind as their difference.
    RefPtr<Ref> f = Float::create(1.5f);
    RefPtr<Ref> d = Double::create(1.5);
    RefPtr<Ref> i = Integer::create(3);
    RefPtr<Ref> b = Bool::create(true);
    EXPECT_NE(dynamicCast<Float>(f), nullptr);
    EXPECT_EQ(dynamicCast<Double>(f), nullptr);
    EXPECT_NE(dynamicCast<Double>(d), nullptr);
    EXPECT_EQ(dynamicCast<Float>(d), nullptr);
    EXPECT_EQ(dynamicCast<Integer>(i)->getValue(), 3);
    EXPECT_EQ(dynamicCast<Integer>(b), nullptr);
    EXPECT_TRUE(dynamicCast<Bool>(b)->getValue());
}

TEST(ValueTest, StringFormatsAndParsesLikeTheCLibrary)
{
    EXPECT_EQ(String::createWithFormat("%d-%s", 42, "x")->getString(), "42-x");
    // Parsing takes the leading digits and stops at the first other character; text without a
    // leading number gives 0 instead of an error.
    EXPECT_EQ(String::create("12abc")->intValue(), 12);
    EXPECT_EQ(String::create("abc")->intValue(), 0);
    EXPECT_DOUBLE_EQ(String::create("2.5")->doubleValue(), 2.5);
}

TEST(DictionaryTest, ListsKeysInInsertionOrderAndReplacesInPlace)
{
    auto dict = Dictionary::create();
    dict->setObject(String::create("a"), "zeta");
    dict->setObject(String::create("b"), "alpha");
    dict->setObject(String::create("c"), "mid");
    // Setting a key that is present swaps the value but keeps its slot, so alpha stays between
    // zeta and mid.
    dict->setObject(String::create("B"), "alpha");
    EXPECT_EQ(dict->allKeys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(dict->stringForKey("alpha"), "B");
    dict->removeObjectForKey("zeta");
    EXPECT_EQ(dict->allKeys(), (std::vector<std::string>{"alpha", "mid"}));
    EXPECT_EQ(dict->objectForKey("zeta"), nullptr);
    // A key removed and set again counts as new: zeta was first and now goes last.
    dict->setObject(String::create("z"), "zeta");
    EXPECT_EQ(dict->allKeys().back(), "zeta");
    EXPECT_EQ(dict->stringForKey("missing", "fallback"), "fallback");
}

TEST(DictionaryTest, LargeDictionariesKeepOrderThroughRemovalAndReplacement)
{
    // Past a dozen keys lookups go through an index; order and lookups must not change.
    auto dict = Dictionary::create();
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        // 7 and 40 share no factor, so each number from 0 to 39 turns up once, as key0, key7, up
        // to key35, then key2. The keys are unique but unsorted, so sorted order cannot pass for
        // insertion order.
        std::string key = "key" + std::to_string((i * 7) % 40);
        dict->setObject(String::create(std::to_string(i)), key);
        expected.push_back(key);
    }
    // Takes out the first entry, the last and two between them: key0, key11, key33 and key35. That
    // leaves 36.
    for (int i : {0, 13, 39, 5}) {
        std::string key = "key" + std::to_string((i * 7) % 40);
        dict->removeObjectForKey(key);
        expected.erase(std::find(expected.begin(), expected.end(), key));
    }
    // The key is present, so expected needs no change: replacing a value must not move its entry.
    dict->setObject(String::create("again"), expected[20]);
    EXPECT_EQ(dict->allKeys(), expected);
    EXPECT_EQ(dict->stringForKey(expected[20]), "again");
    EXPECT_EQ(dict->stringForKey(expected[21]), dict->stringForKey(std::string_view(expected[21])));
    EXPECT_FALSE(dict->containsKey("key0"));
    for (const auto& key : expected) {
        ASSERT_NE(dict->objectForKey(key), nullptr) << key;
    }
    // Shrinks from 36 keys to 3, always from the front, so the survivors must stay findable on the
    // way back below a dozen.
    while (dict->count() > 3) {
        dict->removeObjectForKey(dict->allKeys().front());
    }
    EXPECT_EQ(dict->allKeys(), (std::vector<std::string>(expected.end() - 3, expected.end())));
    EXPECT_NE(dict->objectForKey(expected.back()), nullptr);
}

TEST(DictionaryTest, IntegerKeysKeepFileOrder)
{
    auto dict = IntDictionary::create();
    for (long long key : {1005, 1001, 3000, 1002}) {
        dict->setObject(Integer::create(static_cast<int>(key)), key);
    }
    EXPECT_EQ(dict->allKeys(), (std::vector<long long>{1005, 1001, 3000, 1002}));
    EXPECT_EQ(dict->objectForKeyAs<Integer>(3000)->getValue(), 3000);
}

TEST(DictionaryTest, DeepCopyIsIndependentAndRowsCanBeSubclassed)
{
    auto inner = Array::create();
    inner->addObject(String::create("10"));
    auto source = Dictionary::create();
    source->setObject(inner, "Cost_upgrade");
    source->setObject(String::create("1001"), "ID");

    auto row = makeRef<RowDictionary>();
    // The true asks for a deep copy. Source keeps sharing inner, so the "20" added below reaches
    // source but not the row.
    row->setEntriesFrom(*source, true);
    row->level = 2;
    inner->addObject(String::create("20"));
    EXPECT_EQ(row->objectForKeyAs<Array>("Cost_upgrade")->count(), 1u) << "the row owns a deep copy";
    EXPECT_EQ(row->stringForKey("ID"), "1001");

    RefPtr<Ref> copy = source->deepCopy();
    auto* copied = dynamicCast<Dictionary>(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied->objectForKey("Cost_upgrade"), source->objectForKey("Cost_upgrade"));
    // This copy was made after "20" went in, hence 2 elements where the row has 1.
    EXPECT_EQ(copied->objectForKeyAs<Array>("Cost_upgrade")->count(), 2u);
}

TEST(ArrayTest, RemovalWhileWalkingByIndexAndExchange)
{
    auto array = Array::create();
    for (const char* text : {"1", "x", "2", "y", "3"}) {
        array->addObject(String::create(text));
    }
    // Remove the non-digits in an in-order walk, as the rare-time lists are cleaned.
    for (std::size_t i = 0; i < array->count();) {
        if (!std::isdigit(array->objectAtIndexAs<String>(i)->getString()[0])) {
            // Removal shifts the next element into slot i, so the index stays put. In 1 x 2 y 3, x
            // goes at index 1 and 2 is then read at index 1; advancing here would skip it.
            array->removeObjectAtIndex(i);
        } else {
            ++i;
        }
    }
    ASSERT_EQ(array->count(), 3u);
    array->exchangeObjectAtIndex(0, 2);
    EXPECT_EQ(array->objectAtIndexAs<String>(0)->getString(), "3");
    EXPECT_EQ(array->objectAtIndexAs<String>(2)->getString(), "1");
    // An index past the end gives null.
    EXPECT_EQ(array->objectAtIndex(7), nullptr);
    EXPECT_EQ(array->indexOfObject(array->lastObject()), 2u);
    auto stranger = String::create("1");
    EXPECT_FALSE(array->removeObject(stranger)) << "equal text, but another object";
}

} // namespace
