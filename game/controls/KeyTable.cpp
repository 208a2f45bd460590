/*
 * Answers questions about one key by walking kKeyTable from the top, where the first matching row
 * decides.
 */
#include "game/controls/KeyTable.h"

namespace controls {

std::optional<Command> commandFor(int key) {
    for (const KeyBinding& k : kKeyTable)
        if (k.key == key) return k.command;
    return std::nullopt;
}

bool startsAGame(int key) {
    const std::optional<Command> c = commandFor(key);
    // An empty command equals none of these, so an unknown key gives false.
    return c == Command::RedWorm || c == Command::BlueWorm || c == Command::FruitWorm ||
           c == Command::TwoPlayer;
}

bool ownedEvenWithModifiers(int key) {
    for (const KeyBinding& k : kKeyTable)
        if (k.key == key) return k.evenWithModifiers;
    return false;
}

} // namespace controls
