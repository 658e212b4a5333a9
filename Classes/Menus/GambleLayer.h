// The trial cave dialog: a question, the hero walking into the cave, and the result. A stand-in until the
// screen is built: a hidden layer; closing tells the delegate at once.
#pragma once

#include "engine/scene/Layer.h"

#include <string>

// Told once the dialog has closed.
class GambleLayerDelegate {
public:
    virtual ~GambleLayerDelegate() = default;
    virtual void gambleLayerDidHide() = 0;
};

class GambleLayer : public engine::Layer {
public:
    // `text` is the question, `caveFrameName` the cave picture.
    static engine::RefPtr<GambleLayer> create(const std::string& text, const std::string& caveFrameName);
    using engine::Layer::init;
    virtual bool init(const std::string& text, const std::string& caveFrameName);

    virtual void show();
    virtual void hide();
    virtual GambleLayerDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(GambleLayerDelegate* delegate) { m_delegate = delegate; }

private:
    GambleLayerDelegate* m_delegate = nullptr;
};
