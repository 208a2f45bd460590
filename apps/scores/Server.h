#pragma once
// The service over HTTP: the routes of the table's API, answered to any
// origin (no cookies, no credentials). Built for the open internet: one
// loop holds every connection (Boost.Beast over Asio), so slow or idle
// clients hold no thread; a request has one deadline for its headers and
// body, its headers and body are bounded however they are framed, each
// address has a bounded number of connections and a rate of submissions,
// and the plays and the store's answers run on a few threads of their own.
#include "apps/scores/Options.h"
#include "apps/scores/Service.h"

#include <memory>

namespace scores {

class Server {
  public:
    Server(Service& service, const Options& o);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds; the port it is bound to (the one asked, or the system's pick
    // for 0), or -1 where it cannot.
    int bind();
    // Answers until stop().
    bool run();
    // Whether run() is answering.
    bool running() const;
    // From any thread, at any time: a stop that comes before run() ends the
    // run as soon as it starts. What is being answered is answered first,
    // for a few seconds at most.
    void stop();

    // The threads that call the service at once: as many connections as a
    // store should have.
    static int workers(const Options& o);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace scores
