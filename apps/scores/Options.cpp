/*
 * Turns the command line into an Options value, or into a message and an exit status when the
 * program should not go on. The arguments are walked once from left to right, starting from the
 * defaults, so a repeated option keeps its last value. The first bad argument, or a request for
 * help, ends the walk at once and no options are returned.
 */
#include "apps/scores/Options.h"

#include <charconv>

namespace scores {

namespace {

// The whole string must be consumed: "80x" stops at the x and fails, as do an empty string and a
// value too large for T.
template <class T> bool number(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

Parsed misuse(const std::string& why) { return {std::nullopt, why + "\n" + usage(), 2}; }

} // namespace

std::string usage() {
    return "usage: vindle4-scores [--listen ADDR:PORT] [--database FILE|postgresql://...]\n"
           "                      [--submissions-per-minute N] [--forwarded-for] [--threads N]\n"
           "                      [--connections-per-address N]\n"
           "The shared table of Vindle 4: a game submitted is played through the game's own\n"
           "rules and kept only when it plays out as recorded.\n"
           "  --listen ADDR:PORT             where to answer (127.0.0.1:8080)\n"
           "  --database FILE                the SQLite file (vindle4-scores.db), made if missing\n"
           "  --database postgresql://...    PostgreSQL instead, shared by several processes\n"
           "  --submissions-per-minute N     per address (30; 0: no limit)\n"
           "  --forwarded-for                the address is the last of X-Forwarded-For (behind\n"
           "                                 a proxy of your own only)\n"
           "  --threads N                    games played at once (the machine's cores)\n"
           "  --connections-per-address N    open at once from one address, an IPv6 one by\n"
           "                                 its /64 (32; 0: no bound; none behind --forwarded-for)\n";
}

Parsed parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool hasValue = false;
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        // Advancing i keeps the loop from reading the value as an option. The next argument is
        // taken whatever it looks like, even one that starts with "--".
        const auto take = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        if (name == "--help" || name == "-h") return {std::nullopt, usage(), 0};
        // A flag without a value: --forwarded-for=yes falls through to the unknown option below.
        if (name == "--forwarded-for" && !hasValue) {
            o.forwardedFor = true;
        } else if (name == "--listen") {
            if (!take()) return misuse("option '--listen' needs ADDR:PORT");
            // The last colon, since an IPv6 address has its own: "[::1]:8080" gives "[::1]" and
            // 8080.
            const auto colon = value.rfind(':');
            if (colon == std::string::npos || colon == 0 || !number(value.substr(colon + 1), o.port) ||
                o.port < 0 || o.port > 65535)
                return misuse("option '--listen' needs ADDR:PORT, not '" + value + "'");
            o.host = value.substr(0, colon);
            // The brackets only set the address off from the port; the host is kept as "::1".
            if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']')
                o.host = o.host.substr(1, o.host.size() - 2);
        } else if (name == "--database") {
            if (!take() || value.empty()) return misuse("option '--database' needs a file or a URI");
            o.database = value;
        } else if (name == "--submissions-per-minute") {
            if (!take() || !number(value, o.submissionsPerMinute) || o.submissionsPerMinute < 0)
                return misuse("option '--submissions-per-minute' needs a number, 0 or more");
        } else if (name == "--threads") {
            // 0 is refused here, so the default of 0 is had only by leaving the option out.
            if (!take() || !number(value, o.threads) || o.threads < 1 || o.threads > 256)
                return misuse("option '--threads' needs a number from 1 to 256");
        } else if (name == "--connections-per-address") {
            if (!take() || !number(value, o.connectionsPerAddress) || o.connectionsPerAddress < 0 ||
                o.connectionsPerAddress > 100000)
                return misuse("option '--connections-per-address' needs a number from 0 to 100000");
        } else {
            return misuse("unknown option '" + args[i] + "'");
        }
    }
    // Help also has status 0; only the options being present tells the two apart.
    return {o, "", 0};
}

} // namespace scores
