// The purchase shop: gold packs for money, free packs for adverts and sharing. A stand-in until the screen is
// built: a hidden layer; closing tells the delegate at once.
#pragma once

#include "engine/scene/Layer.h"

// Told once the shop has closed.
class IAPLayerDelegate {
public:
    virtual ~IAPLayerDelegate() = default;
    virtual void iAPLayerDidHide() = 0;
};

class IAPLayer : public engine::Layer {
public:
    static engine::RefPtr<IAPLayer> create();
    bool init() override;

    virtual void show();
    virtual void hide();
    virtual void enableTouch() {}
    virtual void disableTouch() {}
    virtual IAPLayerDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(IAPLayerDelegate* delegate) { m_delegate = delegate; }

private:
    IAPLayerDelegate* m_delegate = nullptr;
};
