// vindle4-scores' command line: each option's forms, and the lines refused.
#include "apps/scores/Options.h"

#include <gtest/gtest.h>

namespace {

scores::Parsed parse(std::vector<std::string> args) { return scores::parseOptions(args); }

TEST(Options, TheDefaultsListenOnLoopback) {
    const scores::Parsed p = parse({});
    // Stops the test here on a failed parse, before the empty optional is dereferenced below.
    ASSERT_TRUE(p.options);
    EXPECT_EQ(p.options->host, "127.0.0.1");
    EXPECT_EQ(p.options->port, 8080);
    EXPECT_EQ(p.options->submissionsPerMinute, 30);
    EXPECT_FALSE(p.options->forwardedFor);
    EXPECT_EQ(p.options->limits.maxReplayBytes, 128u * 1024);
    // 3,600,000 milliseconds, one hour of game time.
    EXPECT_EQ(p.options->limits.budgetMs, 60 * 60'000);
    EXPECT_EQ(p.options->connectionsPerAddress, 32);
}

// Both command lines must parse to the same options, so one set of expectations serves them.
// --forwarded-for is a flag without a value and looks alike in both.
TEST(Options, EachOptionInBothForms) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--listen", "0.0.0.0:9000", "--database", "postgresql://u@h/db",
              "--submissions-per-minute", "5", "--forwarded-for", "--threads", "3",
              "--connections-per-address", "7"},
             {"--listen=0.0.0.0:9000", "--database=postgresql://u@h/db",
              "--submissions-per-minute=5", "--forwarded-for", "--threads=3",
              "--connections-per-address=7"}}) {
        const scores::Parsed p = parse(args);
        ASSERT_TRUE(p.options) << p.message;
        EXPECT_EQ(p.options->host, "0.0.0.0");
        EXPECT_EQ(p.options->port, 9000);
        EXPECT_EQ(p.options->database, "postgresql://u@h/db");
        EXPECT_EQ(p.options->submissionsPerMinute, 5);
        EXPECT_TRUE(p.options->forwardedFor);
        EXPECT_EQ(p.options->threads, 3);
        EXPECT_EQ(p.options->connectionsPerAddress, 7);
    }
    // The brackets keep the address's own colons apart from the one before the port, and are not
    // part of the host. Port 0 is accepted.
    const scores::Parsed v6 = parse({"--listen", "[::1]:0"});
    ASSERT_TRUE(v6.options);
    EXPECT_EQ(v6.options->host, "::1");
    EXPECT_EQ(v6.options->port, 0);
}

// Each line is paired with text its message must hold. 99999 is above the highest port, 65535; an
// empty value after --database= is refused like a missing one; a flag given a value is an unknown
// option.
TEST(Options, WrongLinesSayWhatIsWrong) {
    const std::pair<std::vector<std::string>, const char*> wrong[] = {
        {{"--listen"}, "--listen"},
        {{"--listen", "8080"}, "ADDR:PORT"},
        {{"--listen", "h:99999"}, "ADDR:PORT"},
        {{"--listen", ":80"}, "ADDR:PORT"},
        {{"--database"}, "--database"},
        {{"--database="}, "--database"},
        {{"--submissions-per-minute", "-1"}, "0 or more"},
        {{"--threads", "0"}, "1 to 256"},
        {{"--connections-per-address", "-1"}, "0 to 100000"},
        {{"--forwarded-for=yes"}, "unknown option"},
        {{"--port", "80"}, "unknown option '--port'"},
    };
    for (const auto& [args, says] : wrong) {
        const scores::Parsed p = parse(args);
        EXPECT_FALSE(p.options) << args[0];
        EXPECT_EQ(p.status, 2);
        EXPECT_NE(p.message.find(says), std::string::npos) << p.message;
        EXPECT_NE(p.message.find("usage:"), std::string::npos);
    }
    // Help also yields no options, so only the status, 0 against 2, tells it from a mistake.
    const scores::Parsed help = parse({"--help"});
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.message, scores::usage());
}

} // namespace
