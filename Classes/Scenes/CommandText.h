// A label that types its text out one character (UTF-8 code point) at a time, at a normal or a
// fast pace, and tells a delegate about every character, every line break and the end.
//
// The reveal runs as an action chain on the label under tag 13 (a delay, then the next step), so
// at most one chain runs and a label taken out of the tree stops typing with it.
#pragma once

#include "engine/text/LabelTTF.h"

#include <string>

// What a typing label reports. Every operation does nothing unless overridden.
class CommandTextDelegate {
public:
    virtual ~CommandTextDelegate() = default;
    // The reveal stopped: the whole text is shown, or the line budget ran out at a break. `line`
    // counts the breaks reported so far (plus one when the text was already complete).
    virtual void commandTextDidProcessDone(unsigned line) { (void)line; }
    // A line break was revealed; `line` counts the breaks so far.
    virtual void commandTextDidProcessToLine(unsigned line) { (void)line; }
    // A character other than the last break was revealed.
    virtual void commandTextDidProcessChar() {}
};

class CommandText : public engine::LabelTTF {
public:
    // Tag of the reveal chain on the label.
    static constexpr int kRevealActionTag = 13;
    // Seconds per character unless changed.
    static constexpr float kDefaultNormalDelayPerChar = 0.1f;
    static constexpr float kDefaultFastDelayPerChar = 0.01f;

    // Lines centred on each other, aligned to the top, no fixed box.
    static engine::RefPtr<CommandText> create(const std::string& text, const std::string& fontName,
                                              float fontSize);
    static engine::RefPtr<CommandText> create(const std::string& text, const std::string& fontName,
                                              float fontSize, const engine::Size& dimensions,
                                              engine::TextHAlignment horizontalAlignment,
                                              engine::TextVAlignment verticalAlignment);

    // The label starts empty; `text` is what will be typed (see resetToNewText).
    using engine::LabelTTF::initWithString;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const engine::Size& dimensions, engine::TextHAlignment horizontalAlignment,
                        engine::TextVAlignment verticalAlignment) override;

    virtual const std::string& getText() const { return m_text; }
    virtual CommandTextDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(CommandTextDelegate* delegate) { m_delegate = delegate; }
    virtual bool getIsOnFastSpeed() const { return m_onFastSpeed; }
    virtual bool getIsOnNormalSpeed() const { return m_onNormalSpeed; }
    virtual float getNormalDelayPerChar() const { return m_normalDelayPerChar; }
    virtual void setNormalDelayPerChar(float seconds) { m_normalDelayPerChar = seconds; }
    virtual float getFastDelayPerChar() const { return m_fastDelayPerChar; }
    virtual void setFastDelayPerChar(float seconds) { m_fastDelayPerChar = seconds; }

    // A new text to type: nothing shown, no budget, no line counted, the label empty, no speed.
    // A running reveal goes on with the new text until it is restarted.
    void resetToNewText(const std::string& text);
    // Types at the normal pace from the first character, shown at once. The reveal stops when
    // `lineBudget` line breaks have been revealed.
    void startRun(unsigned lineBudget);
    // The same, the first character after `delay` seconds.
    void startRunAfterDelay(float delay, unsigned lineBudget);
    // Switches pace, revealing the next character at once; nothing when already at that pace.
    // On a finished text this runs one more step, which reports done again.
    void changeSpeedToNormal();
    void changeSpeedToFast();
    // Fast pace, the next character after the fast delay.
    void fastRunText();

    // Calls to the delegate, when there is one. reportDone first clears both pace flags.
    void reportDone(unsigned line);
    void reportLine(unsigned line);
    void reportChar();

    // What has been revealed so far, and the breaks and budget left (for tests and callers that
    // lay the box out).
    unsigned getShownCharCount() const { return m_shown; }
    unsigned getLineBudget() const { return m_lineBudget; }
    unsigned getLine() const { return m_line; }

protected:
    // One step of the reveal and, unless the reveal has stopped, `next` after `delay` seconds as
    // the reveal chain. Answers true when the reveal has stopped.
    bool processACharWithDelay(float delay, void (CommandText::*next)());
    // One step at the normal / fast pace, the next one after that pace's delay.
    void processAChar();
    void fastProcessAChar();

private:
    // Runs `step` after `delay` seconds as the (one) reveal chain.
    void scheduleStep(float delay, void (CommandText::*step)());
    // Reveals one character; true when the reveal has stopped.
    bool revealNextChar();

    std::string m_text;
    CommandTextDelegate* m_delegate = nullptr;
    bool m_onFastSpeed = false;
    bool m_onNormalSpeed = false;
    float m_normalDelayPerChar = kDefaultNormalDelayPerChar;
    float m_fastDelayPerChar = kDefaultFastDelayPerChar;
    unsigned m_shown = 0;
    // Bytes of the text revealed so far (the first m_shown characters).
    std::size_t m_shownBytes = 0;
    unsigned m_lineBudget = 0;
    unsigned m_line = 0;
};
