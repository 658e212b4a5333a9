#include "Storage/JSONLoad.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

using engine::Array;
using engine::Dictionary;
using engine::RefPtr;

namespace {

const rapidjson::Value& nullValue()
{
    // One constant null serves every failed lookup, so a reference to it stays valid after the
    // call, which a local value would not.
    static const rapidjson::Value value;
    return value;
}

// The result refers into `value` or to the shared null, so it must not outlive the document. With
// a repeated name the search stops at the first match, the rule toDictionary also follows.
const rapidjson::Value& member(const rapidjson::Value& value, const char* key)
{
    // FindMember may be called only on an object, so other kinds are answered before it.
    if (!value.IsObject() || key == nullptr) {
        return nullValue();
    }
    auto found = value.FindMember(key);
    return found == value.MemberEnd() ? nullValue() : found->value;
}

// The engine object for one element of an array, by its JSON kind; null for JSON null.
RefPtr<engine::Ref> convertElement(const rapidjson::Value& element)
{
    switch (element.GetType()) {
    case rapidjson::kFalseType: return engine::Bool::create(false);
    case rapidjson::kTrueType: return engine::Bool::create(true);
    case rapidjson::kObjectType: return JSONLoad::toDictionary(element);
    case rapidjson::kArrayType: return JSONLoad::toArray(element);
    case rapidjson::kStringType:
        return engine::String::create(std::string_view(element.GetString(), element.GetStringLength()));
    case rapidjson::kNumberType:
        if (element.IsInt()) {
            return engine::Integer::create(element.GetInt());
        }
        // Whole numbers beyond 32 bits land here too and lose digits: 2147483649 becomes
        // 2147483648.0. A number written 1.0 is also a Float, since rapidjson parses it as a
        // double.
        return engine::Float::create(JSONLoad::narrowToFloat(element.GetDouble()));
    case rapidjson::kNullType: return nullptr;
    }
    return nullptr;
}

// Above this many members the first member of each name is found through a table, so that a huge
// object does not cost a quadratic number of lookups.
constexpr rapidjson::SizeType kLinearLookupMembers = 32;

} // namespace

// Converting a double beyond float's range is undefined in C++, so such values are turned into
// infinities before the cast: 1e39 gives INFINITY. JSONUtils leaves infinities out when it writes.
float JSONLoad::narrowToFloat(double number)
{
    if (std::isnan(number)) {
        return static_cast<float>(number);
    }
    if (number > static_cast<double>(FLT_MAX)) {
        return INFINITY;
    }
    if (number < -static_cast<double>(FLT_MAX)) {
        return -INFINITY;
    }
    return static_cast<float>(number);
}

RefPtr<Dictionary> JSONLoad::toDictionary(const rapidjson::Value& value)
{
    if (!value.IsObject()) {
        return nullptr;
    }
    auto dictionary = Dictionary::create();
    // Each member is stored by its own kind, with the value of the first member of its name, as the
    // typed reads by key answer it; so a repeated name never stores a later member's value.
    std::unordered_map<std::string_view, const rapidjson::Value*> firstByName;
    // With 32 members the names are still scanned; from 33 on the table is built.
    bool useTable = value.MemberCount() > kLinearLookupMembers;
    if (useTable) {
        firstByName.reserve(value.MemberCount());
        for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
            // emplace leaves an existing key alone, so the first member of a name stays. The views
            // point at the names inside `value`, which outlives the table.
            firstByName.emplace(std::string_view(it->name.GetString(), it->name.GetStringLength()),
                                &it->value);
        }
    }
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        std::string name(it->name.GetString(), it->name.GetStringLength());
        const rapidjson::Value* first = &it->value;
        if (useTable) {
            // The lookup can't miss, because the loop above entered every member's name.
            first = firstByName.find(name)->second;
        } else {
            // Only members before this one are scanned; without a match `first` stays the member
            // itself.
            for (auto scan = value.MemberBegin(); scan != it; ++scan) {
                if (scan->name.GetStringLength() == it->name.GetStringLength() &&
                    std::string_view(scan->name.GetString(), scan->name.GetStringLength()) == name) {
                    first = &scan->value;
                    break;
                }
            }
        }
        RefPtr<engine::Ref> object;
        // The current member picks the type and `first` supplies the value. {"a":1,"a":2} builds
        // Integer 1 twice; in {"a":1,"a":"x"} the second pass builds an empty String, as its first
        // member holds no text.
        switch (it->value.GetType()) {
        case rapidjson::kFalseType:
        case rapidjson::kTrueType: object = engine::Bool::create(first->IsTrue()); break;
        case rapidjson::kObjectType: object = toDictionary(*first); break;
        case rapidjson::kArrayType: object = toArray(*first); break;
        case rapidjson::kStringType:
            object = engine::String::create(
                first->IsString() ? std::string_view(first->GetString(), first->GetStringLength())
                                  : std::string_view());
            break;
        case rapidjson::kNumberType:
            if (it->value.IsInt()) {
                object = engine::Integer::create(first->IsInt() ? first->GetInt() : 0);
            } else {
                object = engine::Float::create(narrowToFloat(first->IsNumber() ? first->GetDouble() : 0.0));
            }
            break;
        // Skips the store altogether, so {"a":1,"a":null} keeps the entry from the first member.
        case rapidjson::kNullType: continue;
        }
        // A null object (a repeated name whose first member is of another kind) removes the entry.
        dictionary->setObject(object, name);
    }
    return dictionary;
}

RefPtr<Array> JSONLoad::toArray(const rapidjson::Value& value)
{
    if (!value.IsArray()) {
        return nullptr;
    }
    auto array = Array::createWithCapacity(value.Size());
    for (const auto& element : value.GetArray()) {
        // A JSON null arrives as a null reference, and leaving it out rests on addObject. Later
        // elements then move down: [1,null,2] gives two elements.
        array->addObject(convertElement(element));
    }
    return array;
}

bool JSONLoad::loadBool(const rapidjson::Value& value, const char* key)
{
    // The number 1 and the string "true" both read as false.
    return member(value, key).IsTrue();
}

int JSONLoad::loadInt(const rapidjson::Value& value, const char* key)
{
    const rapidjson::Value& found = member(value, key);
    if (found.IsInt()) {
        return found.GetInt();
    }
    if (found.IsString()) {
        // atoi as the C library implements it on a 64-bit processor (strtol narrowed), without its
        // undefined behaviour for numbers out of range. Read through 64 bits on every processor:
        // 32-bit ARM's strtol would stop at 2^31 - 1 where the others wrap to the low 32 bits.
        long long number = std::strtoll(found.GetString(), nullptr, 10);
        return static_cast<int>(number);
    }
    return 0;
}

double JSONLoad::loadFloat(const rapidjson::Value& value, const char* key)
{
    const rapidjson::Value& found = member(value, key);
    // Not narrowed to float, unlike the numbers stored in containers.
    return found.IsNumber() ? found.GetDouble() : 0.0;
}

std::string JSONLoad::loadString(const rapidjson::Value& value, const char* key)
{
    const rapidjson::Value& found = member(value, key);
    // Copying by length keeps any zero character inside the text.
    return found.IsString() ? std::string(found.GetString(), found.GetStringLength()) : std::string();
}

RefPtr<Dictionary> JSONLoad::loadDictionary(const rapidjson::Value& value, const char* key)
{
    const rapidjson::Value& found = member(value, key);
    return found.IsObject() ? toDictionary(found) : nullptr;
}

RefPtr<Array> JSONLoad::loadArray(const rapidjson::Value& value, const char* key)
{
    return toArray(member(value, key));
}

RefPtr<Array> JSONLoad::loadArray_Bool(const rapidjson::Value& value, const char* key)
{
    const rapidjson::Value& found = member(value, key);
    if (!found.IsArray()) {
        return nullptr;
    }
    // An array without booleans gives an empty array, not null, so callers can tell it from a
    // missing member.
    auto array = Array::create();
    for (const auto& element : found.GetArray()) {
        if (element.IsBool()) {
            array->addObject(engine::Integer::create(element.IsTrue() ? 1 : 0));
        }
    }
    return array;
}

RefPtr<Array> JSONLoad::loadArray_Int(const rapidjson::Value& value, const char* key)
{
    const rapidjson::Value& found = member(value, key);
    if (!found.IsArray()) {
        return nullptr;
    }
    auto array = Array::create();
    for (const auto& element : found.GetArray()) {
        // Skipped elements leave no gap, so positions may differ from the JSON: [1,2.0,"3",4]
        // gives 1 and 4.
        if (element.IsInt()) {
            array->addObject(engine::Integer::create(element.GetInt()));
        }
    }
    return array;
}

RefPtr<Array> JSONLoad::loadArray_Float(const rapidjson::Value& value, const char* key)
{
    const rapidjson::Value& found = member(value, key);
    if (!found.IsArray()) {
        return nullptr;
    }
    auto array = Array::create();
    for (const auto& element : found.GetArray()) {
        // rapidjson keeps a number with a fraction or an exponent as a double; integers outside the
        // 32-bit range stay 64-bit integers and are skipped.
        if (element.IsDouble() || element.IsInt()) {
            array->addObject(engine::Float::create(narrowToFloat(element.GetDouble())));
        }
    }
    return array;
}

RefPtr<Array> JSONLoad::loadArray_String(const rapidjson::Value& value, const char* key)
{
    const rapidjson::Value& found = member(value, key);
    if (!found.IsArray()) {
        return nullptr;
    }
    auto array = Array::create();
    for (const auto& element : found.GetArray()) {
        // Numbers and booleans are dropped, not turned into text.
        if (element.IsString()) {
            array->addObject(
                engine::String::create(std::string_view(element.GetString(), element.GetStringLength())));
        }
    }
    return array;
}
