/*
 * Turns property list XML into a tree of arrays, dictionaries and strings. Text from a caller or a
 * file goes through `parseText`, which builds the XML document and lets a `Parser` walk it
 * recursively; `rootAs` then checks the root's type for the typed readers. Scalars of every kind
 * become strings, so the reader of a table does the converting. Parsing is all or nothing: a null
 * from any level travels up and drops the whole tree, and the failure is logged once, by the step
 * that found it.
 */
#include "engine/files/PlistReader.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

#include <cstring>
#include <optional>
#include <tinyxml2.h>

namespace engine {
namespace {

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

// Deeper nesting than any real table; a guard against hostile files exhausting the stack.
constexpr int kMaxDepth = 200;

// A fixed set of characters, unlike `std::isspace`, which depends on the locale and is undefined
// for negative `char` values such as UTF-8 bytes.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string trimmed(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && isSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Use one parser for each document: `m_error` is not cleared between parses. Every null result
// inside has to come with an error set through `fail`, since `parseText` logs that text.
class Parser {
public:
    // The error of the last failed parse, for the one log line.
    const std::string& error() const { return m_error; }

    RefPtr<Ref> parseDocument(const tinyxml2::XMLDocument& document)
    {
        const XMLElement* root = document.RootElement();
        if (!root) {
            return fail("no root element");
        }
        if (std::strcmp(root->Name(), "plist") == 0) {
            // Only the first element inside <plist> is read; later siblings are ignored. A
            // document whose root is the value itself, with no <plist> around it, is accepted too.
            const XMLElement* value = root->FirstChildElement();
            if (!value) {
                return fail("empty <plist>");
            }
            return parseValue(*value, 0);
        }
        return parseValue(*root, 0);
    }

private:
    RefPtr<Ref> fail(std::string message)
    {
        // The first message is kept, so a later failure cannot hide the original cause.
        if (m_error.empty()) {
            m_error = std::move(message);
        }
        return nullptr;
    }

    // The concatenated text of a scalar element; nullopt (with the error set) when it holds
    // elements instead of text.
    std::optional<std::string> textOf(const XMLElement& element)
    {
        std::string text;
        // Text may come in several nodes, for example when a comment splits it: "a", a comment and
        // "b" give "ab". Nodes that are neither text nor elements are skipped.
        for (const XMLNode* child = element.FirstChild(); child; child = child->NextSibling()) {
            if (const auto* node = child->ToText()) {
                text += node->Value();
            } else if (child->ToElement()) {
                fail(std::string("element inside <") + element.Name() + "> on line " +
                     std::to_string(element.GetLineNum()));
                return std::nullopt;
            }
        }
        return text;
    }

    // Answers null only on failure; empty containers and empty strings are real objects.
    // Containers recurse with `depth + 1`, and `parseDictionary` calls back here for its values.
    RefPtr<Ref> parseValue(const XMLElement& element, int depth)
    {
        // The root value has depth 0, so a value at depth 200 is still read and one at 201 fails.
        if (depth > kMaxDepth) {
            return fail("nested too deeply");
        }
        const char* name = element.Name();
        if (std::strcmp(name, "dict") == 0) {
            return parseDictionary(element, depth);
        }
        if (std::strcmp(name, "array") == 0) {
            auto array = Array::create();
            for (const XMLElement* child = element.FirstChildElement(); child;
                 child = child->NextSiblingElement()) {
                RefPtr<Ref> value = parseValue(*child, depth + 1);
                // One bad item fails the whole array. Skipping it would shift the later items to
                // other indexes.
                if (!value) {
                    return nullptr;
                }
                array->addObject(value);
            }
            return array;
        }
        if (std::strcmp(name, "true") == 0) {
            // Booleans become "1" and "0", the same kind of object as numbers, so a reader can
            // treat both alike.
            return String::create("1");
        }
        if (std::strcmp(name, "false") == 0) {
            return String::create("0");
        }
        bool isString = std::strcmp(name, "string") == 0;
        bool isNumber = std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0;
        bool isDate = std::strcmp(name, "date") == 0;
        bool isData = std::strcmp(name, "data") == 0;
        if (!isString && !isNumber && !isDate && !isData) {
            return fail(std::string("unknown element <") + name + "> on line " +
                        std::to_string(element.GetLineNum()));
        }
        std::optional<std::string> text = textOf(element);
        if (!text) {
            return nullptr;
        }
        if (isString) {
            // Strings keep their spaces and line breaks, which may be part of the text. Numbers
            // and dates, further down, are trimmed.
            return String::create(*text);
        }
        if (isData) {
            // Data stays in its encoded text form, with only the whitespace of wrapped lines
            // removed: "AQ", a line break and "ID" become "AQID".
            std::string compact;
            for (char c : *text) {
                if (!isSpace(c)) {
                    compact.push_back(c);
                }
            }
            return String::create(compact);
        }
        return String::create(trimmed(*text));
    }

    // Children are taken in pairs, a <key> and the element after it, so each round moves on by
    // two. With two keys in a row the second is taken as the first one's value, and `parseValue`
    // rejects it as an unknown element. An empty <dict> gives an empty dictionary.
    RefPtr<Ref> parseDictionary(const XMLElement& element, int depth)
    {
        auto dictionary = Dictionary::create();
        const XMLElement* child = element.FirstChildElement();
        while (child) {
            if (std::strcmp(child->Name(), "key") != 0) {
                return fail(std::string("<") + child->Name() + "> where a <key> belongs on line " +
                            std::to_string(child->GetLineNum()));
            }
            // The key is used exactly as written, without trimming, so spaces inside <key> are
            // part of the name.
            std::optional<std::string> key = textOf(*child);
            if (!key) {
                return nullptr;
            }
            const XMLElement* valueElement = child->NextSiblingElement();
            if (!valueElement) {
                return fail("key \"" + *key + "\" has no value");
            }
            RefPtr<Ref> value = parseValue(*valueElement, depth + 1);
            if (!value) {
                return nullptr;
            }
            dictionary->setObject(value, *key);
            child = valueElement->NextSiblingElement();
        }
        return dictionary;
    }

    std::string m_error;
};

RefPtr<Ref> parseText(std::string_view xml, const std::string& origin)
{
    tinyxml2::XMLDocument document;
    // The length is passed because a `string_view` need not end in a null character.
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        const char* detail = document.ErrorStr();
        logError("property list %s is not well-formed XML: %s", origin.c_str(), detail ? detail : "?");
        return nullptr;
    }
    // `document` owns the elements the parser walks, so it must outlive this call. The result
    // holds copies of the text and does not depend on it.
    Parser parser;
    RefPtr<Ref> root = parser.parseDocument(document);
    if (!root) {
        logError("property list %s is malformed: %s", origin.c_str(), parser.error().c_str());
    }
    return root;
}

template <typename T> RefPtr<T> rootAs(RefPtr<Ref> root, const std::string& origin, const char* kind)
{
    // Whoever produced the null has already logged why, so a second line is not added.
    if (!root) {
        return nullptr;
    }
    if (auto* typed = dynamicCast<T>(root)) {
        // The new reference is taken while `root` still holds the object, so the object survives
        // when the parameter goes.
        return RefPtr<T>(typed);
    }
    logError("property list %s does not hold %s at its root", origin.c_str(), kind);
    return nullptr;
}

RefPtr<Ref> parseFile(const std::string& path)
{
    std::optional<std::string> data = FileUtils::getInstance()->getFileData(path);
    // `getFileData` has logged the missing or unreadable file. An empty file does get through and
    // is reported by `parseText` as not well-formed.
    if (!data) {
        return nullptr;
    }
    return parseText(*data, path);
}

} // namespace

// The only reader that accepts any root type, a single string included; the caller has to check
// what it got. `origin` serves just to name the source in log lines.
RefPtr<Ref> PlistReader::objectWithContentsOfString(std::string_view xml, const std::string& origin)
{
    return parseText(xml, origin);
}

RefPtr<Array> PlistReader::arrayWithContentsOfString(std::string_view xml)
{
    // Text has no path, so "text" stands in for one in the log, both for parse errors and for a
    // wrong root type.
    return rootAs<Array>(parseText(xml, "text"), "text", "an array");
}

RefPtr<Dictionary> PlistReader::dictionaryWithContentsOfString(std::string_view xml)
{
    return rootAs<Dictionary>(parseText(xml, "text"), "text", "a dictionary");
}

RefPtr<Array> PlistReader::arrayWithContentsOfFile(const std::string& path)
{
    return rootAs<Array>(parseFile(path), path, "an array");
}

RefPtr<Dictionary> PlistReader::dictionaryWithContentsOfFile(const std::string& path)
{
    return rootAs<Dictionary>(parseFile(path), path, "a dictionary");
}

} // namespace engine
