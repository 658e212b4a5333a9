/*
 * Reveals a text one character at a time, as a typewriter would, and reports progress to a
 * delegate. A step shows the next character and schedules its successor as a tagged action, so at
 * most one step should be waiting; the methods that start a run or change speed therefore cancel
 * that tag first. Position is kept both in characters and in bytes because the text is UTF-8. A
 * run stops when its budget of lines is used up or the text ends, and a later run carries on from
 * there.
 */
#include "Scenes/CommandText.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

namespace {

// A byte that continues a UTF-8 sequence (10xxxxxx) rather than starting a character.
bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

unsigned countCharacters(const std::string& text)
{
    unsigned count = 0;
    for (char byte : text) {
        // Counting lead bytes gives characters: "あ\n" has four bytes but counts as 2.
        if (!isContinuationByte(byte)) {
            ++count;
        }
    }
    return count;
}

} // namespace

engine::RefPtr<CommandText> CommandText::create(const std::string& text, const std::string& fontName,
                                                float fontSize)
{
    return create(text, fontName, fontSize, engine::Size(), engine::TextHAlignment::Center,
                  engine::TextVAlignment::Top);
}

engine::RefPtr<CommandText> CommandText::create(const std::string& text, const std::string& fontName,
                                                float fontSize, const engine::Size& dimensions,
                                                engine::TextHAlignment horizontalAlignment,
                                                engine::TextVAlignment verticalAlignment)
{
    engine::RefPtr<CommandText> label = engine::makeRef<CommandText>();
    if (!label->initWithString(text, fontName, fontSize, dimensions, horizontalAlignment,
                               verticalAlignment)) {
        return nullptr;
    }
    return label;
}

bool CommandText::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                                 const engine::Size& dimensions, engine::TextHAlignment horizontalAlignment,
                                 engine::TextVAlignment verticalAlignment)
{
    if (!engine::LabelTTF::initWithString("", fontName, fontSize, dimensions, horizontalAlignment,
                                          verticalAlignment)) {
        return false;
    }
    // The label itself starts empty; the text waits in m_text until a run reveals it.
    resetToNewText(text);
    return true;
}

void CommandText::resetToNewText(const std::string& text)
{
    m_text = text;
    m_shown = 0;
    m_shownBytes = 0;
    m_lineBudget = 0;
    m_line = 0;
    setString("");
    m_onFastSpeed = false;
    m_onNormalSpeed = false;
}

void CommandText::startRun(unsigned lineBudget)
{
    m_onNormalSpeed = true;
    m_onFastSpeed = false;
    stopActionByTag(kRevealActionTag);
    m_lineBudget = lineBudget;
    processAChar();
}

void CommandText::startRunAfterDelay(float delay, unsigned lineBudget)
{
    m_onNormalSpeed = true;
    m_onFastSpeed = false;
    stopActionByTag(kRevealActionTag);
    m_lineBudget = lineBudget;
    scheduleStep(delay, &CommandText::processAChar);
}

void CommandText::changeSpeedToNormal()
{
    // Already at this speed, a step is waiting; going on would reveal a character early on every
    // repeated call.
    if (m_onNormalSpeed) {
        return;
    }
    stopActionByTag(kRevealActionTag);
    m_onNormalSpeed = true;
    m_onFastSpeed = false;
    processAChar();
}

void CommandText::changeSpeedToFast()
{
    if (m_onFastSpeed) {
        return;
    }
    // The waiting slow step must go, or two chains would type at once. After startRunAfterDelay()
    // this also cuts the opening delay short, as the next character comes immediately.
    stopActionByTag(kRevealActionTag);
    m_onFastSpeed = true;
    m_onNormalSpeed = false;
    fastProcessAChar();
}

void CommandText::fastRunText()
{
    m_onFastSpeed = true;
    m_onNormalSpeed = false;
    stopActionByTag(kRevealActionTag);
    // Unlike changeSpeedToFast(), this waits one fast delay before the first character; it goes on
    // with whatever line budget is left.
    scheduleStep(m_fastDelayPerChar, &CommandText::fastProcessAChar);
}

void CommandText::reportDone(unsigned line)
{
    // Both flags are cleared before the report, so the delegate can start a new run from inside it
    // without the new flags being overwritten.
    m_onFastSpeed = false;
    m_onNormalSpeed = false;
    if (m_delegate) {
        m_delegate->commandTextDidProcessDone(line);
    }
}

void CommandText::reportLine(unsigned line)
{
    if (m_delegate) {
        m_delegate->commandTextDidProcessToLine(line);
    }
}

void CommandText::reportChar()
{
    if (m_delegate) {
        m_delegate->commandTextDidProcessChar();
    }
}

bool CommandText::processACharWithDelay(float delay, void (CommandText::*next)())
{
    // The delegate may drop its last hold on the label from inside a report.
    engine::RefPtr<CommandText> keep(this);
    bool stopped = revealNextChar();
    // After a stop nothing is scheduled, so a run the delegate began during the report keeps its
    // own chain alone.
    if (!stopped) {
        scheduleStep(delay, next);
    }
    return stopped;
}

void CommandText::processAChar()
{
    processACharWithDelay(m_normalDelayPerChar, &CommandText::processAChar);
}

void CommandText::fastProcessAChar()
{
    processACharWithDelay(m_fastDelayPerChar, &CommandText::fastProcessAChar);
}

bool CommandText::revealNextChar()
{
    const unsigned count = countCharacters(m_text);
    if (m_shown >= count) {
        // Everything is shown already: the step only reports the end (again).
        --m_lineBudget;
        ++m_line;
        reportDone(m_line);
        return true;
    }
    // The character just revealed runs from its lead byte to the next lead byte.
    const std::size_t start = m_shownBytes;
    // For "あ!" the first step covers bytes 0 to 2 and the second byte 3, so a character is never
    // cut in the middle.
    std::size_t end = start + 1;
    while (end < m_text.size() && isContinuationByte(m_text[end])) {
        ++end;
    }
    ++m_shown;
    m_shownBytes = end;

    const bool isLineBreak = end - start == 1 && m_text[start] == '\n';
    if (isLineBreak) {
        ++m_line;
        reportLine(m_line);
        --m_lineBudget;
    }
    // In a run begun with a budget above 0, this point is reached at a line break, so no visible
    // character goes undrawn.
    if (m_lineBudget == 0) {
        reportDone(m_line);
        return true;
    }
    // Spaces and breaks take a step of the typewriter but change nothing that is drawn.
    const char last = m_text[end - 1];
    // Testing one byte is enough, because the bytes of a multi-byte character are 0x80 or higher.
    // A skipped space isn't lost: the next drawn string starts from byte 0 and includes it.
    if (last != ' ' && last != '\n') {
        setString(m_text.substr(0, end));
    }
    reportChar();
    return false;
}

void CommandText::scheduleStep(float delay, void (CommandText::*step)())
{
    auto chain = engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::CallFunc::create([this, step] { (this->*step)(); })});
    // The tag is how the speed changes and new runs find and cancel the waiting step.
    chain->setTag(kRevealActionTag);
    runAction(chain);
}
