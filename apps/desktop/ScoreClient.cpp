/*
 * Lends the replay and the service's address to the sharing module through one plain struct, calls
 * its entry and waits for it to return. A result of 1 means there is an answer to read; otherwise
 * the module's reason becomes the score's whyNot.
 */
#include "apps/desktop/ScoreClient.h"

#include "apps/desktop/ShareAnswer.h"

#include <string>

#ifndef VINDLE_VERSION
#error "VINDLE_VERSION is set by the build"
#endif

namespace sharing {

game::SharedScore ScoreClient::share(std::string_view replay) {
    // Held in a local because post carries bare pointers: the text must outlive the call below.
    const std::string shown = service_.shown();
    std::string answer(kLongestAnswer, '\0');
    Vindle4SharePost post{};
    post.version = VINDLE4_SHARE_POST_VERSION;
    post.size = sizeof post;
    post.host = service_.host.c_str();
    post.port = service_.port;
    post.tls = service_.tls ? 1 : 0;
    post.shown = shown.c_str();
    post.userAgent = "vindle4/" VINDLE_VERSION;
    post.replay = replay.data();
    post.replaySize = replay.size();
    post.answer = answer.data();
    post.answerCapacity = answer.size();
    if (post_(&post) != 1) {
        game::SharedScore s;
        post.whyNot[sizeof post.whyNot - 1] = '\0';
        // A module of another build may say nothing at all.
        s.whyNot = post.whyNot[0] ? std::string(post.whyNot)
                                  : "the sharing module is of another build than the game";
        return s;
    }
    // Trims the buffer to what arrived; a reported size of 70000 is held to the 65536 bytes there
    // are.
    answer.resize(post.answerSize <= answer.size() ? post.answerSize : answer.size());
    return readAnswer(post.status, answer);
}

} // namespace sharing
