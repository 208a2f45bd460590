#include "apps/scores/Server.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <thread>

namespace scores {

namespace {

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void send(httplib::Response& res, const Reply& r) {
    res.status = r.status;
    res.set_content(r.body, r.type.c_str());
}

std::optional<std::string> param(const httplib::Request& req, const char* name) {
    if (!req.has_param(name)) return std::nullopt;
    return req.get_param_value(name);
}

// The reason phrase for the error bodies httplib answers itself.
std::string reasonOf(int status) {
    switch (status) {
    case 400: return "a request this service does not read";
    case 404: return "nothing here";
    case 405: return "not a method this path answers";
    case 408: return "the request came too slowly";
    case 411: return "a submission says its length (Content-Length)";
    case 413: return "the request is too large";
    case 414: return "the address is too long";
    case 416: return "the API answers no Range: ask for the whole";
    case 429: return "too many submissions from this address; wait a minute";
    default: return status >= 500 ? "the service failed" : "refused";
    }
}

// A submission is refused on its headers, before a byte of its body is
// read: one that does not say how long it is, or says more than most.
std::optional<Reply> refusedUnread(const httplib::Request& req, std::size_t most) {
    if (req.has_header("Transfer-Encoding")) return failure(411, reasonOf(411));
    for (std::size_t i = 0, n = req.get_header_value_count("Content-Length"); i < n; ++i) {
        const std::string v = req.get_header_value("Content-Length", i);
        std::uint64_t length = 0;
        const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), length);
        if (error == std::errc() && end != v.data() + v.size()) return failure(400, reasonOf(400));
        if (error == std::errc::invalid_argument) return failure(400, reasonOf(400));
        if (error == std::errc::result_out_of_range || length > most)
            return failure(413, "a replay is at most " + std::to_string(most) + " bytes");
    }
    return std::nullopt;
}

// httplib cuts every body it sends to the ranges a request asks for, even
// an error's; the API answers no Range, so they are forgotten before
// anything answers. The request is httplib's own and not const; only its
// handlers see it so.
void forgetRanges(const httplib::Request& req) {
    const_cast<httplib::Request&>(req).ranges.clear();
}

} // namespace

Server::Server(Service& service, const Options& o)
    : service_(service), o_(o), rate_(o.submissionsPerMinute, o.submissionsPerMinute),
      http_(std::make_unique<httplib::Server>()) {
    routes();
}

Server::~Server() = default;

void Server::routes() {
    httplib::Server& s = *http_;
    const int threads =
        o_.threads > 0 ? o_.threads : int(std::max(2u, std::thread::hardware_concurrency()));
    s.new_task_queue = [threads] { return new httplib::ThreadPool(std::size_t(threads)); };
    // A replay's bytes at most. httplib's own bound reads through a body
    // it refuses, so submissions are held to it on their headers, below.
    const std::size_t most = service_.limits().maxReplayBytes;
    s.set_payload_max_length(most);
    s.set_read_timeout(5, 0);
    s.set_write_timeout(5, 0);
    s.set_keep_alive_timeout(5);
    s.set_keep_alive_max_count(100);
    // The page is served from elsewhere: any origin may read, none may send
    // credentials (no cookies are ever set).
    s.set_default_headers({{"Access-Control-Allow-Origin", "*"},
                           {"X-Content-Type-Options", "nosniff"},
                           {"Cache-Control", "no-store"}});

    // Submissions are counted, and their length held to the bound, before
    // their bodies are read.
    s.set_pre_routing_handler([this, most](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        if (req.method != "POST") return httplib::Server::HandlerResponse::Unhandled;
        std::string address = req.remote_addr;
        if (o_.forwardedFor && req.has_header("X-Forwarded-For")) {
            const std::string f = req.get_header_value("X-Forwarded-For");
            const auto comma = f.rfind(',');
            address = f.substr(comma == std::string::npos ? 0 : comma + 1);
            while (!address.empty() && address.front() == ' ') address.erase(0, 1);
        }
        if (!rate_.take(address)) {
            send(res, failure(429, reasonOf(429)));
            res.set_header("Retry-After", "60");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (const std::optional<Reply> refused = refusedUnread(req, most)) {
            send(res, *refused);
            // The client is asked to close: httplib keeps the connection,
            // and the body left in it must not be read as a next request.
            res.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    s.Post("/api/v1/games", [this](const httplib::Request& req, httplib::Response& res) {
        send(res, service_.submit(req.body, nowSeconds()));
    });
    s.Options("/api/v1/games", [](const httplib::Request&, httplib::Response& res) {
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", "POST, OPTIONS");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
        res.set_header("Access-Control-Max-Age", "86400");
    });
    s.Get("/api/v1/top", [this](const httplib::Request& req, httplib::Response& res) {
        send(res, service_.top(param(req, "mode"), param(req, "period"), nowSeconds()));
    });
    s.Get(R"(/api/v1/games/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        send(res, service_.replay(req.matches[1]));
    });
    s.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
        send(res, service_.health());
    });

    // The store down, or anything else thrown: one line, no trace.
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr e) {
        std::string why = "unknown";
        try {
            std::rethrow_exception(e);
        } catch (const StoreError& x) {
            why = x.what();
        } catch (const std::exception& x) {
            why = x.what();
        } catch (...) {
        }
        std::fprintf(stderr, "vindle4-scores: %s\n", why.c_str());
        send(res, failure(503, "the scores cannot be reached just now"));
    });
    // Every error httplib answers itself gets the same JSON as ours.
    s.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request& req, httplib::Response& res) {
            // A Range httplib could not read is refused before anything
            // else sees the request: the refusal goes whole too.
            forgetRanges(req);
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            send(res, failure(res.status, reasonOf(res.status)));
            return httplib::Server::HandlerResponse::Handled;
        }));
}

int Server::bind() {
    if (o_.port == 0) return http_->bind_to_any_port(o_.host);
    return http_->bind_to_port(o_.host, o_.port) ? o_.port : -1;
}

bool Server::run() { return http_->listen_after_bind(); }

bool Server::running() const { return http_->is_running(); }

void Server::stop() { http_->stop(); }

} // namespace scores
