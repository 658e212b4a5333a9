// JSON text to and from the engine's dictionaries and arrays. The saved game is built as a
// dictionary of texts, arrays and dictionaries, written with our own compact text builder (no
// spaces, no line breaks, keys in the dictionary's listing order) and read back through rapidjson.
//
// Kinds on writing: Integer "%d", Float (widened) and Double "%f", Bool true/false, String quoted,
// Array and Dictionary nested; any other object, and an infinite or NaN number, is left out.
// Inside a dictionary an empty nested container drops its key; inside an array it is written as
// [] or {}. An empty or null container yields empty text, never "{}" or "[]".
//
// Kinds on reading: a number that fits a 32-bit signed integer becomes an Integer, any other number
// a Float; JSON null is left out. See JSONLoad for the per-value rules.
#pragma once

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"

#include <string>

class JSONUtils {
public:
    // JSON object text of `dictionary`; empty text when it is null or writes nothing.
    static std::string JSONStringFromParamsDictionary(const engine::Dictionary* dictionary);
    // JSON array text of `array`; empty text when it is null or writes nothing. The walk stops at
    // the first null element.
    static std::string JSONStringFromParamsArray(const engine::Array* array);
    // The same for a container just built (`JSONStringFromParamsDictionary(model->toDictionary())`).
    static std::string JSONStringFromParamsDictionary(const engine::RefPtr<engine::Dictionary>& dictionary)
    {
        return JSONStringFromParamsDictionary(dictionary.get());
    }
    static std::string JSONStringFromParamsArray(const engine::RefPtr<engine::Array>& array)
    {
        return JSONStringFromParamsArray(array.get());
    }

    // The dictionary held by `text`, or null when it does not parse or its root is not an object.
    static engine::RefPtr<engine::Dictionary> dictionaryFromString(std::string text);
    // The array held by `text`, or null when it does not parse or its root is not an array.
    static engine::RefPtr<engine::Array> arrayFromString(std::string text);

    // Deepest nesting of objects and arrays that the readers accept. Nothing the game writes comes
    // near it; deeper text is refused so that a damaged file cannot exhaust the stack.
    static constexpr int kMaxNesting = 256;

    // Appends `text` between double quotes, escaping what JSON requires (quote, backslash and
    // control characters), so that whatever the writer produces can be read back.
    static void appendQuoted(std::string& out, const std::string& text);
};
