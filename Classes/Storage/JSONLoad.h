// Conversion of parsed JSON values into the engine's containers, and typed reads of one member.
// `value` is a parsed rapidjson value; `key` names a member of `value`, which must be an object
// (a missing member reads as JSON null). Every container returned is new.
#pragma once

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"

#include <rapidjson/document.h>

class JSONLoad {
public:
    // Null when `value` is JSON null (or not an object); otherwise one entry per member, JSON null
    // members left out. With a repeated member name, the first member of that name gives the value.
    static engine::RefPtr<engine::Dictionary> toDictionary(const rapidjson::Value& value);
    // Null when `value` is not an array; otherwise the converted elements in order, nulls left out.
    static engine::RefPtr<engine::Array> toArray(const rapidjson::Value& value);

    // True only for the literal true.
    static bool loadBool(const rapidjson::Value& value, const char* key);
    // An integer within the 32-bit signed range as it is; a string's leading decimal integer as
    // the C function atoi reads it; 0 for anything else.
    static int loadInt(const rapidjson::Value& value, const char* key);
    // The member's number as a double; 0 when it is missing, null or not a number.
    static double loadFloat(const rapidjson::Value& value, const char* key);
    // The member's text when it is a string; empty text otherwise.
    static std::string loadString(const rapidjson::Value& value, const char* key);
    // toDictionary of the member when it is an object; null otherwise.
    static engine::RefPtr<engine::Dictionary> loadDictionary(const rapidjson::Value& value, const char* key);
    // toArray of the member when it is an array; null otherwise.
    static engine::RefPtr<engine::Array> loadArray(const rapidjson::Value& value, const char* key);

    // When the member is an array: a new array keeping, in order, only the elements of one kind;
    // null when the member is not an array.
    // Booleans as Integer 1 or 0.
    static engine::RefPtr<engine::Array> loadArray_Bool(const rapidjson::Value& value, const char* key);
    // Integers within the 32-bit signed range, as Integers.
    static engine::RefPtr<engine::Array> loadArray_Int(const rapidjson::Value& value, const char* key);
    // Numbers with a fraction or exponent and integers within the 32-bit signed range, as Floats.
    static engine::RefPtr<engine::Array> loadArray_Float(const rapidjson::Value& value, const char* key);
    // Strings, as Strings.
    static engine::RefPtr<engine::Array> loadArray_String(const rapidjson::Value& value, const char* key);

    // A double narrowed to float, out-of-range magnitudes becoming infinities.
    static float narrowToFloat(double number);
};
