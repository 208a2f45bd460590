#include "game/controls/KeyTable.h"

namespace controls {

std::optional<Command> commandFor(int key) {
    for (const KeyBinding& k : kKeyTable)
        if (k.key == key) return k.command;
    return std::nullopt;
}

bool ownedEvenWithModifiers(int key) {
    for (const KeyBinding& k : kKeyTable)
        if (k.key == key) return k.evenWithModifiers;
    return false;
}

} // namespace controls
