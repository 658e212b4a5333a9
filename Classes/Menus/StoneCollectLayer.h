// The notice that the collector on the gold field picked up a stone: the stone's picture, "…を
// てにいれた！" and one button that closes it. It blocks the screen like a question box.
#pragma once

#include "Menus/DialogBoxLayer.h"

#include <string>

class StoneCollectLayer : public DialogBoxLayer {
public:
    // Number of kinds of stone.
    static constexpr int kStoneCount = 5;
    static constexpr float kFontSize = 15;

    // A notice centred at `centre` for the stone `stoneIndex` (its coin kind − 1: red, green,
    // blue, yellow, crystal). Null for an index out of range.
    static engine::RefPtr<StoneCollectLayer> create(engine::Vec2 centre, int stoneIndex);

    using DialogBoxLayer::init;
    virtual bool init(engine::Vec2 centre, int stoneIndex);

    // The stone's name and picture frame; empty for an index out of range.
    static std::string stoneName(int stoneIndex);
    static std::string stoneFrameName(int stoneIndex);

    // The button: the notice closes.
    void onClickOK(engine::Ref* sender);
};
