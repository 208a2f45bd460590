/*
 * Reads one JSON object with a small recursive-descent reader that moves a single cursor over the
 * text. The outer loop keeps string and whole-number members and hands other values to a skipper
 * that checks their form and drops them. A failure anywhere makes the whole text count as no
 * object, so the parts do not restore the cursor when they fail. The text is only viewed while
 * reading; the result owns its strings.
 */
#include "apps/desktop/FlatJson.h"

#include "engine/toolkit/CodePage.h"

namespace sharing {

namespace {

// How deep an answer may nest what is stepped over.
constexpr int kDeepest = 16;

// The cursor must stay at or below s.size(): hex4 subtracts it from the size, and substr would
// throw if it were beyond.
struct Reader {
    std::string_view s;
    std::size_t at = 0;

    bool end() const { return at >= s.size(); }
    // The '\0' at the end matches nothing the callers look for, so they need no end test of their
    // own. A real zero byte in the text looks the same, which is why loops and the final check use
    // end().
    char peek() const { return end() ? '\0' : s[at]; }
    void space() {
        while (!end() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r')) ++at;
    }
    // White space is skipped even when the character does not match, so a failed take(',') can be
    // followed directly by a try for the closing bracket.
    bool take(char c) {
        space();
        if (peek() != c) return false;
        ++at;
        return true;
    }

    // Each digit shifts the value by four bits: "00e9" gives 0xE9. Exactly four are read, so a
    // fifth is left as ordinary text.
    std::optional<std::uint32_t> hex4() {
        if (s.size() - at < 4) return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s[at++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= std::uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= std::uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= std::uint32_t(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return v;
    }

    // After the opening quote.
    std::optional<std::string> string() {
        std::string out;
        while (!end()) {
            const char c = s[at++];
            if (c == '"') return out;
            // Raw control characters, line breaks included, must be escaped in JSON. The cast
            // keeps UTF-8 bytes, negative where char is signed, from being taken for them.
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (end()) return std::nullopt;
            const char e = s[at++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                std::optional<std::uint32_t> u = hex4();
                if (!u) return std::nullopt;
                std::uint32_t c32 = *u;
                if (c32 >= 0xD800 && c32 <= 0xDBFF) {
                    // A surrogate pair's first half wants its second.
                    if (s.substr(at, 2) != "\\u") return std::nullopt;
                    at += 2;
                    const std::optional<std::uint32_t> low = hex4();
                    if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
                    c32 = 0x10000 + ((c32 - 0xD800) << 10) + (*low - 0xDC00);
                } else if (c32 >= 0xDC00 && c32 <= 0xDFFF) {
                    // A second half without its first stands for no character and has no valid
                    // UTF-8 form.
                    return std::nullopt;
                }
                tk::appendUtf8(out, c32);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        // The text ended before the closing quote.
        return std::nullopt;
    }

    // A number: whole where it has no fraction or exponent and fits.
    bool number(std::optional<std::int64_t>& whole) {
        const std::size_t from = at;
        if (peek() == '-') ++at;
        if (peek() < '0' || peek() > '9') return false;
        // A leading zero stands alone. From "012" only the 0 is read, and the caller then fails on
        // the 1 where it wants a comma or a bracket.
        if (peek() == '0') {
            ++at;
        } else {
            while (peek() >= '0' && peek() <= '9') ++at;
        }
        bool integral = true;
        if (peek() == '.') {
            integral = false;
            ++at;
            if (peek() < '0' || peek() > '9') return false;
            while (peek() >= '0' && peek() <= '9') ++at;
        }
        if (peek() == 'e' || peek() == 'E') {
            integral = false;
            ++at;
            if (peek() == '+' || peek() == '-') ++at;
            if (peek() < '0' || peek() > '9') return false;
            while (peek() >= '0' && peek() <= '9') ++at;
        }
        // From here on the number is well formed: true with an empty whole means it is valid but
        // not kept.
        whole.reset();
        if (!integral) return true;
        const std::string_view digits = s.substr(from, at - from);
        const bool negative = digits[0] == '-';
        std::int64_t v = 0;
        for (char c : digits.substr(negative ? 1 : 0)) {
            // Tests before multiplying, so v cannot overflow. With v at 922337203685477580 a
            // further 7 just reaches INT64_MAX, and an 8 is turned away.
            if (v > (INT64_MAX - (c - '0')) / 10) return true; // too large: not kept
            v = v * 10 + (c - '0');
        }
        whole = negative ? -v : v;
        return true;
    }

    bool word(std::string_view w) {
        if (s.substr(at, w.size()) != w) return false;
        at += w.size();
        return true;
    }

    // Any value, stepped over.
    bool skip(int depth) {
        space();
        // Bounds the recursion, so a long run of opening brackets cannot use up the stack. A
        // member's value starts at depth 1, so a value at depth 16 is read and one at 17 fails the
        // whole text.
        if (depth > kDeepest) return false;
        const char c = peek();
        if (c == '"') {
            ++at;
            return string().has_value();
        }
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++at;
            // Only an empty container may close here. After a comma a value must follow, so "[1,]"
            // is refused.
            if (take(close)) return true;
            do {
                if (c == '{') {
                    if (!take('"') || !string() || !take(':')) return false;
                }
                if (!skip(depth + 1)) return false;
            } while (take(','));
            return take(close);
        }
        if (c == 't') return word("true");
        if (c == 'f') return word("false");
        if (c == 'n') return word("null");
        std::optional<std::int64_t> ignored;
        // Whatever is left has to be a number; any other character, or the end of the text, fails
        // there.
        return number(ignored);
    }
};

} // namespace

std::optional<FlatJson> readFlatJson(std::string_view text) {
    Reader r{text};
    FlatJson out;
    if (!r.take('{')) return std::nullopt;
    if (!r.take('}')) {
        do {
            if (!r.take('"')) return std::nullopt;
            std::optional<std::string> key = r.string();
            if (!key || !r.take(':')) return std::nullopt;
            r.space();
            if (r.peek() == '"') {
                ++r.at;
                std::optional<std::string> value = r.string();
                if (!value) return std::nullopt;
                // A repeated name overwrites the earlier string. Strings and numbers are stored
                // apart, so one name given once as each ends up in both maps.
                out.strings[*key] = std::move(*value);
            } else if (r.peek() == '-' || (r.peek() >= '0' && r.peek() <= '9')) {
                std::optional<std::int64_t> n;
                if (!r.number(n)) return std::nullopt;
                // A fraction or a number too large leaves no entry, so to the caller it looks like
                // a missing member.
                if (n) out.numbers[*key] = *n;
            } else if (!r.skip(1)) {
                return std::nullopt;
            }
        } while (r.take(','));
        if (!r.take('}')) return std::nullopt;
    }
    r.space();
    // Anything but white space after the closing brace spoils the whole text.
    if (!r.end()) return std::nullopt;
    return out;
}

} // namespace sharing
