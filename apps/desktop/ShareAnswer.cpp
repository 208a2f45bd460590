/*
 * Turns an HTTP status and body into a SharedScore with either a rank or a whyNot. The body is
 * parsed before the status is looked at, because both outcomes draw on it: a 200 or 201 must carry
 * a rank, while other statuses prefer the body's own error text, passed through oneLine, to the
 * stock sentence.
 */
#include "apps/desktop/ShareAnswer.h"

#include "apps/desktop/FlatJson.h"
#include "engine/toolkit/CodePage.h"

namespace sharing {

namespace {

game::SharedScore failed(std::string why) {
    game::SharedScore s;
    s.whyNot = std::move(why);
    return s;
}

// What a refusal means where the service gives no words of its own.
std::string refusal(int status) {
    switch (status) {
    case 400:
        return "the service could not read the replay";
    case 413:
        return "the replay is larger than the service takes";
    case 422:
        return "the service could not play the game out as recorded";
    case 429:
        return "the service takes no more games for now; try again later";
    default:
        return "the service answered HTTP " + std::to_string(status);
    }
}

} // namespace

std::string oneLine(std::string_view text) {
    std::string out;
    std::size_t characters = 0;
    while (!text.empty()) {
        // Tested only while text remains: 120 characters pass uncut, and a 121st brings the dots
        // instead.
        if (characters == kShownWords) {
            out += "...";
            break;
        }
        std::size_t n = 1;
        const char32_t c = tk::decodeUtf8(text, n);
        // U+FFFD stands for undecodable bytes here but may also be sent as a real character;
        // comparing the bytes tells them apart, and a real one is kept.
        if (c == U'\uFFFD' && text.substr(0, n) != "\xEF\xBF\xBD")
            out += '?';
        else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            out += ' ';
        else
            out.append(text.substr(0, n));
        text.remove_prefix(n);
        ++characters;
    }
    // Spaces at either end say nothing.
    const std::size_t first = out.find_first_not_of(' ');
    // Text of nothing but spaces and control characters comes back empty, and readAnswer then uses
    // the stock sentence.
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

game::SharedScore readAnswer(int status, std::string_view body) {
    const std::optional<FlatJson> json = readFlatJson(body);
    if (status == 200 || status == 201) {
        if (!json) return failed("the service's answer was no JSON object");
        const auto rank = json->numbers.find("rank");
        // The upper bound also keeps the cast to int below in range.
        if (rank == json->numbers.end() || rank->second < 1 || rank->second > 1'000'000'000)
            return failed("the service's answer gave no rank");
        game::SharedScore s;
        s.rank = int(rank->second);
        if (const auto mode = json->strings.find("mode"); mode != json->strings.end())
            s.mode = mode->second;
        s.sharedBefore = status == 200;
        return s;
    }
    if (json) {
        if (const auto error = json->strings.find("error"); error != json->strings.end()) {
            const std::string words = oneLine(error->second);
            if (!words.empty()) return failed("the service says: " + words);
        }
    }
    return failed(refusal(status));
}

} // namespace sharing
