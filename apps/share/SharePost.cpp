// The sharing module: the replay posted over HTTP (or HTTPS) with Debian's
// cpp-httplib, and the answer taken as it comes. Only the entry is seen
// from outside; the library's own symbols stay inside.
#include "apps/share/SharePost.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>

namespace {

// How long the game may stand still for one answer. The library bounds
// each step (the connection, each write, each read); the whole answer is
// cut off at kAnswerDeadline from the start.
constexpr std::chrono::seconds kConnectTimeout{2};
constexpr std::chrono::seconds kStepTimeout{3};
constexpr std::chrono::seconds kAnswerDeadline{5};

// The library's errors in the game's words, naming the service.
std::string whyNot(httplib::Error e, const std::string& where, bool tooLong) {
    switch (e) {
    case httplib::Error::Connection:
        return "could not reach the scores service at " + where;
    case httplib::Error::ConnectionTimeout:
        return "the scores service at " + where + " did not answer the call in time";
    case httplib::Error::Read:
        return "the scores service at " + where + " gave no answer in time";
    case httplib::Error::Write:
        return "the replay could not be sent to " + where;
    case httplib::Error::Canceled:
        return tooLong ? "the answer of " + where + " was too long"
                       : "the answer of " + where + " came too slowly";
    case httplib::Error::SSLConnection:
        return "no secure connection could be made to " + where;
    case httplib::Error::SSLLoadingCerts:
        return "the system's certificates could not be loaded";
    case httplib::Error::SSLServerVerification:
        return "the certificate of " + where + " could not be verified";
    default:
        return "sharing with " + where + " failed (" + httplib::to_string(e) + ")";
    }
}

// The line copied whole where it fits, else cut.
int refuse(Vindle4SharePost* post, const std::string& why) {
    post->status = 0;
    post->answerSize = 0;
    const std::size_t n = std::min(why.size(), sizeof post->whyNot - 1);
    std::memcpy(post->whyNot, why.data(), n);
    post->whyNot[n] = '\0';
    return 0;
}

int send(Vindle4SharePost* post) {
    const std::string host = post->host;
    const std::string where = post->shown;
    std::unique_ptr<httplib::ClientImpl> client;
    if (post->tls)
        client = std::make_unique<httplib::SSLClient>(host, post->port);
    else
        client = std::make_unique<httplib::ClientImpl>(host, post->port);
    client->set_connection_timeout(kConnectTimeout);
    client->set_read_timeout(kStepTimeout);
    client->set_write_timeout(kStepTimeout);
    client->set_keep_alive(false);
    client->set_follow_location(false);

    httplib::Request request;
    request.method = "POST";
    request.path = "/api/v1/games";
    request.set_header("Content-Type", "application/octet-stream");
    request.set_header("Accept", "application/json");
    request.set_header("User-Agent", post->userAgent);
    request.body.assign(post->replay, post->replaySize);
    // The answer is taken as it comes, and given up on where it runs long or
    // late: a service that trickles it out must not hold the game.
    const auto deadline = std::chrono::steady_clock::now() + kAnswerDeadline;
    std::size_t taken = 0;
    bool tooLong = false;
    request.content_receiver = [&](const char* data, std::size_t n, std::uint64_t, std::uint64_t) {
        if (taken + n > post->answerCapacity) {
            tooLong = true;
            return false;
        }
        std::memcpy(post->answer + taken, data, n);
        taken += n;
        return std::chrono::steady_clock::now() < deadline;
    };
    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    if (!client->send(request, response, error))
        return refuse(post,
                      whyNot(error == httplib::Error::Success ? httplib::Error::Unknown : error,
                             where, tooLong));
    post->status = response.status;
    post->answerSize = taken;
    post->whyNot[0] = '\0';
    return 1;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int vindle4_share_post(Vindle4SharePost* post) {
    // A caller of another build has another struct: only its first two
    // members are read, and why not is written only where it has room.
    if (post->version != VINDLE4_SHARE_POST_VERSION || post->size != sizeof(Vindle4SharePost)) {
        if (post->size >= sizeof(Vindle4SharePost))
            refuse(post, "the sharing module is of another build than the game");
        return 0;
    }
    // Nothing thrown crosses into the program.
    try {
        return send(post);
    } catch (const std::bad_alloc&) {
        return refuse(post, "out of memory while sharing");
    } catch (const std::exception& e) {
        return refuse(post, std::string("sharing failed (") + e.what() + ")");
    }
}

// The entry has the type the program calls it through.
static_assert(std::is_same_v<decltype(vindle4_share_post), Vindle4SharePostFunction>);
