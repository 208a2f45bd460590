#pragma once
// One recorded game: from the key or click that started it to its end.
#include <cstdint>
#include <string>

namespace replay {

// How the game ended. The digest is the world's at that moment.
enum class End : std::uint8_t {
    GameOver = 1,    // the last life lost, the score short of the table
    NameEntered = 2, // the name entered, as its save's turn came
    Quit = 3,        // the window closed
    NewGame = 4,     // another game started over it
    Cut = 5,         // the recording's buffer full, or an event it cannot hold
};
const char* endName(End e);

struct Replay {
    unsigned rulesVersion = 0;
    std::string programVersion;
    End end = End::GameOver;
    // Where the game ended: the world's digest, the score and the level.
    std::uint64_t digest = 0;
    std::int32_t score = 0;
    std::int32_t level = 0;
    // The name entered, where the game ended with one.
    std::string name;
    std::uint32_t events = 0;
    // What the game started from (the world and its generator, the table,
    // the controls the rules keep), then every event: see Recording.
    std::string start;
    std::string stream;
};

} // namespace replay
