#pragma once
// A replay's file. A fixed head, little-endian, with every size up front:
//
//   0   8  "V4REPLAY"
//   8   2  the format's version (this reader's: kFormatVersion)
//   10  2  the rules' version (replay/RulesVersion.h)
//   12  4  the digest of the pictures' names, by whose numbers it names them
//   16  1  how the game ended (replay::End)
//   17  1  the length of the program's version
//   18  2  the length of the name entered
//   20  4  the number of events
//   24  8  the world's digest at the end
//   32  4  the score at the end
//   36  4  the level at the end
//   40  4  the start's length, unpacked
//   44  4  the stream's length, unpacked
//   48  4  the packed body's length
//   52     the program's version, the name (UTF-8), the packed body: the
//          start and then the stream of events, packed as one
//   end 4  CRC-32 of everything before it
#include "game/replay/Replay.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace replay {

inline constexpr std::string_view kMagic = "V4REPLAY";
inline constexpr unsigned kFormatVersion = 1;
// A replay larger than this is not one the game wrote: an hour of play is
// a few tens of kilobytes.
inline constexpr std::size_t kMaxFileBytes = 4u << 20;
// What a body may unpack to: the recording's buffer and a start.
inline constexpr std::size_t kMaxStartBytes = 1u << 18;
inline constexpr std::size_t kMaxStreamBytes = 4u << 20;
inline constexpr std::size_t kMaxNameBytes = 4096;
inline constexpr std::size_t kMaxProgramVersionBytes = 64;

std::string encode(const Replay& r);

struct Decoded {
    Replay replay;
    // Empty when the bytes are a whole replay of this program's rules;
    // otherwise one line for the player on what is wrong with them.
    std::string error;
};
// Trusts nothing: the head's sizes are checked against the file's and the
// limits, the sum against the bytes, the body unpacked only to the sizes
// the head gives. The start and the events are read when played back.
Decoded decode(std::string_view bytes);

// Reads a file (never more than kMaxFileBytes of it) and decodes it; the
// error also says when there is no such file or it cannot be read.
Decoded readReplayFile(const std::filesystem::path& file);

// The head's fixed part, for a reader that looks at the end and the score
// without unpacking (the folder of kept replays).
inline constexpr std::size_t kHeadBytes = 52;

} // namespace replay
