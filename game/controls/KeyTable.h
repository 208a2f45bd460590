#pragma once
// The one key table: each key the window answers and the command it gives.
// The form, the tests, the soak and the page's keys the game owns all read it.
#include "engine/toolkit/Keys.h"

#include <optional>

namespace controls {

enum class Command {
    Quit,
    RedWorm,   // the four games of the start strip
    BlueWorm,
    FruitWorm,
    TwoPlayer,
    Help,
    Left1,     // worm 1 on the arrows
    Up1,
    Right1,
    Down1,
    Left2,     // worm 2 on Z, S, C, X
    Up2,
    Right2,
    Down2,
    Pause,
};

struct KeyBinding {
    int key;
    Command command;
    // The game's own commands on the function keys reach it even with Ctrl,
    // Alt or Meta held, where the browser would take the key as a shortcut.
    bool evenWithModifiers;
};

// Letters come as their key codes, so Shift and Caps Lock change nothing.
inline constexpr KeyBinding kKeyTable[] = {
    {tk::vk::Escape, Command::Quit, false},
    {tk::vk::F6, Command::Quit, true},
    {tk::vk::F1, Command::RedWorm, true},
    {tk::vk::F2, Command::BlueWorm, true},
    {tk::vk::F3, Command::FruitWorm, true},
    {tk::vk::F4, Command::TwoPlayer, true},
    {tk::vk::F5, Command::Help, true},
    {tk::vk::Left, Command::Left1, false},
    {tk::vk::Up, Command::Up1, false},
    {tk::vk::Right, Command::Right1, false},
    {tk::vk::Down, Command::Down1, false},
    {tk::vk::letter('Z'), Command::Left2, false},
    {tk::vk::letter('S'), Command::Up2, false},
    {tk::vk::letter('C'), Command::Right2, false},
    {tk::vk::letter('X'), Command::Down2, false},
    {tk::vk::letter('P'), Command::Pause, false},
};

// The command of a key; none for a key outside the table.
std::optional<Command> commandFor(int key);

// Whether the key's command starts a game in one of the four modes.
bool startsAGame(int key);

// A key the game owns even while a shortcut's modifier is held.
bool ownedEvenWithModifiers(int key);

} // namespace controls
