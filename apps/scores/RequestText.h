#pragma once
// The parts of a request's text the routes read: the path and its query,
// a Range header's form, the client's address as a proxy of our own says.
#include <optional>
#include <string>
#include <string_view>

namespace scores {

// A header's value without the blanks around it (and a raw line's CR).
std::string_view trimmedBlanks(std::string_view s);
// %XX as its byte; in a query, + as a space too.
std::string percentDecoded(std::string_view s, bool query);
// The target's path, decoded.
std::string pathOf(std::string_view target);
// The first value of name in the target's query, decoded.
std::optional<std::string> queryParam(std::string_view target, std::string_view name);
// Whether a Range header is one HTTP allows (bytes=, each range first-last
// with first <= last, first-, or -suffix). The API answers none, whole; one
// it cannot read is refused.
bool rangeReadable(std::string_view range);
// The last address in an X-Forwarded-For: the one our proxy added.
std::string lastForwarded(std::string_view header);

} // namespace scores
