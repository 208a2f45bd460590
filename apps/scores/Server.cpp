#include "apps/scores/Server.h"

#include "apps/scores/Connection.h"
#include "apps/scores/RateLimit.h"
#include "apps/scores/RequestText.h"
#include "apps/scores/WorkQueue.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/rfc7230.hpp>
#include <boost/beast/http/status.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <csignal>

#include <pthread.h>
#include <sys/resource.h>

namespace scores {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

namespace {

// The store's answers (the top lists, a replay, the health) have threads
// of their own, so that they never wait behind the plays.
constexpr int kReaders = 2;
// Connections held at once, whoever they are from; fewer where the
// process may open fewer files.
constexpr std::size_t kConnections = 4096;
// What a stop waits for what is being answered.
constexpr auto kGrace = std::chrono::seconds(5);

// The wall clock, not the steady one the rate limit uses: these seconds are stored with games and
// compared across restarts and processes.
std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int players(const Options& o) {
    return o.threads > 0 ? o.threads : int(std::max(2u, std::thread::hardware_concurrency()));
}

// As many files as the system lets this process open, and the connections
// that leaves room for.
std::size_t connectionsAllowed() {
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) != 0) return 256;
    if (r.rlim_cur < r.rlim_max) {
        r.rlim_cur = std::min<rlim_t>(r.rlim_max, 1 << 16);
        setrlimit(RLIMIT_NOFILE, &r);
        getrlimit(RLIMIT_NOFILE, &r);
    }
    const std::size_t files = std::size_t(std::min<rlim_t>(r.rlim_cur, 1 << 16));
    return std::min(kConnections, files > 128 ? files - 64 : files / 2);
}

// The threads the server starts take no signal, whenever they are started:
// the signals are the process's, taken where it chooses (StopOnSignal).
template <class Make> auto withoutSignals(Make make) {
    sigset_t all, was;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &was);
    auto made = make();
    pthread_sigmask(SIG_SETMASK, &was, nullptr);
    return made;
}

Answer preflight() {
    return {{204, "", ""},
            {{"Access-Control-Allow-Methods", "POST, OPTIONS"},
             {"Access-Control-Allow-Headers", "Content-Type"},
             {"Access-Control-Max-Age", "86400"}},
            false};
}

// The store down, or anything else thrown: one line in the log, no trace
// in the answer.
Answer guarded(const std::function<Reply()>& f) {
    std::string why = "unknown";
    try {
        return {f(), {}, false};
    } catch (const std::exception& x) {
        why = x.what();
    } catch (...) {
    }
    std::fprintf(stderr, "vindle4-scores: %s\n", why.c_str());
    return {failure(503, "the scores cannot be reached just now"), {}, false};
}

} // namespace

struct Server::Impl final : Answering {
    Impl(Service& service, const Options& o)
        : service_(service), o_(o), rate_(o.submissionsPerMinute, o.submissionsPerMinute),
          limits_{8 * 1024, service.limits().maxReplayBytes, std::chrono::seconds(10)},
          most_(connectionsAllowed()),
          // Plays wait eight to a thread (64 at least); past that, "busy" at
          // once rather than a wait no one can see the end of.
          plays_(withoutSignals([&] {
              return std::make_unique<WorkQueue>(players(o), std::size_t(std::max(64, 8 * players(o))));
          })),
          reads_(withoutSignals([] { return std::make_unique<WorkQueue>(kReaders, 256); })) {}

    ~Impl() override { ending_ = true; }

    std::optional<Answer> head(const Request& r, const std::string& peer) override {
        if (r.count(http::field::range) && !rangeReadable(r[http::field::range]))
            return Answer{failure(416, "the API answers no Range: ask for the whole"), {}, false};
        for (auto f = r.equal_range(http::field::content_encoding); f.first != f.second; ++f.first)
            for (const auto coding : http::token_list(f.first->value()))
                if (!boost::beast::iequals(coding, "identity"))
                    return Answer{failure(415, "a replay is sent as it is, in no Content-Encoding"), {}, true};
        if (r.count(http::field::transfer_encoding)) {
            // Chunked alone; a body in any other coding is refused whole.
            int codings = 0;
            bool chunked = false;
            for (auto f = r.equal_range(http::field::transfer_encoding); f.first != f.second; ++f.first)
                for (const auto coding : http::token_list(f.first->value())) {
                    ++codings;
                    chunked = boost::beast::iequals(coding, "chunked");
                }
            if (codings != 1 || !chunked)
                return Answer{failure(501, "a body is sent whole or chunked, in no other transfer coding"),
                              {},
                              true};
        }
        // Submissions are counted before their bodies are read.
        if (r.method() == http::verb::post) {
            std::string address = peer;
            if (o_.forwardedFor)
                for (auto f = r.equal_range("X-Forwarded-For"); f.first != f.second; ++f.first)
                    address = lastForwarded(f.first->value());
            if (!rate_.take(address))
                return Answer{failure(429, "too many submissions from this address; wait a minute"),
                              {{"Retry-After", "60"}},
                              false};
        }
        return std::nullopt;
    }

    void request(std::shared_ptr<Connection> c, Request r) override {
        const std::string_view target(r.target().data(), r.target().size());
        const std::string path = pathOf(target);
        const bool get = r.method() == http::verb::get || r.method() == http::verb::head;
        constexpr std::string_view games = "/api/v1/games/";
        if (path == "/api/v1/games" && r.method() == http::verb::post)
            return work(*plays_, c, [this, body = std::move(r.body())] {
                return service_.submit(body, nowSeconds());
            });
        if (path == "/api/v1/games" && r.method() == http::verb::options) return c->answer(preflight());
        if (path == "/api/v1/top" && get)
            return work(*reads_, c,
                        [this, mode = queryParam(target, "mode"), period = queryParam(target, "period")] {
                            return service_.top(mode, period, nowSeconds());
                        });
        if (get && path.size() > games.size() && path.compare(0, games.size(), games) == 0 &&
            path.find('/', games.size()) == std::string::npos)
            return work(*reads_, c, [this, id = path.substr(games.size())] { return service_.replay(id); });
        if (path == "/healthz" && get) return work(*reads_, c, [this] { return service_.health(); });
        c->answer({failure(404, "nothing here"), {}, false});
    }

    void closed(Connection& c) override {
        std::lock_guard l(m_);
        const auto k = perKey_.find(c.key());
        if (k != perKey_.end() && --k->second <= 0) perKey_.erase(k);
        live_.erase(&c);
        if (stopping_ && live_.empty() && !ending_) io_.stop();
    }

    // A call of the service off the loop; its answer back on it.
    void work(WorkQueue& q, const std::shared_ptr<Connection>& c, std::function<Reply()> f) {
        const bool taken = q.offer([this, c, f = std::move(f)]() mutable {
            Answer a = guarded(f);
            // The loop holds the connection from here: its last owner must
            // not be this thread.
            asio::post(io_, [c = std::move(c), a = std::move(a)]() mutable { c->answer(std::move(a)); });
        });
        if (!taken)
            c->answer({failure(503, "the service is busy; try again in a moment"), {{"Retry-After", "1"}}, false});
    }

    int bind() {
        error_code ec;
        tcp::endpoint at;
        const asio::ip::address a = asio::ip::make_address(o_.host, ec);
        if (!ec) {
            at = tcp::endpoint(a, std::uint16_t(o_.port));
        } else {
            tcp::resolver names(io_);
            const auto found = names.resolve(o_.host, std::to_string(o_.port), ec);
            if (ec || found.empty()) return -1;
            at = found.begin()->endpoint();
        }
        acceptor_.open(at.protocol(), ec);
        if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) acceptor_.bind(at, ec);
        if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            acceptor_.close(ec);
            return -1;
        }
        return acceptor_.local_endpoint(ec).port();
    }

    bool run() {
        // Never bound: nothing to answer.
        if (!acceptor_.is_open()) return false;
        running_ = true;
        accept();
        io_.run();
        running_ = false;
        return true;
    }

    void stop() {
        asio::post(io_, [this] {
            if (stopping_) return;
            {
                std::lock_guard l(m_);
                stopping_ = true;
            }
            error_code ignored;
            acceptor_.close(ignored);
            retry_.cancel();
            std::vector<Connection*> all;
            {
                std::lock_guard l(m_);
                all.assign(live_.begin(), live_.end());
            }
            for (Connection* c : all) c->stop();
            std::lock_guard l(m_);
            if (live_.empty()) return io_.stop();
            grace_.expires_after(kGrace);
            grace_.async_wait([this](error_code e) {
                if (!e) io_.stop();
            });
        });
    }

    void accept() {
        if (stopping_) return;
        acceptor_.async_accept([this](error_code ec, tcp::socket s) {
            if (stopping_ || ec == asio::error::operation_aborted) return;
            if (ec) {
                // Out of files, say: a moment's rest, then on.
                retry_.expires_after(std::chrono::milliseconds(50));
                retry_.async_wait([this](error_code e) {
                    if (!e) accept();
                });
                return;
            }
            admit(std::move(s));
            accept();
        });
    }

    void admit(tcp::socket s) {
        error_code ec;
        const tcp::endpoint peer = s.remote_endpoint(ec);
        if (ec) return;
        std::string address = peer.address().to_string();
        std::string key = RateLimit::keyOf(address);
        s.set_option(tcp::no_delay(true), ec);
        std::shared_ptr<Connection> c;
        {
            std::lock_guard l(m_);
            if (live_.size() >= most_)
                return turnAway(s, 503, "the service holds as many connections as it can; try again soon");
            // Behind a proxy of our own every connection is the proxy's: it
            // bounds its clients itself.
            int& mine = perKey_[key];
            if (!o_.forwardedFor && o_.connectionsPerAddress > 0 && mine >= o_.connectionsPerAddress)
                return turnAway(s, 429, "too many connections from this address");
            ++mine;
            c = std::make_shared<Connection>(std::move(s), *this, std::move(address), std::move(key), limits_);
            live_.insert(c.get());
        }
        c->start();
    }

    // A connection not taken: told why in one write that never waits, then
    // closed.
    static void turnAway(tcp::socket& s, int status, const std::string& why) {
        const Reply r = failure(status, why);
        const auto reason = http::obsolete_reason(http::int_to_status(unsigned(status)));
        std::string text = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason.data(), reason.size()) +
                           "\r\nContent-Type: " + r.type + "\r\nContent-Length: " + std::to_string(r.body.size()) +
                           "\r\nConnection: close\r\nAccess-Control-Allow-Origin: *\r\nCache-Control: no-store\r\n" +
                           (status == 429 ? "Retry-After: 10\r\n" : "") + "\r\n" + r.body;
        error_code ignored;
        s.non_blocking(true, ignored);
        s.send(asio::buffer(text), 0, ignored);
        s.shutdown(tcp::socket::shutdown_both, ignored);
        s.close(ignored);
    }

    Service& service_;
    Options o_;
    RateLimit rate_;
    ConnectionLimits limits_;
    std::size_t most_;

    // The loop's; the lock for the rare call from elsewhere (a connection
    // let go as the server ends).
    std::mutex m_;
    std::unordered_map<std::string, int> perKey_;
    std::unordered_set<Connection*> live_;
    bool stopping_ = false;
    bool ending_ = false;
    std::atomic<bool> running_{false};

    asio::io_context io_{1};
    tcp::acceptor acceptor_{io_};
    asio::steady_timer retry_{io_};
    asio::steady_timer grace_{io_};
    // Last, so that they end first: a job still running posts to the loop,
    // and the connections it holds are the loop's.
    std::unique_ptr<WorkQueue> plays_;
    std::unique_ptr<WorkQueue> reads_;
};

Server::Server(Service& service, const Options& o) : impl_(std::make_unique<Impl>(service, o)) {}

// Defined here, where httplib::Server is a complete type, since the header only declares it and
// unique_ptr must be able to delete it.
Server::~Server() = default;

int Server::bind() { return impl_->bind(); }

bool Server::run() { return impl_->run(); }

bool Server::running() const { return impl_->running_; }

void Server::stop() { impl_->stop(); }

int Server::workers(const Options& o) { return players(o) + kReaders; }

} // namespace scores
