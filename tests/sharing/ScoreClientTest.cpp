// The desktop's sharer, through the real sharing module, against services
// of the test's own on the loopback: what it sends, what it makes of each
// answer, and a service that is not there, or takes the call and never
// answers, or speaks no TLS, costs the game a bounded wait and one line.
#include "apps/desktop/ScoreClient.h"
#include "apps/desktop/ShareModule.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>

namespace {

// A replay's bytes as far as the client cares: any bytes, NULs among them.
const std::string kReplay("VNDL\0\x01\xff replay", 14);

// The module the build made, opened as the program opens it.
sharing::ScoreClient clientOf(const sharing::ShareAddress& at) {
    const sharing::ShareModule m = sharing::openShareModule({VINDLE_TEST_SHARE_MODULE});
    if (!m.post) throw std::runtime_error("the sharing module: " + m.error);
    return sharing::ScoreClient(at, m.post);
}

// A scores service that answers every game with the status and body set.
struct Service {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex m;
    int status = 201;
    std::string body;
    std::vector<httplib::Request> seen;

    Service() {
        server.Post("/api/v1/games", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(m);
            seen.push_back(req);
            res.status = status;
            res.set_content(body, "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Bound already: a call finds the port taken even before it listens.
        while (!server.is_running()) std::this_thread::yield();
    }
    ~Service() {
        server.stop();
        thread.join();
    }
    sharing::ShareAddress address() const {
        return sharing::parseShareAddress("http://127.0.0.1:" + std::to_string(port));
    }
};

// A socket on the loopback that takes connections into its queue and never
// reads or answers; port only, when listening is false: nobody there.
struct Silent {
    int fd = -1;
    int port = 0;
    explicit Silent(bool listening) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            throw std::runtime_error("no loopback port");
        port = ntohs(a.sin_port);
        if (listening) {
            ::listen(fd, 4);
        } else {
            ::close(fd);
            fd = -1;
        }
    }
    ~Silent() {
        if (fd >= 0) ::close(fd);
    }
};

TEST(ScoreClient, TheReplayIsPostedAsItIsAndTheAnswerRead) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        std::string whyNot;
        int rank;
        bool before;
    };
    const std::string stored =
        R"({"id":"9c","rank":2,"mode":"blue","score":340,"level":3,"name":"Ann"})";
    const Case cases[] = {
        {"stored now", 201, stored, "", 2, false},
        {"stored before", 200, stored, "", 2, true},
        {"refused", 422, R"({"error":"does not play out as recorded"})",
         "the service says: does not play out as recorded", 0, false},
        {"too many", 429, R"({"error":"too many games from you today"})",
         "the service says: too many games from you today", 0, false},
        {"an answer longer than any of the service's", 201,
         std::string(sharing::kLongestAnswer + 1, ' '), "was too long", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Service s;
        s.status = c.status;
        s.body = c.body;
        sharing::ScoreClient client = clientOf(s.address());
        const game::SharedScore got = client.share(kReplay);
        if (c.whyNot.empty())
            EXPECT_EQ(got.whyNot, "");
        else
            EXPECT_NE(got.whyNot.find(c.whyNot), std::string::npos) << got.whyNot;
        EXPECT_EQ(got.rank, c.rank);
        EXPECT_EQ(got.sharedBefore, c.before);
        if (c.rank) {
            EXPECT_EQ(got.mode, "blue");
        }
        std::lock_guard<std::mutex> lock(s.m);
        ASSERT_EQ(s.seen.size(), 1u);
        EXPECT_EQ(s.seen[0].method, "POST");
        EXPECT_EQ(s.seen[0].path, "/api/v1/games");
        EXPECT_EQ(s.seen[0].get_header_value("Content-Type"), "application/octet-stream");
        EXPECT_EQ(s.seen[0].body, kReplay);
    }
}

TEST(ScoreClient, AServiceThatCannotBeHadIsOneLineNamingIt) {
    struct Case {
        const char* what;
        bool listening;
        const char* scheme;
        std::string whyNot;
    };
    const Case cases[] = {
        {"nobody at the port", false, "http", "could not reach the scores service at 127.0.0.1:"},
        {"takes the call and never answers", true, "http", "the scores service at 127.0.0.1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Silent there(c.listening);
        sharing::ScoreClient client = clientOf(sharing::parseShareAddress(
            std::string(c.scheme) + "://127.0.0.1:" + std::to_string(there.port)));
        const game::SharedScore got = client.share(kReplay);
        EXPECT_EQ(got.whyNot.rfind(c.whyNot + std::to_string(there.port), 0), 0u) << got.whyNot;
        EXPECT_EQ(got.rank, 0);
    }
}

TEST(ScoreClient, HttpsToAServiceThatSpeaksNoTlsFails) {
    Service s;
    sharing::ScoreClient client =
        clientOf(sharing::parseShareAddress("https://127.0.0.1:" + std::to_string(s.port)));
    const game::SharedScore got = client.share(kReplay);
    EXPECT_EQ(got.whyNot,
              "no secure connection could be made to 127.0.0.1:" + std::to_string(s.port));
    std::lock_guard<std::mutex> lock(s.m);
    EXPECT_TRUE(s.seen.empty());
}

} // namespace
