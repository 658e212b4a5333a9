#include "Storage/JSONUtils.h"

#include "Storage/JSONLoad.h"
#include "engine/base/Log.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <rapidjson/document.h>
#include <typeinfo>

using engine::Array;
using engine::Dictionary;
using engine::RefPtr;

namespace {

void appendDecimal(std::string& out, int number)
{
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

void appendFixed(std::string& out, double number)
{
    // "%f" of the largest double is 316 characters.
    char buffer[400];
    int length = std::snprintf(buffer, sizeof buffer, "%f", number);
    if (length > 0) {
        out.append(buffer, static_cast<std::size_t>(length) < sizeof buffer ? static_cast<std::size_t>(length)
                                                                            : sizeof buffer - 1);
    }
}

enum class Kind { Text, Float, Integer, Double, Bool, Dictionary, Array, Other };

// The kind of a container element. The exact classes are recognised first, cheaply; subclasses
// (data-table rows are dictionaries of their own class) are found by a cast.
Kind kindOf(const engine::Ref* object)
{
    const std::type_info& type = typeid(*object);
    if (type == typeid(engine::String)) {
        return Kind::Text;
    }
    if (type == typeid(Dictionary)) {
        return Kind::Dictionary;
    }
    if (type == typeid(Array)) {
        return Kind::Array;
    }
    if (type == typeid(engine::Integer)) {
        return Kind::Integer;
    }
    if (type == typeid(engine::Float)) {
        return Kind::Float;
    }
    if (type == typeid(engine::Double)) {
        return Kind::Double;
    }
    if (type == typeid(engine::Bool)) {
        return Kind::Bool;
    }
    if (dynamic_cast<const Dictionary*>(object)) {
        return Kind::Dictionary;
    }
    if (dynamic_cast<const Array*>(object)) {
        return Kind::Array;
    }
    if (dynamic_cast<const engine::String*>(object)) {
        return Kind::Text;
    }
    return Kind::Other;
}

bool appendArray(std::string& out, const Array* array);
bool appendDictionary(std::string& out, const Dictionary* dictionary);

// Appends one value of a known kind; answers false when it writes nothing. An infinite or NaN
// number has no JSON form ("%f" would print inf or nan, which no reader accepts), so it is left out
// like an unknown kind; so is an empty container.
bool appendValue(std::string& out, const engine::Ref* object, Kind kind)
{
    switch (kind) {
    case Kind::Text:
        JSONUtils::appendQuoted(out, static_cast<const engine::String*>(object)->getString());
        return true;
    case Kind::Integer:
        appendDecimal(out, static_cast<const engine::Integer*>(object)->getValue());
        return true;
    case Kind::Float: {
        float value = static_cast<const engine::Float*>(object)->getValue();
        if (!std::isfinite(value)) {
            return false;
        }
        appendFixed(out, static_cast<double>(value));
        return true;
    }
    case Kind::Double: {
        double value = static_cast<const engine::Double*>(object)->getValue();
        if (!std::isfinite(value)) {
            return false;
        }
        appendFixed(out, value);
        return true;
    }
    case Kind::Bool:
        out += static_cast<const engine::Bool*>(object)->getValue() ? "true" : "false";
        return true;
    case Kind::Dictionary: return appendDictionary(out, dynamic_cast<const Dictionary*>(object));
    case Kind::Array: return appendArray(out, static_cast<const Array*>(object));
    case Kind::Other: return false;
    }
    return false;
}

// Appends the object text of `dictionary` and answers true, or appends nothing and answers false
// when it would be empty. Nested containers are written in place and taken back when they turn
// out empty, so the text is built in one buffer.
bool appendDictionary(std::string& out, const Dictionary* dictionary)
{
    if (dictionary == nullptr) {
        return false;
    }
    const std::size_t start = out.size();
    out += '{';
    for (const auto& [key, object] : *dictionary) {
        if (!object) {
            continue;
        }
        const std::size_t mark = out.size();
        JSONUtils::appendQuoted(out, key);
        out += ':';
        if (appendValue(out, object.get(), kindOf(object.get()))) {
            out += ',';
        } else {
            out.resize(mark);
        }
    }
    if (out.size() - start < 2) {
        out.resize(start);
        return false;
    }
    out.back() = '}';
    return true;
}

bool appendArray(std::string& out, const Array* array)
{
    if (array == nullptr) {
        return false;
    }
    const std::size_t start = out.size();
    out += '[';
    for (const auto& object : *array) {
        if (!object) {
            break;
        }
        Kind kind = kindOf(object.get());
        if (appendValue(out, object.get(), kind)) {
            out += ',';
        } else if (kind == Kind::Dictionary) {
            out += "{},";
        } else if (kind == Kind::Array) {
            out += "[],";
        }
    }
    if (out.size() - start < 2) {
        out.resize(start);
        return false;
    }
    out.back() = ']';
    return true;
}

// Whether the objects and arrays of `text` nest deeper than the readers accept. Brackets inside
// strings do not count; the parser can never be deeper than this count, valid text or not.
bool nestsTooDeep(const std::string& text)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > JSONUtils::kMaxNesting) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == '\0') {
            // The parser reads the text as a zero-terminated string.
            break;
        }
    }
    return false;
}

bool parse(const std::string& text, rapidjson::Document& document)
{
    if (nestsTooDeep(text)) {
        engine::logWarning("JSON text nests deeper than %d levels; not read", JSONUtils::kMaxNesting);
        return false;
    }
    document.Parse(text.c_str());
    return !document.HasParseError();
}

} // namespace

void JSONUtils::appendQuoted(std::string& out, const std::string& text)
{
    static const char hexDigits[] = "0123456789abcdef";
    out += '"';
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        out.append(text, runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            out += "\\u00";
            out += hexDigits[c >> 4];
            out += hexDigits[c & 0xf];
            break;
        }
    }
    out.append(text, runStart, std::string::npos);
    out += '"';
}

std::string JSONUtils::JSONStringFromParamsDictionary(const Dictionary* dictionary)
{
    // Room for a whole saved game (about 5 KB late in the game) at once, rather than growing to it.
    std::string out;
    out.reserve(8192);
    appendDictionary(out, dictionary);
    return out;
}

std::string JSONUtils::JSONStringFromParamsArray(const Array* array)
{
    std::string out;
    appendArray(out, array);
    return out;
}

RefPtr<Dictionary> JSONUtils::dictionaryFromString(std::string text)
{
    rapidjson::Document document;
    if (!parse(text, document) || !document.IsObject()) {
        return nullptr;
    }
    return JSONLoad::toDictionary(document);
}

RefPtr<Array> JSONUtils::arrayFromString(std::string text)
{
    rapidjson::Document document;
    if (!parse(text, document) || !document.IsArray()) {
        return nullptr;
    }
    return JSONLoad::toArray(document);
}
