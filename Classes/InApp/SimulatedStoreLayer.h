// The desktop's simulated store asking the player, inside the game's window: the game's question
// box, marked as the test store, naming the pack and its price, with buy (はい) and cancel (いいえ).
// The game runs on underneath (frames, autosaves); the box only claims the fingers. Shown over the
// running scene; leaving the scene unanswered (the scene replaced, the program closing) cancels
// the purchase, so nothing is ever charged without the player's はい. Main thread only.
#pragma once

#include "Menus/PopUpLayer.h"

#include <functional>
#include <string>

class SimulatedStoreLayer : public PopUpLayer, public PopUpLayerDelegate {
public:
    using Answer = std::function<void(bool bought)>;

    static constexpr const char* kTitle = "テスト用ストア（シミュレーション）";
    static constexpr const char* kPackFormat = "%s ゴールド　%s円";
    static constexpr const char* kNoMoneyText = "ほんとうの　おかねは\nかかりません";
    // Above everything of the scene, the shop and its questions included.
    static constexpr int kZOrder = 100000;
    static constexpr int kTag = 0x5354;

    // The store's question for `productId` over the running scene; `answer` hears the player's
    // choice exactly once. With no running scene the purchase is cancelled at once (logged).
    static void ask(const std::string& productId, Answer answer);
    // The box's text: the pack and its price (an unknown product by its id) and the note.
    static std::string textFor(const std::string& productId);

    static engine::RefPtr<SimulatedStoreLayer> create(const std::string& productId, Answer answer);
    using PopUpLayer::init;
    bool init(const std::string& productId, Answer answer);

    bool popUpShouldRemoveByClickOK(PopUpLayer* box) override;
    bool popUpShouldRemoveByClickCancel(PopUpLayer* box) override;
    // Unanswered, the purchase is cancelled.
    void onExit() override;

    engine::LabelTTF* getTitleLabel() const { return m_title; }

private:
    void answerOnce(bool bought);

    Answer m_answer;
    std::string m_productId;
    engine::LabelTTF* m_title = nullptr;
};
