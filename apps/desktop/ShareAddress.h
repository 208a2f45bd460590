// Where --share-scores sends a saved score: a scores service named as
// http://HOST[:PORT] or https://HOST[:PORT]. Plain C++, read when the
// options are, so that an address that is none ends the program before any
// window.
#pragma once
#include <string>
#include <string_view>

namespace sharing {

struct ShareAddress {
    bool tls = false;  // https
    std::string host;  // a name, an IPv4 address, or an IPv6 one without its brackets
    int port = 0;      // 80 or 443 where the address names none
    std::string error; // one line where the text is no address this takes

    // "host:port" as a message names the service ("[::1]:8080").
    std::string shown() const;
};

ShareAddress parseShareAddress(std::string_view url);

} // namespace sharing
