#pragma once
// vindle4-scores' command line.
#include "apps/scores/Service.h"

#include <optional>
#include <string>
#include <vector>

namespace scores {

struct Options {
    std::string host = "127.0.0.1";
    int port = 8080;
    // A file for SQLite, or postgresql://... (postgres://...).
    std::string database = "vindle4-scores.db";
    double submissionsPerMinute = 30;
    // Behind a proxy on this machine: the player's address is the last one
    // the proxy put in X-Forwarded-For.
    bool forwardedFor = false;
    int threads = 0; // 0: the machine's
    // Open at once from one address (an IPv6 one by its /64); 0: no bound.
    // Not held behind --forwarded-for, where every connection is the proxy's.
    int connectionsPerAddress = 32;
    Limits limits;
};

struct Parsed {
    std::optional<Options> options;
    // What to print: the usage (to standard output, status 0) or why the
    // line is wrong (to standard error, status 2).
    std::string message;
    int status = 0;
};

Parsed parseOptions(const std::vector<std::string>& args);
std::string usage();

} // namespace scores
