// The opening story: sixteen lines typed out one after the other in the text box (a finger held
// down types fast; a tap after a line goes on to the next), then a fade through white into the
// main game.
#pragma once

#include "Scenes/CommandTextLayer.h"
#include "engine/scene/Scene.h"

#include <string>

class BeginGameScene : public engine::Scene, public CommandTextLayerDelegate {
public:
    static constexpr int kLineCount = 16;
    // Seconds of the fade into the main game.
    static constexpr float kFadeSeconds = 1.45f;

    static engine::RefPtr<BeginGameScene> create();
    bool init() override;

    void onEnterTransitionDidFinish() override;
    void commandTextLayerDidPlayDone(int playId) override;

    // Line n of the story, from 1; empty outside 1 to 16.
    static std::string storyLine(int line);
    // The line being told (0 before the first).
    int getCurrentLine() const { return m_currentLine; }
    CommandTextLayer* getTextBox() const { return m_textBox; }

private:
    void showLine(int line);
    void startStory(float dt);

    int m_currentLine = 0;
    // A child of the scene.
    CommandTextLayer* m_textBox = nullptr;
};
