// The story's text box: a frame with a typing label inside. Holding a finger on the screen types
// fast until the finger lifts; the first tap after the text has finished tells the delegate to
// go on.
#pragma once

#include "Scenes/CommandText.h"
#include "engine/scene/Layer.h"

// Hears when the player taps after a text has been typed out.
class CommandTextLayerDelegate {
public:
    virtual ~CommandTextLayerDelegate() = default;
    // `playId` is the number given to CommandTextLayer::playText.
    virtual void commandTextLayerDidPlayDone(int playId) = 0;
};

class CommandTextLayer : public engine::LayerColor, public CommandTextDelegate {
public:
    // Inner margins of the text in the frame, in points.
    static constexpr float kPaddingX = 18;
    static constexpr float kPaddingY = 18;
    // Seconds before the first character of a text.
    static constexpr float kStartDelay = 0.5f;
    // Seconds between two checks of whether the finger is still down.
    static constexpr float kSpeedCheckInterval = 1.0f;
    // Tags of the frame and of the label (in the frame).
    static constexpr int kFrameTag = 0;
    static constexpr int kTextTag = 1;

    // A box whose lower-left corner is at `rect`'s origin, `rect`'s size, with text of `fontSize`
    // points. Null when the frame picture is missing.
    static engine::RefPtr<CommandTextLayer> create(const engine::Rect& rect, float fontSize);

    using engine::LayerColor::init;
    virtual bool init(const engine::Rect& rect, float fontSize);

    void commandTextDidProcessDone(unsigned line) override;
    void commandTextDidProcessToLine(unsigned line) override;
    void commandTextDidProcessChar() override;

    virtual CommandText* getTextControll() const { return m_textControll; }
    virtual CommandTextLayerDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(CommandTextLayerDelegate* delegate) { m_delegate = delegate; }
    virtual const engine::Size& getSize() const { return m_size; }

    // Types `text` from its start, the first character after 0.5 s, with no line limit; the
    // finger is checked once a second from then on. `playId` comes back in the delegate call.
    void playText(const std::string& text, int playId);
    // Fast while the finger is down, normal otherwise.
    void checkingFastText(float dt);

    bool isPlaying() const { return m_playing; }
    int getPlayId() const { return m_playId; }
    bool isHeld() const { return m_held; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

private:
    engine::Size m_size;
    // Owned by the frame.
    CommandText* m_textControll = nullptr;
    CommandTextLayerDelegate* m_delegate = nullptr;
    bool m_playing = false;
    int m_playId = -1;
    bool m_held = false;
};
