#include "Storage/JSONUtils.h"

#include "Storage/JSONLoad.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <rapidjson/document.h>
#include <typeinfo>

using engine::Array;
using engine::Dictionary;
using engine::RefPtr;

namespace {

// The text being written. The string is kept at least as long as what is written and only its
// first `m_length` characters count, so that each piece is stored through a plain pointer after
// one room check, with no length or terminator bookkeeping of std::string per character (that
// bookkeeping, inlined into every append, used to cost more than the characters themselves).
class TextBuffer {
public:
    explicit TextBuffer(std::size_t capacity) { m_text.resize(capacity); }

    std::size_t size() const { return m_length; }
    // Takes back everything written after `length`.
    void truncate(std::size_t length) { m_length = length; }
    void replaceLast(char c) { m_text[m_length - 1] = c; }

    // Room for `count` more characters: write them at the answer, then commit the end.
    char* reserve(std::size_t count)
    {
        if (m_text.size() - m_length < count) {
            m_text.resize(std::max(m_text.size() * 2, m_length + count));
        }
        return m_text.data() + m_length;
    }
    void commit(const char* end) { m_length = static_cast<std::size_t>(end - m_text.data()); }

    void put(char c)
    {
        *reserve(1) = c;
        ++m_length;
    }
    void put(const char* text, std::size_t length)
    {
        std::memcpy(reserve(length), text, length);
        m_length += length;
    }

    std::string take()
    {
        m_text.resize(m_length);
        return std::move(m_text);
    }

private:
    std::string m_text;
    std::size_t m_length = 0;
};

// Which bytes of a text need an escape, and the letter of the short ones (0: \u00XX).
struct EscapeTable {
    bool needed[256] = {};
    char letter[256] = {};
    constexpr EscapeTable()
    {
        for (int c = 0; c < 0x20; ++c) {
            needed[c] = true;
        }
        needed[index('"')] = needed[index('\\')] = true;
        letter[index('"')] = '"';
        letter[index('\\')] = '\\';
        letter[index('\n')] = 'n';
        letter[index('\r')] = 'r';
        letter[index('\t')] = 't';
        letter[index('\b')] = 'b';
        letter[index('\f')] = 'f';
    }
    // A character as a subscript of the tables (all of these are ASCII).
    static constexpr unsigned char index(char c) { return static_cast<unsigned char>(c); }
};
constexpr EscapeTable kEscapes;

void putQuoted(TextBuffer& out, const char* text, std::size_t length)
{
    static const char hexDigits[] = "0123456789abcdef";
    // Room for the text and its quotes; each escape asks for its own extra room.
    char* write = out.reserve(length + 2);
    *write++ = '"';
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!kEscapes.needed[c]) {
            *write++ = static_cast<char>(c);
            continue;
        }
        out.commit(write);
        // Six for the longest escape, the rest of the text and the closing quote.
        write = out.reserve(6 + (length - i - 1) + 1);
        *write++ = '\\';
        if (char letter = kEscapes.letter[c]) {
            *write++ = letter;
        } else {
            *write++ = 'u';
            *write++ = '0';
            *write++ = '0';
            *write++ = hexDigits[c >> 4];
            *write++ = hexDigits[c & 0xf];
        }
    }
    *write++ = '"';
    out.commit(write);
}

void putDecimal(TextBuffer& out, int number)
{
    char* write = out.reserve(16);
    out.commit(std::to_chars(write, write + 16, number).ptr);
}

void putFixed(TextBuffer& out, double number)
{
    // "%f" of the largest double is 316 characters.
    constexpr std::size_t kRoom = 400;
    char* write = out.reserve(kRoom);
    int length = std::snprintf(write, kRoom, "%f", number);
    if (length > 0) {
        out.commit(write + std::min(static_cast<std::size_t>(length), kRoom - 1));
    }
}

bool putArray(TextBuffer& out, const Array* array);
bool putDictionary(TextBuffer& out, const Dictionary* dictionary);

// Writes one element of a container; answers false when it writes nothing (then `*container`
// tells an empty dictionary '{' or array '[' apart from a value of no JSON form). The classes
// the saved game is built of are recognised by their type's identity, cheaply; other type
// objects of the same classes (from another shared object) and subclasses (data-table rows are
// dictionaries of their own class) by a comparison of names and a cast. An infinite or NaN number
// has no JSON form ("%f" would print inf or nan, which no reader accepts), so it is left out like
// an unknown kind; so is an empty container.
bool putValue(TextBuffer& out, const engine::Ref* object, char* container)
{
    const std::type_info& type = typeid(*object);
    if (&type == &typeid(engine::String)) {
        const std::string& text = static_cast<const engine::String*>(object)->getString();
        putQuoted(out, text.data(), text.size());
        return true;
    }
    if (&type == &typeid(Dictionary)) {
        *container = '{';
        return putDictionary(out, static_cast<const Dictionary*>(object));
    }
    if (&type == &typeid(Array)) {
        *container = '[';
        return putArray(out, static_cast<const Array*>(object));
    }
    if (type == typeid(engine::Integer)) {
        putDecimal(out, static_cast<const engine::Integer*>(object)->getValue());
        return true;
    }
    if (type == typeid(engine::Float)) {
        float value = static_cast<const engine::Float*>(object)->getValue();
        if (!std::isfinite(value)) {
            return false;
        }
        putFixed(out, static_cast<double>(value));
        return true;
    }
    if (type == typeid(engine::Double)) {
        double value = static_cast<const engine::Double*>(object)->getValue();
        if (!std::isfinite(value)) {
            return false;
        }
        putFixed(out, value);
        return true;
    }
    if (type == typeid(engine::Bool)) {
        if (static_cast<const engine::Bool*>(object)->getValue()) {
            out.put("true", 4);
        } else {
            out.put("false", 5);
        }
        return true;
    }
    if (const auto* dictionary = dynamic_cast<const Dictionary*>(object)) {
        *container = '{';
        return putDictionary(out, dictionary);
    }
    if (const auto* array = dynamic_cast<const Array*>(object)) {
        *container = '[';
        return putArray(out, array);
    }
    if (const auto* text = dynamic_cast<const engine::String*>(object)) {
        putQuoted(out, text->getString().data(), text->getString().size());
        return true;
    }
    return false;
}

// Writes the object text of `dictionary` and answers true, or writes nothing and answers false
// when it would be empty. Nested containers are written in place and taken back when they turn
// out empty, so the text is built in one buffer.
bool putDictionary(TextBuffer& out, const Dictionary* dictionary)
{
    if (dictionary == nullptr) {
        return false;
    }
    const std::size_t start = out.size();
    out.put('{');
    for (const auto& [key, object] : *dictionary) {
        if (!object) {
            continue;
        }
        const std::size_t mark = out.size();
        putQuoted(out, key.data(), key.size());
        out.put(':');
        char container = 0;
        if (putValue(out, object.get(), &container)) {
            out.put(',');
        } else {
            out.truncate(mark);
        }
    }
    if (out.size() - start < 2) {
        out.truncate(start);
        return false;
    }
    out.replaceLast('}');
    return true;
}

bool putArray(TextBuffer& out, const Array* array)
{
    if (array == nullptr) {
        return false;
    }
    const std::size_t start = out.size();
    out.put('[');
    for (const auto& object : *array) {
        if (!object) {
            break;
        }
        char container = 0;
        if (putValue(out, object.get(), &container)) {
            out.put(',');
        } else if (container == '{') {
            out.put("{},", 3);
        } else if (container == '[') {
            out.put("[],", 3);
        }
    }
    if (out.size() - start < 2) {
        out.truncate(start);
        return false;
    }
    out.replaceLast(']');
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
    TextBuffer buffer(text.size() + 2);
    putQuoted(buffer, text.data(), text.size());
    out += buffer.take();
}

std::string JSONUtils::JSONStringFromParamsDictionary(const Dictionary* dictionary)
{
    // Room for a whole saved game (about 5 KB late in the game) at once, rather than growing to it.
    TextBuffer out(8192);
    putDictionary(out, dictionary);
    return out.take();
}

std::string JSONUtils::JSONStringFromParamsArray(const Array* array)
{
    TextBuffer out(256);
    putArray(out, array);
    return out.take();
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
