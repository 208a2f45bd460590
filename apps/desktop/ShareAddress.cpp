/*
 * Cuts a service address down piece by piece: the scheme, one closing slash, then the port, so
 * that only the host is left to check. The first rule broken ends the parse with its reason in
 * error, and the other fields may then be half filled. Nothing is looked up, so a host that passes
 * need not exist.
 */
#include "apps/desktop/ShareAddress.h"

namespace sharing {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool startsWithNoCase(std::string_view s, std::string_view head) {
    if (s.size() < head.size()) return false;
    for (std::size_t i = 0; i < head.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != head[i]) return false;
    }
    return true;
}

// A host name or IPv4 address: labels of letters, digits and hyphens,
// joined by single dots.
bool isHostName(std::string_view h) {
    if (h.empty() || h.size() > 253) return false;
    std::size_t label = 0;
    // Runs one step past the end so that the last label is checked like one before a dot. For
    // "a-.b" the dot at i = 2 finds label = 2 and a hyphen at h[1], and the name is refused.
    for (std::size_t i = 0; i <= h.size(); ++i) {
        if (i == h.size() || h[i] == '.') {
            if (label == 0 || label > 63) return false;
            if (h[i - 1] == '-' || h[i - label] == '-') return false;
            label = 0;
        } else if (isLetter(h[i]) || isDigit(h[i]) || h[i] == '-') {
            ++label;
        } else {
            return false;
        }
    }
    return true;
}

// What stands between IPv6 brackets: hex digits and colons, an IPv4 tail.
bool isIpv6(std::string_view h) {
    // Asking for a colon refuses a name or an IPv4 address put in brackets.
    if (h.size() < 2 || h.find(':') == std::string_view::npos) return false;
    for (char c : h)
        if (!isDigit(c) && !(c >= 'a' && c <= 'f') && !(c >= 'A' && c <= 'F') && c != ':' &&
            c != '.')
            return false;
    return true;
}

} // namespace

std::string ShareAddress::shown() const {
    // A parsed host has a colon only if it came in brackets, as isHostName lets none through.
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

ShareAddress parseShareAddress(std::string_view url) {
    ShareAddress a;
    const auto bad = [&](const char* why) {
        a.error = why;
        return a;
    };
    std::string_view rest;
    if (startsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else if (startsWithNoCase(url, "https://")) {
        a.tls = true;
        rest = url.substr(8);
    } else {
        return bad("is not http://HOST[:PORT] or https://HOST[:PORT]");
    }
    // The service answers at the root of its host: one slash may end the
    // address, and nothing may follow it.
    const std::size_t end = rest.find_first_of("/?#");
    if (end != std::string_view::npos) {
        if (rest[end] != '/' || end + 1 != rest.size())
            return bad("has a path, a query or a fragment; give only http://HOST[:PORT]");
        rest = rest.substr(0, end);
    }
    // Tested before the split at ':', so that "user:word@host" is told of its user and not of a
    // bad port.
    if (rest.find('@') != std::string_view::npos) return bad("names a user; give only the host");
    std::string_view host = rest, port;
    if (!rest.empty() && rest[0] == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return bad("has an IPv6 address without its ']'");
        host = rest.substr(1, close - 1);
        if (!isIpv6(host)) return bad("has no IPv6 address between its brackets");
        const std::string_view after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return bad("has something after its IPv6 address");
            port = after.substr(1);
            if (port.empty()) return bad("has a ':' and no port");
        }
    } else {
        const std::size_t colon = rest.find(':');
        if (colon != std::string_view::npos) {
            host = rest.substr(0, colon);
            port = rest.substr(colon + 1);
            if (port.empty()) return bad("has a ':' and no port");
        }
        if (host.empty()) return bad("has no host");
        if (!isHostName(host)) return bad("has no host name or address this game can use");
    }
    a.port = a.tls ? 443 : 80;
    if (!port.empty()) {
        int n = 0;
        for (char c : port) {
            if (!isDigit(c)) return bad("has a port that is no number");
            n = n * 10 + (c - '0');
            // Stopping here keeps a long run of digits from overflowing n, which never passes
            // 65535 * 10 + 9.
            if (n > 65535) break;
        }
        if (n < 1 || n > 65535) return bad("has a port out of 1 to 65535");
        a.port = n;
    }
    a.host = std::string(host);
    return a;
}

} // namespace sharing
