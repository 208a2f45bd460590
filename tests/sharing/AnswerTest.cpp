// The scores service's address as --share-scores takes it, and its answers
// as the player is told of them.
#include "apps/desktop/FlatJson.h"
#include "apps/desktop/ShareAddress.h"
#include "apps/desktop/ShareAnswer.h"

#include <gtest/gtest.h>

namespace {

// Text goes in and a parsed value or a fault in words comes out, with no network in between.
// parseShareAddress splits the address given by the player, readFlatJson takes the top-level
// strings and whole numbers out of a JSON object, readAnswer turns an HTTP status and body into a
// SharedScore, and oneLine makes foreign text fit to show. The expected messages are compared
// whole, so a change of wording has to be made here too.
TEST(ShareAddress, HostPortAndSchemeAreReadOrTheFaultNamed) {
    struct Case {
        std::string url;
        bool tls;
        std::string host;
        int port;
        std::string shown, error;
    };
    // A missing port becomes 80 or 443 by the scheme, which is read in either case, while the host
    // keeps its own case. One closing slash is accepted, two count as a path. 65535 is the last
    // port taken; 99999999999, too large for a 32-bit int, must give the same fault as 65536 and
    // not wrap into range.
    const Case cases[] = {
        {"http://127.0.0.1:8080", false, "127.0.0.1", 8080, "127.0.0.1:8080", ""},
        {"http://scores.example", false, "scores.example", 80, "scores.example:80", ""},
        {"HTTPS://Scores.Example/", true, "Scores.Example", 443, "Scores.Example:443", ""},
        {"http://[::1]:9", false, "::1", 9, "[::1]:9", ""},
        {"http://localhost:65535", false, "localhost", 65535, "localhost:65535", ""},
        {"http://x:65536", false, "", 0, "", "has a port out of 1 to 65535"},
        {"http://x:99999999999", false, "", 0, "", "has a port out of 1 to 65535"},
        {"http://x:8o", false, "", 0, "", "has a port that is no number"},
        {"http://x:", false, "", 0, "", "has a ':' and no port"},
        {"http://", false, "", 0, "", "has no host"},
        {"http://:80", false, "", 0, "", "has no host"},
        {"http://a..b", false, "", 0, "", "has no host name or address this game can use"},
        {"http://-a", false, "", 0, "", "has no host name or address this game can use"},
        {"http://a_b", false, "", 0, "", "has no host name or address this game can use"},
        {"http://me@host", false, "", 0, "", "names a user; give only the host"},
        {"http://h/x", false, "", 0, "",
         "has a path, a query or a fragment; give only http://HOST[:PORT]"},
        {"http://h?q", false, "", 0, "",
         "has a path, a query or a fragment; give only http://HOST[:PORT]"},
        {"http://h//", false, "", 0, "",
         "has a path, a query or a fragment; give only http://HOST[:PORT]"},
        {"http://[::1", false, "", 0, "", "has an IPv6 address without its ']'"},
        {"http://[zz]", false, "", 0, "", "has no IPv6 address between its brackets"},
        {"http://[::1]x", false, "", 0, "", "has something after its IPv6 address"},
        {"mailto:x", false, "", 0, "", "is not http://HOST[:PORT] or https://HOST[:PORT]"},
        {"http:/x", false, "", 0, "", "is not http://HOST[:PORT] or https://HOST[:PORT]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const sharing::ShareAddress a = sharing::parseShareAddress(c.url);
        EXPECT_EQ(a.error, c.error);
        // With a fault expected only its text is compared; the false, empty and 0 in those rows
        // are fillers.
        if (!c.error.empty()) continue;
        EXPECT_EQ(a.tls, c.tls);
        EXPECT_EQ(a.host, c.host);
        EXPECT_EQ(a.port, c.port);
        // The shown form names the port even where the address left it out, and puts back the
        // brackets that host drops: "::1" is shown as "[::1]:9".
        EXPECT_EQ(a.shown(), c.shown);
    }
}

TEST(FlatJson, StringsAndWholeNumbersAreReadAndTheRestSteppedOver) {
    const auto j = sharing::readFlatJson(
        R"( {"id":"7f3a","rank":3,"mode":"red","score":-12,"level":2,)"
        R"("name":"Ren\u00e9e \ud83d\udc1b \"q\"\/\n","ratio":0.5,"ok":true,"gone":null,)"
        R"("links":{"self":["/a",{"b":1e3}]},"big":123456789012345678901} )");
    ASSERT_TRUE(j);
    EXPECT_EQ(j->strings.at("id"), "7f3a");
    EXPECT_EQ(j->strings.at("mode"), "red");
    // The pair d83d dc1b joins into the one character U+1F41B, four bytes in UTF-8. The literal is
    // split before the e because a hex escape would otherwise take that letter as another digit.
    EXPECT_EQ(j->strings.at("name"), "Ren\xC3\xA9"
                                     "e \xF0\x9F\x90\x9B \"q\"/\n");
    EXPECT_EQ(j->numbers.at("rank"), 3);
    EXPECT_EQ(j->numbers.at("score"), -12);
    EXPECT_EQ(j->numbers.at("level"), 2);
    // Fractions and numbers too large for a whole one are not kept.
    EXPECT_EQ(j->numbers.count("ratio"), 0u);
    EXPECT_EQ(j->numbers.count("big"), 0u);
    // Three strings and three numbers: true, null and the nested object leave no entry, and
    // neither do the names inside "links".
    EXPECT_EQ(j->strings.size() + j->numbers.size(), 6u);
    EXPECT_TRUE(sharing::readFlatJson("{}"));

    // One fault spoils the whole object, even inside a value that would be stepped over, such as
    // [1,]. Half a surrogate pair, a raw tab in a string, a leading zero and text after the
    // closing brace are refused too, as are arrays nested very deep.
    for (const char* none :
         {"", "[]", "\"rank\"", "{", "{\"a\":1,}", "{\"a\" 1}", "{\"a\":01}", "{\"a\":\"x\"} x",
          "{\"a\":\"\\ud83d\"}", "{\"a\":\"\\udc1b\"}", "{\"a\":\"\\q\"}", "{\"a\":\"tab\there\"}",
          "{\"a\":tru}", "{\"a\":[1,]}", "{\"a\":-}", "{\"a\":1.}",
          "{\"a\":[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]}"}) {
        SCOPED_TRACE(none);
        EXPECT_FALSE(sharing::readFlatJson(none));
    }
}

TEST(ShareAnswer, EachAnswerTellsTheRankOrWhyNot) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        std::string whyNot;
        int rank;
        std::string mode;
        bool before;
    };
    // Both stored rows use this body, so the status alone, 201 or 200, decides whether the game
    // counts as shared before.
    const std::string stored =
        R"({"id":"a1","rank":4,"mode":"fruit","score":90,"level":1,"name":"Bo"})";
    const Case cases[] = {
        {"stored now", 201, stored, "", 4, "fruit", false},
        {"stored before", 200, stored, "", 4, "fruit", true},
        {"stored, no rank", 201, R"({"id":"a1","mode":"red"})", "the service's answer gave no rank",
         0, "", false},
        {"stored, rank 0", 201, R"({"rank":0})", "the service's answer gave no rank", 0, "", false},
        {"stored, a rank as text", 201, R"({"rank":"4"})", "the service's answer gave no rank", 0,
         "", false},
        {"stored, no JSON", 201, "<html>", "the service's answer was no JSON object", 0, "", false},
        {"refused in its words", 422, R"({"error":"does not play out as recorded"})",
         "the service says: does not play out as recorded", 0, "", false},
        {"its words made one line", 400, "{\"error\":\"bad\\nfile\\u0007 \\u009b2J \"}",
         "the service says: bad file   2J", 0, "", false},
        {"no words: too large", 413, "Payload Too Large",
         "the replay is larger than the service takes", 0, "", false},
        {"no words: too many", 429, R"({"error":""})",
         "the service takes no more games for now; try again later", 0, "", false},
        {"no words: bad file", 400, "", "the service could not read the replay", 0, "", false},
        {"no words: not as recorded", 422, "{}",
         "the service could not play the game out as recorded", 0, "", false},
        {"a fault of its own", 503, "down", "the service answered HTTP 503", 0, "", false},
        {"a redirect, not followed", 301, "", "the service answered HTTP 301", 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const game::SharedScore s = sharing::readAnswer(c.status, c.body);
        EXPECT_EQ(s.whyNot, c.whyNot);
        EXPECT_EQ(s.rank, c.rank);
        EXPECT_EQ(s.mode, c.mode);
        EXPECT_EQ(s.sharedBefore, c.before);
    }
}

TEST(ShareAnswer, WordsFromOutsideAreOneShortLineOfText) {
    EXPECT_EQ(sharing::oneLine("  plain  "), "plain");
    EXPECT_EQ(sharing::oneLine("a\r\nb\tc"), "a  b c");
    // FF and FE are not UTF-8 and become one question mark each. The expected text is split
    // because two question marks and an exclamation mark in a row form a trigraph.
    EXPECT_EQ(sharing::oneLine("caf\xC3\xA9 \xFF\xFE!"), "caf\xC3\xA9 ?"
                                                         "?!");
    // U+FFFD often stands for undecodable bytes, but here it is valid input and must come through
    // unchanged.
    EXPECT_EQ(sharing::oneLine("\xEF\xBF\xBD"), "\xEF\xBF\xBD");
    const std::string longer(200, 'x');
    // The three dots come on top of the kShownWords characters and are not counted among them.
    EXPECT_EQ(sharing::oneLine(longer), std::string(sharing::kShownWords, 'x') + "...");
    // Characters, not bytes, are counted.
    std::string wide;
    for (int i = 0; i < 130; ++i) wide += "\xC3\xA9";
    // Each é is two bytes, so the kept text is twice kShownWords plus three dots. This needs
    // kShownWords to stay below 130, or nothing would be cut.
    EXPECT_EQ(sharing::oneLine(wide).size(), sharing::kShownWords * 2 + 3);
}

} // namespace
