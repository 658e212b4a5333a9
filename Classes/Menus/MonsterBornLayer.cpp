#include "Menus/MonsterBornLayer.h"

engine::RefPtr<MonsterBornLayer> MonsterBornLayer::create()
{
    engine::RefPtr<MonsterBornLayer> made = engine::makeRef<MonsterBornLayer>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

void MonsterBornLayer::showMonster()
{
    monsterBornDidShow();
}

void MonsterBornLayer::monsterBornDidShow()
{
    removeFromParent();
}
