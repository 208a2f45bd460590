/* The sharing module's one entry, in C: a game's replay posted to the
   scores service and the service's answer taken back. The module
   (vindle4-share.so) holds the HTTP and TLS code and the libraries it
   needs; the desktop program opens it only for --share-scores, so that an
   ordinary start loads none of them. Program and module are built
   together; the version says which build of this struct the caller has. */
#ifndef VINDLE4_SHARE_POST_H
#define VINDLE4_SHARE_POST_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VINDLE4_SHARE_POST_ENTRY "vindle4_share_post"
#define VINDLE4_SHARE_POST_VERSION 1u

struct Vindle4SharePost {
    /* Always first, in every version: VINDLE4_SHARE_POST_VERSION and
       sizeof(struct Vindle4SharePost) of the caller's build. */
    unsigned version;
    size_t size;

    /* The service, as --share-scores named it. */
    const char* host;
    int port;
    int tls;
    /* How a message names it: "host:port", "[::1]:8080". */
    const char* shown;
    /* What the program calls itself to the service. */
    const char* userAgent;
    /* The replay's bytes, sent as they are. */
    const char* replay;
    size_t replaySize;
    /* The answer's body goes here; a longer one is given up on. */
    char* answer;
    size_t answerCapacity;

    /* Set by the module: the answer's HTTP status and the body's length, or
       status 0 and why there is no answer, one line naming the service. */
    int status;
    size_t answerSize;
    char whyNot[320];
};

/* Returns 1 when an answer came, 0 when not (whyNot says why). */
typedef int Vindle4SharePostFunction(struct Vindle4SharePost* post);

#ifdef __cplusplus
}
#endif

#endif
