// Reader of XML property lists into the engine's containers, for the game's data tables and the
// sprite atlases.
//
// <dict> becomes a Dictionary (keys in file order; a repeated key replaces the earlier value in
// its place), <array> an Array, and every scalar a String holding its text, because the data
// tables parse their values themselves: <string> as written, <integer> and <real> as their
// (trimmed) text, <true/> as "1" and <false/> as "0" (so both String::intValue and
// String::boolValue read them), <date> as its text and <data> as its base64 text without white
// space.
//
// A missing file, malformed XML or a document that is not a property list answers null with one
// log line. Thread-safe: every call works on its own document and keeps no state.
#pragma once

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"

#include <string>
#include <string_view>

namespace engine {

class PlistReader {
public:
    // `path` is a name resolved through FileUtils or an absolute path. Null when the root value
    // is not an array (or a dictionary) or the file cannot be read.
    static RefPtr<Array> arrayWithContentsOfFile(const std::string& path);
    static RefPtr<Dictionary> dictionaryWithContentsOfFile(const std::string& path);

    static RefPtr<Array> arrayWithContentsOfString(std::string_view xml);
    static RefPtr<Dictionary> dictionaryWithContentsOfString(std::string_view xml);

    // The root value of whatever kind (Array, Dictionary or String); null when malformed.
    // `origin` names the source in the log line.
    static RefPtr<Ref> objectWithContentsOfString(std::string_view xml, const std::string& origin = "text");
};

} // namespace engine
