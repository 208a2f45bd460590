#pragma once
// The service over HTTP: the routes of the table's API, answered to any
// origin (no cookies, no credentials), with bounded requests, timeouts and
// a rate of submissions per address.
#include "apps/scores/Options.h"
#include "apps/scores/RateLimit.h"
#include "apps/scores/Service.h"

#include <functional>
#include <memory>

namespace httplib {
class Server;
}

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
    // Whether run() is answering; stop() does nothing while it is not.
    bool running() const;
    void stop();

  private:
    void routes();

    Service& service_;
    Options o_;
    RateLimit rate_;
    std::unique_ptr<httplib::Server> http_;
};

} // namespace scores
