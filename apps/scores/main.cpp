// vindle4-scores: the shared table of Vindle 4 over HTTP. It believes no
// score until it has played the game through the game's own rules.
#include "apps/scores/OpenStore.h"
#include "apps/scores/Options.h"
#include "apps/scores/Server.h"
#include "apps/scores/Service.h"
#include "apps/scores/StopOnSignal.h"

#include <csignal>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    const scores::Parsed parsed = scores::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fputs(parsed.message.c_str(), parsed.status == 0 ? stdout : stderr);
        return parsed.status;
    }
    const scores::Options& o = *parsed.options;
    std::signal(SIGPIPE, SIG_IGN);
    scores::StopOnSignal::block();
    try {
        // A connection to the store for each thread that calls it.
        std::unique_ptr<scores::Store> store = scores::openStore(o.database, scores::Server::workers(o));
        scores::Service service(*store, o.limits);
        scores::Server server(service, o);
        const int port = server.bind();
        if (port < 0) {
            std::fprintf(stderr, "vindle4-scores: cannot listen on %s:%d\n", o.host.c_str(), o.port);
            return 1;
        }
        std::printf("vindle4-scores: listening on %s:%d, %s, schema %d\n", o.host.c_str(), port,
                    scores::namesPostgres(o.database) ? "PostgreSQL" : o.database.c_str(),
                    store->schemaVersion());
        std::fflush(stdout);
        scores::StopOnSignal stopper(server);
        const bool ran = server.run();
        return ran ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vindle4-scores: %s\n", e.what());
        return 1;
    }
}
