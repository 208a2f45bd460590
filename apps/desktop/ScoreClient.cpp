/*
 * Sends one replay to the scores service in a single blocking POST and turns the outcome into a
 * SharedScore. When an answer arrives complete, its status and body go to readAnswer; when the
 * exchange fails, the library's error becomes a sentence for the player. The limits on time and
 * length are enforced while the answer is coming in.
 */
#include "apps/desktop/ScoreClient.h"

#include "apps/desktop/ShareAnswer.h"

#include <httplib.h>

#include <memory>

#ifndef VINDLE_VERSION
#error "VINDLE_VERSION is set by the build"
#endif

namespace sharing {

namespace {

// The library's errors in the game's words, naming the service.
std::string whyNot(httplib::Error e, const ShareAddress& at, bool tooLong) {
    const std::string where = at.shown();
    switch (e) {
    case httplib::Error::Connection:
        return "could not reach the scores service at " + where;
    case httplib::Error::ConnectionTimeout:
        return "the scores service at " + where + " did not answer the call in time";
    case httplib::Error::Read:
        return "the scores service at " + where + " gave no answer in time";
    case httplib::Error::Write:
        return "the replay could not be sent to " + where;
    // The receiver in share() stops the transfer for two reasons, and the library reports both as
    // Canceled; tooLong tells them apart.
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

} // namespace

game::SharedScore ScoreClient::share(std::string_view replay) {
    // SSLClient derives from ClientImpl, so the rest of the call is the same with and without TLS.
    std::unique_ptr<httplib::ClientImpl> client;
    if (service_.tls)
        client = std::make_unique<httplib::SSLClient>(service_.host, service_.port);
    else
        client = std::make_unique<httplib::ClientImpl>(service_.host, service_.port);
    client->set_connection_timeout(kConnectTimeout);
    // Applies to each wait for data, not to the answer as a whole, which is why the deadline below
    // is needed too.
    client->set_read_timeout(kStepTimeout);
    client->set_write_timeout(kStepTimeout);
    client->set_keep_alive(false);
    // A redirect is not followed, so the replay is not sent on to another address; its status
    // reaches readAnswer like any other.
    client->set_follow_location(false);

    httplib::Request request;
    request.method = "POST";
    request.path = "/api/v1/games";
    request.set_header("Content-Type", "application/octet-stream");
    request.set_header("Accept", "application/json");
    request.set_header("User-Agent", "vindle4/" VINDLE_VERSION);
    // Copied with its length, so zero bytes within the replay do not cut it short.
    request.body.assign(replay.data(), replay.size());
    // The answer is taken as it comes, and given up on where it runs long or
    // late: a service that trickles it out must not hold the game.
    const auto deadline = std::chrono::steady_clock::now() + kAnswerDeadline;
    std::string body;
    bool tooLong = false;
    request.content_receiver = [&](const char* data, std::size_t n, std::uint64_t, std::uint64_t) {
        // Tested before appending, so body stays within the limit; an answer of exactly that
        // length is still accepted.
        if (body.size() + n > kLongestAnswer) {
            tooLong = true;
            return false;
        }
        body.append(data, n);
        // The clock is looked at only when a piece arrives; a silent service is left to the read
        // timeout.
        return std::chrono::steady_clock::now() < deadline;
    };
    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    if (!client->send(request, response, error)) {
        game::SharedScore s;
        // Success here would give a message that contradicts itself, so a failed send without a
        // reason is reported as Unknown.
        s.whyNot = whyNot(error == httplib::Error::Success ? httplib::Error::Unknown : error,
                          service_, tooLong);
        return s;
    }
    // With a receiver set, the library hands the content to it and not to response.body, so the
    // collected text is passed on.
    return readAnswer(response.status, body);
}

} // namespace sharing
