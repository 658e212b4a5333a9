// The typewriter label and its text box, stepped at 1/60 s with the game's font and frame.
#include "Scenes/CommandText.h"

#include "Scenes/CommandTextLayer.h"
#include "ScreenHarness.h"
#include "engine/input/TouchInjector.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Drives a typewriter label, and then the text box around it, frame by frame, checking what is
// drawn, counted and reported. The label reports its progress to a delegate, and the recorders
// turn those calls into lists that are compared whole. In the box tests the box itself is the
// label's delegate: playText starts the typing, touches switch the pace, and a tap after the end
// passes the play number on to the box's own delegate. Frame counts follow from 60 steps a second,
// so 0.1 s is 6 frames and 0.5 s is 30.
const char* const kFont = "ttf_fonts/MisakiGothic_Outline.ttf";

// Every report of a label, in order: "char", "line N", "done N".
class RecordingTextDelegate : public CommandTextDelegate {
public:
    void commandTextDidProcessDone(unsigned line) override
    {
        events.push_back("done " + std::to_string(line));
    }
    void commandTextDidProcessToLine(unsigned line) override
    {
        events.push_back("line " + std::to_string(line));
    }
    void commandTextDidProcessChar() override { events.push_back("char"); }
    std::vector<std::string> events;
};

// Keeps the play numbers in the order they arrive, so an empty list means that no finished text
// has been tapped away yet.
class RecordingLayerDelegate : public CommandTextLayerDelegate {
public:
    void commandTextLayerDidPlayDone(int playId) override { playIds.push_back(playId); }
    std::vector<int> playIds;
};

class CommandTextTest : public quilltest::ScreenTest {
protected:
    // A bare label in a scene, reporting to `delegate`.
    CommandText* showLabel(const std::string& text)
    {
        // This reference ends with the function. The bare pointer it returns stays valid only
        // while the scene keeps the label as its child.
        engine::RefPtr<CommandText> label = CommandText::create(text, kFont, 18);
        // Set before any run starts, because startRun can report from inside the call itself.
        label->setDelegate(&delegate);
        label->setPosition(engine::Vec2(160, 240));
        screen().showInScene(label);
        return label.get();
    }

    // Frames until the label shows `count` characters (at most `limit` frames); answers how many.
    int framesUntilShown(CommandText* label, unsigned count, int limit = 600)
    {
        for (int frames = 0; frames < limit; ++frames) {
            if (label->getShownCharCount() >= count) {
                return frames;
            }
            screen().step();
        }
        return -1;
    }

    RecordingTextDelegate delegate;
};

TEST_F(CommandTextTest, NormalPaceStartsAfterTheDelayAndTypesOneCharacterPerTenthOfASecond)
{
    CommandText* label = showLabel("");
    label->resetToNewText("abcdef");
    label->startRunAfterDelay(0.5f, 100);
    EXPECT_TRUE(label->getIsOnNormalSpeed());
    EXPECT_EQ(label->getString(), "");

    // 0.5 s is 30 frames; the first character comes with the 30th, not before.
    screen().step(29);
    EXPECT_EQ(label->getShownCharCount(), 0u);
    screen().step();
    EXPECT_EQ(label->getString(), "a");

    // Then one character every 6 frames.
    for (const char* expected : {"ab", "abc", "abcd"}) {
        // Five frames must not be enough and the sixth must be. Checking both sides pins the
        // interval to exactly 6 frames.
        screen().step(5);
        EXPECT_NE(label->getString(), expected);
        screen().step();
        EXPECT_EQ(label->getString(), expected);
    }
}

TEST_F(CommandTextTest, StartRunShowsTheFirstCharacterAtOnce)
{
    CommandText* label = showLabel("");
    label->resetToNewText("xyz");
    label->startRun(100);
    // No frame has been stepped yet: startRun takes its first typing step within the call, unlike
    // startRunAfterDelay.
    EXPECT_EQ(label->getString(), "x");
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"char"}));
}

TEST_F(CommandTextTest, FastPaceTypesOneCharacterPerFrameAndSwitchingBackIsImmediate)
{
    CommandText* label = showLabel("");
    label->resetToNewText("abcdefghijklmnopqrstuvwxyz");
    label->startRun(100);
    screen().step(6);
    // "a" came with startRun and "b" with the sixth frame, so the next normal step would be six
    // frames away when the pace changes.
    ASSERT_EQ(label->getString(), "ab");

    // 0.01 s is less than a frame: one character at once, then one per frame.
    label->changeSpeedToFast();
    EXPECT_TRUE(label->getIsOnFastSpeed());
    EXPECT_FALSE(label->getIsOnNormalSpeed());
    EXPECT_EQ(label->getString(), "abc");
    screen().step(3);
    EXPECT_EQ(label->getString(), "abcdef");

    // Asking for the pace it already has changes nothing.
    label->changeSpeedToFast();
    EXPECT_EQ(label->getString(), "abcdef");

    label->changeSpeedToNormal();
    // The switch types "g" itself and starts a new interval, which is why "h" needs six full
    // frames from here.
    EXPECT_EQ(label->getString(), "abcdefg");
    screen().step(5);
    EXPECT_EQ(label->getString(), "abcdefg");
    screen().step();
    EXPECT_EQ(label->getString(), "abcdefgh");
}

TEST_F(CommandTextTest, FastRunTextWaitsOneFastDelayBeforeTheNextCharacter)
{
    CommandText* label = showLabel("");
    label->resetToNewText("abc");
    label->startRun(100);
    label->fastRunText();
    // Unlike changeSpeedToFast, this call types nothing itself; the second character waits for the
    // next frame.
    EXPECT_EQ(label->getString(), "a");
    screen().step();
    EXPECT_EQ(label->getString(), "ab");
}

TEST_F(CommandTextTest, AnEmptyTextReportsDoneAtTheFirstStepWithLineOne)
{
    CommandText* label = showLabel("");
    label->startRun(100);
    // With nothing to type, the first step inside startRun goes straight to the end: no "char" is
    // reported, and the line number is already 1.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"done 1"}));
    // A finished text has neither pace. Nothing is left running, so the 60 frames below add no
    // second report.
    EXPECT_FALSE(label->getIsOnNormalSpeed());
    EXPECT_FALSE(label->getIsOnFastSpeed());
    screen().step(60);
    EXPECT_EQ(delegate.events.size(), 1u);
}

TEST_F(CommandTextTest, ABudgetOfOneLineStopsAtTheFirstBreak)
{
    CommandText* label = showLabel("");
    label->resetToNewText("a\nb");
    label->startRun(1);
    screen().step(60);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"char", "line 1", "done 1"}));
    // The last letter is never shown, and the break drew nothing.
    EXPECT_EQ(label->getString(), "a");
    // The break counts as a shown character although the string did not change: "a" plus the break
    // makes 2.
    EXPECT_EQ(label->getShownCharCount(), 2u);
}

TEST_F(CommandTextTest, ATrailingBreakIsTypedWithoutRedrawingThenTheTextIsDone)
{
    CommandText* label = showLabel("");
    label->resetToNewText("ab\n");
    label->startRun(100);
    screen().step(60);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"char", "char", "line 1", "char", "done 2"}));
    EXPECT_EQ(label->getString(), "ab");
}

TEST_F(CommandTextTest, SpacesTakeAStepButDoNotRedraw)
{
    CommandText* label = showLabel("");
    label->resetToNewText("a b");
    label->startRun(100);
    screen().step(6);
    // The count runs ahead of the drawn string: the space is counted at frame 6 but appears only
    // when "b" redraws the text at frame 12.
    EXPECT_EQ(label->getShownCharCount(), 2u);
    EXPECT_EQ(label->getString(), "a");
    screen().step(6);
    EXPECT_EQ(label->getString(), "a b");
}

TEST_F(CommandTextTest, JapaneseIsTypedWholeCharactersAtATime)
{
    // Three-byte characters and the ideographic space (E3 80 80).
    const std::string text = "まおう\u3000あらわれ";
    CommandText* label = showLabel("");
    label->resetToNewText(text);
    label->startRun(100);
    // The first character is on screen before any frame is stepped, so it has to be collected here
    // or the list would start with the second.
    std::vector<std::string> shown{label->getString()};
    // Seven characters remain after the first. At 6 frames each they need 42 frames and the end
    // comes at 48, so 60 frames leave room.
    for (int i = 0; i < 60; ++i) {
        screen().step();
        if (shown.back() != label->getString()) {
            shown.push_back(label->getString());
        }
    }
    // Eight characters, eight steps: every prefix ends on a character boundary.
    EXPECT_EQ(label->getShownCharCount(), 8u);
    // The ideographic space redraws the label, unlike the plain space. Without that redraw only
    // seven different strings would be seen.
    ASSERT_EQ(shown.size(), 8u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Each of these characters takes three bytes in UTF-8, so the prefixes grow 3, 6, 9 and so
        // on up to 24 bytes. A cut inside a character would give another size.
        EXPECT_EQ(shown[i].size(), 3 * (i + 1)) << shown[i];
        EXPECT_EQ(text.compare(0, shown[i].size(), shown[i]), 0);
    }
    EXPECT_EQ(label->getString(), text);
    EXPECT_EQ(delegate.events.back(), "done 1");
}

TEST_F(CommandTextTest, AStepOnAFinishedTextReportsDoneAgainWithTheNextLine)
{
    CommandText* label = showLabel("");
    label->resetToNewText("a");
    label->startRun(100);
    screen().step(6);
    ASSERT_EQ(delegate.events.back(), "done 1");
    // Changing the pace takes a typing step at once. With no text left that step can only report
    // the end again, and the line number goes up by one each time.
    label->changeSpeedToNormal();
    EXPECT_EQ(delegate.events.back(), "done 2");
    label->changeSpeedToFast();
    EXPECT_EQ(delegate.events.back(), "done 3");
}

TEST_F(CommandTextTest, ALabelTakenOutOfTheSceneStopsTyping)
{
    CommandText* label = showLabel("");
    // Leaving the scene gives up the parent's reference. This one keeps the label alive for the
    // last check.
    engine::RefPtr<CommandText> keep(label);
    label->resetToNewText("abcdef");
    label->startRun(100);
    label->removeFromParent();
    screen().step(60);
    EXPECT_EQ(label->getString(), "a");
}

// ---- The text box ------------------------------------------------------------------------

class CommandTextLayerTest : public quilltest::ScreenTest {
protected:
    CommandTextLayer* showBox()
    {
        engine::RefPtr<CommandTextLayer> box =
            CommandTextLayer::create(engine::Rect(10, 60, 300, 142.5f), 18);
        box->setDelegate(&delegate);
        screen().showInScene(box);
        return box.get();
    }
    RecordingLayerDelegate delegate;
    engine::TouchInjector fingers;
};

TEST_F(CommandTextLayerTest, LaysOutTheFrameAndTheLabelInsideIt)
{
    CommandTextLayer* box = showBox();
    EXPECT_EQ(box->getPosition(), engine::Vec2(10, 60));
    EXPECT_EQ(box->getSize(), engine::Size(300, 142.5f));
    engine::Node* frame = box->getChildByTag(CommandTextLayer::kFrameTag);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getContentSize(), engine::Size(300, 142.5f));
    // The frame fills the box from the box's own lower left corner, so positions inside the frame
    // and inside the box agree.
    EXPECT_EQ(frame->getBoundingBox().origin, engine::Vec2(0, 0));
    CommandText* text = box->getTextControll();
    ASSERT_EQ(frame->getChildByTag(CommandTextLayer::kTextTag), text);
    EXPECT_EQ(text->getAnchorPoint(), engine::Vec2(0, 1));
    // The anchor is the label's top left corner, so y is measured down from the frame's upper
    // edge: 142.5 - 18 = 124.5, which leaves the same 18 points at the left and at the top.
    EXPECT_EQ(text->getPosition(), engine::Vec2(18, 142.5f - 18));
    EXPECT_EQ(text->getHorizontalAlignment(), engine::TextHAlignment::Left);
    EXPECT_EQ(text->getDelegate(), box);
    // Until playText gives a number, the play number is -1.
    EXPECT_EQ(box->getPlayId(), -1);
    EXPECT_FALSE(box->isPlaying());
}

TEST_F(CommandTextLayerTest, PlaysAfterHalfASecondAndHoldingTheScreenTypesFast)
{
    CommandTextLayer* box = showBox();
    CommandText* text = box->getTextControll();
    box->playText("abcdefghijklmnopqrstuvwxyz", 4);
    EXPECT_TRUE(box->isPlaying());
    screen().step(29);
    EXPECT_EQ(text->getString(), "");
    screen().step();
    EXPECT_EQ(text->getString(), "a");

    // A finger down during the reveal: fast at once, one character per frame.
    fingers.begin(1, engine::Vec2(160, 300));
    EXPECT_TRUE(box->isHeld());
    EXPECT_EQ(text->getString(), "ab");
    screen().step(4);
    EXPECT_EQ(text->getString(), "abcdef");
    // Lifting it: normal at once.
    fingers.end(1, engine::Vec2(160, 300));
    EXPECT_FALSE(box->isHeld());
    EXPECT_EQ(text->getString(), "abcdefg");
    screen().step(5);
    EXPECT_EQ(text->getString(), "abcdefg");
    screen().step();
    EXPECT_EQ(text->getString(), "abcdefgh");
    // A touch that begins and ends during the reveal only changes the pace. It must not count as
    // the tap that closes the text.
    EXPECT_TRUE(delegate.playIds.empty());
}

TEST_F(CommandTextLayerTest, TheFirstTapAfterTheEndTellsTheDelegateWithThePlayNumber)
{
    CommandTextLayer* box = showBox();
    box->playText("ab", 7);
    // "a" comes after 0.5 s, "b" 0.1 s later and the end another 0.1 s after that, which adds up
    // to 0.7 s.
    screen().stepSeconds(0.5f + 0.2f);
    EXPECT_FALSE(box->isPlaying());
    // Reaching the end is not reported to the box's delegate by itself; the delegate hears of it
    // only through the tap.
    EXPECT_TRUE(delegate.playIds.empty());
    screen().tap(engine::Vec2(160, 300));
    EXPECT_EQ(delegate.playIds, std::vector<int>{7});
}

TEST_F(CommandTextLayerTest, TheSpeedIsCheckedOnceASecond)
{
    CommandTextLayer* box = showBox();
    CommandText* text = box->getTextControll();
    box->playText("ab", 1);
    // "a" after 30 frames, "b" after 36, the end after 42.
    screen().step(59);
    ASSERT_FALSE(box->isPlaying());
    EXPECT_EQ(text->getLine(), 1u);

    // Each check of a finished text runs one more step, which reports done again.
    screen().step();
    EXPECT_EQ(text->getLine(), 2u);
    screen().step(59);
    EXPECT_EQ(text->getLine(), 2u);
    screen().step();
    EXPECT_EQ(text->getLine(), 3u);
    EXPECT_FALSE(box->isPlaying());
}

TEST_F(CommandTextLayerTest, ANewTextReplacesTheCheckAndStartsAfresh)
{
    CommandTextLayer* box = showBox();
    CommandText* text = box->getTextControll();
    box->playText("first", 1);
    // At about frame 48 the five letters of "first" are not all typed, so the second playText
    // interrupts a running text.
    screen().stepSeconds(0.8f);
    box->playText("xy", 2);
    // The old text is cleared within playText, not when the new first letter appears.
    EXPECT_EQ(text->getString(), "");
    EXPECT_EQ(box->getPlayId(), 2);
    // The new text waits its own full half second. A timer left over from the first text would
    // type "x" earlier.
    screen().stepSeconds(0.5f);
    EXPECT_EQ(text->getString(), "x");
}

} // namespace
