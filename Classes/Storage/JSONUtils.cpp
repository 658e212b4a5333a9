#include "Storage/JSONUtils.h"

#include <rapidjson/document.h>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "Storage/JSONLoad.h"
#include "engine/base/Log.h"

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

// Appends a boxed scalar (text, number or boolean); answers false for any other kind. An infinite or
// NaN number has no JSON form ("%f" would print inf or nan, which no reader accepts), so it is left
// out like an unknown kind.
bool appendScalar(std::string& out, engine::Ref* object)
{
    if (auto* text = dynamic_cast<engine::String*>(object)) {
        JSONUtils::appendQuoted(out, text->getString());
    } else if (auto* number = dynamic_cast<engine::Float*>(object)) {
        if (!std::isfinite(number->getValue())) {
            return false;
        }
        appendFixed(out, static_cast<double>(number->getValue()));
    } else if (auto* integer = dynamic_cast<engine::Integer*>(object)) {
        appendDecimal(out, integer->getValue());
    } else if (auto* real = dynamic_cast<engine::Double*>(object)) {
        if (!std::isfinite(real->getValue())) {
            return false;
        }
        appendFixed(out, real->getValue());
    } else if (auto* flag = dynamic_cast<engine::Bool*>(object)) {
        out += flag->getValue() ? "true" : "false";
    } else {
        return false;
    }
    return true;
}

bool appendArray(std::string& out, const Array* array);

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
        bool written;
        if (auto* nested = dynamic_cast<const Dictionary*>(object.get())) {
            written = appendDictionary(out, nested);
        } else if (auto* list = dynamic_cast<const Array*>(object.get())) {
            written = appendArray(out, list);
        } else {
            written = appendScalar(out, object.get());
        }
        if (written) {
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
        if (auto* nested = dynamic_cast<const Dictionary*>(object.get())) {
            if (!appendDictionary(out, nested)) {
                out += "{}";
            }
            out += ',';
        } else if (auto* list = dynamic_cast<const Array*>(object.get())) {
            if (!appendArray(out, list)) {
                out += "[]";
            }
            out += ',';
        } else if (appendScalar(out, object.get())) {
            out += ',';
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

}  // namespace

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
    std::string out;
    out.reserve(1024);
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
