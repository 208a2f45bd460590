// The scores service's answers: one JSON object, read for its members that
// are strings or whole numbers. Anything else in it (true, a fraction, an
// object within) is stepped over; text that is no JSON object is none.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sharing {

struct FlatJson {
    std::map<std::string, std::string> strings; // decoded to UTF-8
    std::map<std::string, std::int64_t> numbers;
};

std::optional<FlatJson> readFlatJson(std::string_view text);

} // namespace sharing
