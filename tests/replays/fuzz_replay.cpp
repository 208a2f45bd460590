// Feeds any bytes to the replay's reader, and whatever it reads to the
// headless run: a bad file gets its one line, a good one its verdict, and
// nothing crashes or hangs. The bytes are tried twice, as they come and with
// their check sum made good, as a forger would send them.
#include "game/VerifyReplay.h"
#include "game/replay/Bytes.h"
#include "game/replay/ReplayFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "replay fuzz: %s\n", what);
        std::abort();
    }
}

bool oneLine(const std::string& s) {
    return !s.empty() && s.size() < 300 && s.find('\n') == std::string::npos;
}

void tryBytes(const std::string& bytes) {
    const replay::Decoded d = replay::decode(bytes);
    if (!d.error.empty()) {
        check(oneLine(d.error), "a bad file's message is not one short line");
        return;
    }
    // What was read writes and reads back as the same replay.
    const replay::Decoded again = replay::decode(replay::encode(d.replay));
    check(again.error.empty(), "a replay read does not read back");
    check(again.replay.start == d.replay.start && again.replay.stream == d.replay.stream &&
              again.replay.digest == d.replay.digest && again.replay.events == d.replay.events &&
              again.replay.name == d.replay.name && again.replay.end == d.replay.end,
          "a replay read reads back different");
    const replay::Verdict v = replay::verify(d.replay);
    check(v.status >= 0 && v.status <= 2, "a verdict of no status");
    check(v.status == 0 ? v.error.empty() : oneLine(v.error), "a verdict's line is not one line");
    check(v.status == 2 || !v.report.empty(), "a played replay reports no world");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    tryBytes(bytes);
    if (bytes.size() > replay::kHeadBytes + 4) {
        bytes.resize(bytes.size() - 4);
        replay::ByteWriter{bytes}.fixed(replay::crc32(bytes), 4);
        tryBytes(bytes);
    }
    return 0;
}
