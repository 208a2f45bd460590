/*
 * Parses the small pieces of request text that the routes and the rate limit depend on. The
 * functions keep no state and take views; pathOf and queryParam cut the raw target at its
 * separators first and decode each piece afterwards through percentDecoded, so an escaped
 * separator stays data. rangeReadable only judges a header's form and returns none of its numbers.
 */
#include "apps/scores/RequestText.h"

#include <charconv>
#include <cstdint>

namespace scores {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Digits only, and a number that fits; empty is none.
bool number(std::string_view s, std::optional<std::uint64_t>& out) {
    out.reset();
    if (s.empty()) return true;
    std::uint64_t v = 0;
    // from_chars takes no sign or blank here and stops at the first other character, so 12x leaves
    // end short of the text and fails; a value past 64 bits sets error.
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (error != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

} // namespace

std::string percentDecoded(std::string_view s, bool query) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // An escape that is cut short or not hex is kept as written: %4 and %zz come out
        // unchanged. The output is not decoded again, so %2541 gives %41.
        if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            out += char(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else if (query && s[i] == '+') {
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string pathOf(std::string_view target) {
    return percentDecoded(target.substr(0, target.find('?')), false);
}

std::optional<std::string> queryParam(std::string_view target, std::string_view name) {
    const auto q = target.find('?');
    if (q == std::string_view::npos) return std::nullopt;
    std::string_view rest = target.substr(q + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        const auto eq = pair.find('=');
        if (percentDecoded(pair.substr(0, eq), true) != name) continue;
        // A bare name with no = gives an empty string, which callers can tell from the nullopt of
        // a name that is absent.
        return eq == std::string_view::npos ? std::string() : percentDecoded(pair.substr(eq + 1), true);
    }
    return std::nullopt;
}

std::string_view trimmedBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool rangeReadable(std::string_view range) {
    constexpr std::string_view unit = "bytes=";
    if (range.substr(0, unit.size()) != unit) return false;
    std::string_view rest = range.substr(unit.size());
    do {
        const auto comma = rest.find(',');
        const std::string_view part = trimmedBlanks(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const auto dash = part.find('-');
        if (dash == std::string_view::npos) return false;
        std::optional<std::uint64_t> first, last;
        if (!number(part.substr(0, dash), first) || !number(part.substr(dash + 1), last)) return false;
        if (!first && !last) return false;
        if (first && last && *first > *last) return false;
        // The loop ends on the comma's absence, not on an empty rest: "bytes=0-1," goes round once
        // more, finds a part with no dash and is refused.
        if (comma == std::string_view::npos) break;
    } while (true);
    return true;
}

std::string lastForwarded(std::string_view header) {
    const auto comma = header.rfind(',');
    return std::string(trimmedBlanks(comma == std::string_view::npos ? header : header.substr(comma + 1)));
}

} // namespace scores
