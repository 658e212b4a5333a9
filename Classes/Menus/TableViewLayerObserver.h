// What a screen hears from the menu host: a menu came up, and which menu closed. Every event has
// an empty default, so an observer overrides only what it needs.
//
// An observer registers itself with TableViewLayer::addObserver and is taken off the host's list
// when it is destroyed (if the host exists then), so the host never calls a destroyed observer.
#pragma once

class TableViewLayerObserver {
public:
    virtual ~TableViewLayerObserver();

    virtual void tableViewDidShow() {}
    virtual void tableViewDidHide() {}
    virtual void fellowViewDidHide() {}
    virtual void itemViewDidHide() {}
    virtual void gambleViewDidHide() {}
    virtual void iAPLayerDidHide() {}
    // Never sent: the help screen closes without telling anybody.
    virtual void helpLayerDidHide() {}
    virtual void alchemyViewDidHide() {}
    virtual void formationViewDidHide() {}
};
