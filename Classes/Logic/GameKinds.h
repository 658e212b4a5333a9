// The small kinds of the game: coins and stones, enemies, items and soldiers. The saved record and
// the data tables store their numbers, so the numbers never change.
#pragma once

// What lies on the gold field: a gold coin or one of the coloured stones.
enum class CoinType : int {
    Gold = 0,
    Red = 1,
    Green = 2,
    Blue = 3,
    Yellow = 4,
    // The rare crystal stone.
    Special = 5,
};

// 0 marks an empty enemy record.
enum class EnemyType : int {
    None = 0,
    Normal = 1,
    Rare = 2,
};

// Kind of an item row ("click", "offline", "online", "stop_clock"); 0 for a text the table does not know.
enum class ItemType : int {
    None = 0,
    Click = 1,
    Offline = 2,
    Online = 3,
    StopClock = 4,
};

// Kind of a soldier row ("fellow", "special_attack", "offline", "click", "monster"); 0 for anything else.
enum class SoldierType : int {
    None = 0,
    // A party member: adds EXP per second while in the formation.
    Fellow = 1,
    // Adds EXP per second once owned, without a formation slot.
    SpecialAttack = 2,
    // No EXP per second of its own; the soldier 1002 raises the EXP earned while the app is closed.
    Offline = 3,
    // Multiplies the EXP speed bonus of taps.
    Click = 4,
    // Summoned with stones and gold; joins the formation like a fellow.
    Monster = 5,
};
