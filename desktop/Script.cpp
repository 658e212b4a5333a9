/*
 * Turns the text of a script into a flat list of checked commands, or into one message of the form
 * "FILE:LINE: message". `loadScript` reads the bytes and hands them to `parseScript`, which cuts
 * them into lines and feeds them in order to a single `Parser`. The parser carries state from line
 * to line: which repeat blocks are open and whether the app would be in the background at that
 * point. Lines therefore have to arrive in file order, and `finish` has to follow the last one to
 * catch a block left open. Repeats are unrolled during parsing, and the first mistake ends the
 * parse with no script returned.
 */
#include "Script.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

namespace host {
namespace {

// Only the space and the tab separate words. A carriage return is not a blank here, which is why
// `parseLine` strips it from the line end first.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The views point into `text`, so they are valid only as long as the characters behind it. Runs of
// blanks count as one separator, and a text of blanks alone gives an empty list.
std::vector<std::string_view> splitWords(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) {
            ++i;
        }
        std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

// A decimal number in the C locale's notation ("12", "-0.5", "+3e2"); no "inf" or "nan".
std::optional<double> parseNumber(std::string_view word)
{
    // Stream extraction would accept a leading plus by itself, but the sign is taken off here so
    // that a doubled one is refused: "+5" goes on as "5", while "+-5" stops here instead of being
    // read as -5.
    if (!word.empty() && word[0] == '+') {
        word.remove_prefix(1);
        if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
            return std::nullopt;
        }
    }
    // Digits, a point, a sign and an exponent only: no hexadecimal, "inf", "nan" or spaces. Read
    // in the classic locale whatever the program's is (the browser's C++ library has no
    // floating-point from_chars).
    if (word.empty() || word.find_first_not_of("0123456789.eE+-") != std::string_view::npos) {
        return std::nullopt;
    }
    std::istringstream in{std::string(word)};
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    // The whole word must be used up by the number. "12-3" passes the character check above, but
    // it is refused here because it is not one number from end to end. A value too large for a
    // double, such as "1e999", is refused as well.
    if (in.fail() || in.peek() != std::char_traits<char>::eof() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// "\n" in an expect-text's text is a line break; everything else stays as written.
std::string unescapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a backslash followed by `n` is replaced, and the extra `++i` skips that `n`. A
        // backslash before another character, or at the very end of the text, is copied as it
        // stands.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool endsWithPng(std::string_view name)
{
    // A name needs at least one character before the ending, so ".png" alone is refused. Only the
    // all-lower and all-upper spellings pass; "a.Png" does not.
    if (name.size() <= 4) {
        return false;
    }
    std::string_view tail = name.substr(name.size() - 4);
    return tail == ".png" || tail == ".PNG";
}

// One row for each command whose arguments are plain numbers. Commands that take text or form
// blocks are handled in `parseLine` before this table is searched.
struct CommandShape {
    const char* name;
    ScriptOp op;
    // What the numbers are called, in order, for messages ("X Y SECONDS").
    const char* arguments;
    // The exact count of numbers the command takes. It must not exceed the size of the `values`
    // array in `parseLine`, which is 5, the count for `drag`.
    int numbers;
};

constexpr CommandShape kShapes[] = {
    {"wait", ScriptOp::Wait, "SECONDS", 1},
    {"tap", ScriptOp::Tap, "X Y", 2},
    {"hold", ScriptOp::Hold, "X Y SECONDS", 3},
    {"drag", ScriptOp::Drag, "X1 Y1 X2 Y2 SECONDS", 5},
    {"clock", ScriptOp::ClockAdvance, "+SECONDS", 1},
    {"clock-jump", ScriptOp::ClockJump, "±SECONDS", 1},
    {"background", ScriptOp::Background, "", 0},
    {"foreground", ScriptOp::Foreground, "", 0},
    {"quit", ScriptOp::Quit, "", 0},
};

// Fifteen significant digits print the limits in plain notation: 3200000000 comes out in full,
// where the default precision of six would give 3.2e+09. Whole numbers get no trailing zeros,
// unlike with `std::to_string` on a double.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Checks the lines as if the script were being played, so that a command that makes no sense at
// its place, such as a tap while the app is away, is reported before the run starts. One object
// serves one file.
class Parser {
public:
    explicit Parser(const std::string& fileName) : m_fileName(fileName) {}

    // False with the message in `error`.
    bool parseLine(std::string_view line, int number, std::vector<ScriptCommand>& out, std::string& error)
    {
        // `fail` and `openRepeat` take the line number from this member, so it has to be set
        // before anything on the line is checked.
        m_number = number;
        // Files with Windows line ends are split at the line feed only, which leaves the carriage
        // return on the line. Left there, it would become part of the last word or of the text to
        // look for.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::size_t start = 0;
        while (start < line.size() && isBlank(line[start])) {
            ++start;
        }
        line.remove_prefix(start);
        if (line.empty() || line[0] == '#') {
            return true;
        }
        std::size_t wordEnd = 0;
        while (wordEnd < line.size() && !isBlank(line[wordEnd])) {
            ++wordEnd;
        }
        std::string_view word = line.substr(0, wordEnd);
        ScriptCommand command;
        command.line = number;
        // This case comes before comments are cut off, since a `#` belongs to the text here.
        if (word == "expect-text") {
            // The text is everything after the one blank that follows the command, comment signs
            // and blanks included.
            if (wordEnd + 1 >= line.size()) {
                return fail("expect-text needs the text to look for", error);
            }
            command.op = ScriptOp::ExpectText;
            command.text = unescapeText(line.substr(wordEnd + 1));
            out.push_back(std::move(command));
            return true;
        }
        std::string_view rest = line.substr(wordEnd);
        // The cut is made in the part after the command word, wherever the `#` stands. So "wait
        // 1#pause" waits one second, "quit#now" is an unknown command, and a screenshot's file
        // name cannot contain a `#`.
        if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
            rest = rest.substr(0, hash);
        }
        std::vector<std::string_view> words = splitWords(rest);
        if (word == "repeat") {
            return openRepeat(words, out, error);
        }
        if (word == "end") {
            return closeRepeat(words, out, error);
        }
        if (word == "screenshot") {
            if (words.size() != 1) {
                return fail("screenshot takes one file name (FILE.png), given " +
                                std::to_string(words.size()) + " words",
                            error);
            }
            if (!endsWithPng(words[0])) {
                return fail("screenshot writes a PNG: the file name ends with .png, not " + quoted(words[0]),
                            error);
            }
            command.op = ScriptOp::Screenshot;
            command.text = std::string(words[0]);
            out.push_back(std::move(command));
            return true;
        }
        const CommandShape* shape = nullptr;
        for (const CommandShape& candidate : kShapes) {
            if (word == candidate.name) {
                shape = &candidate;
            }
        }
        if (!shape) {
            return fail("unknown command " + quoted(word), error);
        }
        // Besides giving the user a clear message, this check keeps the loop below within
        // `values`: once it has passed, there are as many words as the table's row asks for, at
        // most five.
        if (static_cast<int>(words.size()) != shape->numbers) {
            std::string wanted = shape->numbers == 0
                                     ? std::string(shape->name) + " takes nothing"
                                     : std::string(shape->name) + " takes " + shape->arguments;
            return fail(wanted + ", given " + std::to_string(words.size()) +
                            (words.size() == 1 ? " value" : " values"),
                        error);
        }
        double values[5] = {};
        for (std::size_t i = 0; i < words.size(); ++i) {
            std::optional<double> value = parseNumber(words[i]);
            if (!value) {
                return fail(std::string(shape->name) + ": " + quoted(words[i]) + " is not a number", error);
            }
            values[i] = *value;
        }
        command.op = shape->op;
        switch (shape->op) {
        case ScriptOp::Wait:
            if (!checkRange(shape->name, "seconds", values[0], 0, kScriptMaxWaitSeconds, error)) {
                return false;
            }
            command.seconds = values[0];
            break;
        case ScriptOp::Drag:
            // The end point and the duration are particular to `drag` and are read here. The start
            // point sits in the first two values, as for `tap` and `hold`, so the case then falls
            // through to share their check.
            if (!checkPoint(shape->name, values[2], values[3], error)) {
                return false;
            }
            command.to = engine::Vec2(static_cast<float>(values[2]), static_cast<float>(values[3]));
            if (!checkRange(shape->name, "seconds", values[4], 0, kScriptMaxWaitSeconds, error)) {
                return false;
            }
            command.seconds = values[4];
            [[fallthrough]];
        case ScriptOp::Tap:
        case ScriptOp::Hold:
            if (!checkPoint(shape->name, values[0], values[1], error)) {
                return false;
            }
            command.from = engine::Vec2(static_cast<float>(values[0]), static_cast<float>(values[1]));
            if (shape->op == ScriptOp::Hold) {
                if (!checkRange(shape->name, "seconds", values[2], 0, kScriptMaxWaitSeconds, error)) {
                    return false;
                }
                command.seconds = values[2];
            }
            // Whether the app is away is known from the lines before this one, so touches that
            // could not arrive are refused at parse time and the runner needs no such check.
            if (m_inBackground) {
                return fail(std::string(shape->name) + ": the app is in the background (since line " +
                                std::to_string(m_backgroundLine) + "); no finger reaches it",
                            error);
            }
            break;
        case ScriptOp::ClockAdvance:
            // The range check below would refuse a negative number too. This one comes first in
            // order to point to the command that does accept it.
            if (values[0] < 0) {
                return fail("clock only moves time on; clock-jump sets the wall clock back", error);
            }
            if (!checkRange(shape->name, "seconds", values[0], 0, kScriptMaxClockSeconds, error)) {
                return false;
            }
            command.seconds = values[0];
            break;
        case ScriptOp::ClockJump:
            if (!checkRange(shape->name, "seconds", values[0], -kScriptMaxClockSeconds,
                            kScriptMaxClockSeconds, error)) {
                return false;
            }
            command.seconds = values[0];
            break;
        case ScriptOp::Background:
            if (m_inBackground) {
                return fail("background: the app is already in the background (since line " +
                                std::to_string(m_backgroundLine) + ")",
                            error);
            }
            // The state changes only once the command has been accepted. The line is kept so that
            // later messages can name where the app went away.
            m_inBackground = true;
            m_backgroundLine = number;
            break;
        case ScriptOp::Foreground:
            if (!m_inBackground) {
                return fail("foreground: the app is not in the background", error);
            }
            m_inBackground = false;
            break;
        // `quit` ends up here, as it has no numbers to check. Lines after it are still parsed and
        // checked.
        default: break;
        }
        out.push_back(std::move(command));
        return true;
    }

    // False with the message in `error` when a repeat block is still open at the end of the file.
    bool finish(std::string& error)
    {
        if (m_repeats.empty()) {
            return true;
        }
        // The error is reported at the innermost open `repeat`, not at the last line of the file,
        // because that is the line whose `end` is missing.
        m_number = m_repeats.back().line;
        return fail("repeat without its end", error);
    }

private:
    // An open `repeat N` block: where its commands begin in the output and how often they run.
    struct OpenRepeat {
        // An index and not a pointer, since the output vector may move its elements as it grows.
        std::size_t firstCommand;
        long count;
        int line;
        bool inBackground;
    };

    bool openRepeat(const std::vector<std::string_view>& words, const std::vector<ScriptCommand>& out,
                    std::string& error)
    {
        if (words.size() != 1) {
            return fail("repeat takes COUNT, given " + std::to_string(words.size()) +
                            (words.size() == 1 ? " value" : " values"),
                        error);
        }
        std::optional<double> count = parseNumber(words[0]);
        // Exponents are fine as long as the value is whole: "1e3" means 1000 turns, while "2.5" is
        // refused.
        if (!count || *count != std::floor(*count)) {
            return fail("repeat: " + quoted(words[0]) + " is not a whole number", error);
        }
        // Checked before the conversion to `long`, so the cast always has a value that fits. The
        // lower bound of 1 also keeps `count - 1` in `closeRepeat` from going below zero.
        if (!checkRange("repeat", "counts", *count, 1, kScriptMaxRepeat, error)) {
            return false;
        }
        m_repeats.push_back({out.size(), static_cast<long>(*count), m_number, m_inBackground});
        return true;
    }

    // The block's commands are copied in place as often as asked: the runner never sees a repeat.
    bool closeRepeat(const std::vector<std::string_view>& words, std::vector<ScriptCommand>& out,
                     std::string& error)
    {
        if (!words.empty()) {
            return fail("end takes nothing", error);
        }
        if (m_repeats.empty()) {
            return fail("end without a repeat", error);
        }
        // `end` closes the most recently opened block. An inner block is thus already unrolled
        // when the outer one closes, and its copies are multiplied along with the rest.
        const OpenRepeat block = m_repeats.back();
        m_repeats.pop_back();
        // The body was checked once, starting from the state at `repeat`. If it ended in the other
        // state, the second copy would start under different conditions: a body of just
        // `background` would send away an app that is already away.
        if (block.inBackground != m_inBackground) {
            return fail("the repeat of line " + std::to_string(block.line) +
                            " must end where it began: in the foreground or in the background",
                        error);
        }
        const std::size_t size = out.size() - block.firstCommand;
        // The total is worked out in doubles, where the product cannot overflow, and before any
        // memory is reserved. With 20 commands in the block, nothing before it and a count of
        // 100000, it is 20 + 20 * 99999 = 2000000, which is over the limit.
        if (static_cast<double>(out.size()) +
                static_cast<double>(size) * static_cast<double>(block.count - 1) >
            kScriptMaxCommands) {
            return fail("the repeat of line " + std::to_string(block.line) + " makes more than " +
                            number(kScriptMaxCommands) + " commands",
                        error);
        }
        out.reserve(out.size() + size * static_cast<std::size_t>(block.count - 1));
        // The first turn is already in `out`, so copying starts at 1. A block of 2 commands with a
        // count of 3 gets 2 * 2 = 4 more. Copies keep their `line`, so a failure in a later turn
        // still names the right line of the file.
        for (long copy = 1; copy < block.count; ++copy) {
            for (std::size_t i = 0; i < size; ++i) {
                out.push_back(out[block.firstCommand + i]);
            }
        }
        return true;
    }

    // Always returns false, so that a caller can report and give up in a single `return`.
    bool fail(const std::string& message, std::string& error) const
    {
        error = m_fileName + ":" + std::to_string(m_number) + ": " + message;
        return false;
    }

    // Both bounds are allowed values. `what` is a plural noun that begins the message, as in
    // "wait: seconds go from 0 to 1000000, not -1".
    bool checkRange(const char* command, const char* what, double value, double low, double high,
                    std::string& error) const
    {
        if (value >= low && value <= high) {
            return true;
        }
        return fail(std::string(command) + ": " + what + " go from " + number(low) + " to " + number(high) +
                        ", not " + number(value),
                    error);
    }

    bool checkPoint(const char* command, double x, double y, std::string& error) const
    {
        return checkRange(command, "points", x, -kScriptMaxCoordinate, kScriptMaxCoordinate, error) &&
               checkRange(command, "points", y, -kScriptMaxCoordinate, kScriptMaxCoordinate, error);
    }

    // A reference, so the name passed to the constructor must outlive the parser. In `parseScript`
    // the parser is a local and the name belongs to the caller.
    const std::string& m_fileName;
    int m_number = 0;
    bool m_inBackground = false;
    int m_backgroundLine = 0;
    std::vector<OpenRepeat> m_repeats;
};

} // namespace

std::optional<Script> parseScript(std::string_view source, const std::string& fileName, std::string& error)
{
    Script script;
    script.fileName = fileName;
    Parser parser(fileName);
    // Some editors begin a UTF-8 file with a byte-order mark.
    if (source.substr(0, 3) == "\xEF\xBB\xBF") {
        source.remove_prefix(3);
    }
    int number = 0;
    std::size_t start = 0;
    // A last line without a line feed is still parsed, because `end` is then set to the end of the
    // source. A line feed at the very end does not produce an extra empty line.
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos) {
            end = source.size();
        }
        ++number;
        if (!parser.parseLine(source.substr(start, end - start), number, script.commands, error)) {
            return std::nullopt;
        }
        start = end + 1;
    }
    if (!parser.finish(error)) {
        return std::nullopt;
    }
    return script;
}

std::optional<Script> loadScript(const std::string& path, std::string& error)
{
    std::error_code problem;
    // Opening a folder as a stream can succeed on some systems and fail only on reading, so
    // folders are sorted out first. The overload with an error code does not throw; a path that
    // does not exist gives false here and is reported by the failed open below.
    if (std::filesystem::is_directory(path, problem)) {
        error = path + ": cannot read it (a folder)";
        return std::nullopt;
    }
    // Binary mode hands over the bytes unchanged; `parseLine` deals with carriage returns itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read it (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = path + ": cannot read it";
        return std::nullopt;
    }
    return parseScript(text.str(), path, error);
}

long scriptFrames(double seconds)
{
    // For example, 0.5 s gives 30 frames, 0.01 s (0.6 of a frame) gives 1, and 0.008 s (0.48)
    // gives none. The longest wait the parser accepts makes 60000000 frames, which fits a 32-bit
    // `long`.
    return std::lround(seconds * 60);
}

} // namespace host
