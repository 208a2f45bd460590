#include "apps/scores/Connection.h"
#include "apps/scores/RequestText.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <charconv>
#include <string_view>

namespace scores {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
// After a refusal the rest of what the client sends is read and dropped
// for a moment, so that its answer is not lost to a reset; never for long,
// never much.
constexpr auto kLinger = std::chrono::seconds(1);
constexpr std::size_t kLingerBytes = 1 << 20;

// Whether headers the parser refused for their length say a number too
// large to be the body's, or too large for any number: that is a 413, not
// a request this service cannot read.
bool announcesTooMuch(std::string_view head, std::uint64_t most) {
    while (!head.empty()) {
        const auto eol = head.find('\n');
        const std::string_view line = head.substr(0, eol);
        head = eol == std::string_view::npos ? std::string_view() : head.substr(eol + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos ||
            !boost::beast::iequals(line.substr(0, colon), "content-length"))
            continue;
        const std::string_view v = trimmedBlanks(line.substr(colon + 1));
        if (v.empty() || v.find_first_not_of("0123456789") != std::string_view::npos) continue;
        std::uint64_t n = 0;
        const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
        if (error == std::errc::result_out_of_range || n > most) return true;
    }
    return false;
}

} // namespace

Connection::Connection(asio::ip::tcp::socket socket, Answering& answering, std::string address,
                       std::string key, ConnectionLimits limits)
    : socket_(std::move(socket)), answering_(answering), address_(std::move(address)),
      key_(std::move(key)), limits_(limits), buffer_(2 * std::size_t(limits.headerBytes)),
      deadline_(socket_.get_executor()) {}

Connection::~Connection() { answering_.closed(*this); }

void Connection::start() { readHead(); }

void Connection::readHead() {
    phase_ = Phase::Reading;
    timedOut_ = false;
    parser_.emplace();
    parser_->header_limit(limits_.headerBytes);
    parser_->body_limit(limits_.bodyBytes);
    // Idle between requests counts too: a connection is held for a request
    // that comes whole within the deadline, or not at all.
    arm(limits_.deadline);
    http::async_read_header(socket_, buffer_, *parser_,
                            [self = shared_from_this()](error_code ec, std::size_t) { self->onHead(ec); });
}

void Connection::onHead(error_code ec) {
    if (ec) return readError(ec);
    const Request& r = parser_->get();
    version_ = r.version();
    head_ = r.method() == http::verb::head;
    keepAlive_ = r.keep_alive();
    if (std::optional<Answer> refused = answering_.head(r, address_)) {
        // A body left unread must not be read as the next request.
        if (!parser_->is_done()) refused->close = true;
        disarm();
        phase_ = Phase::Answering;
        return answer(std::move(*refused));
    }
    if (parser_->is_done()) return onBody({});
    if (boost::beast::iequals(r[http::field::expect], "100-continue")) {
        asio::async_write(socket_, asio::buffer(kContinue.data(), kContinue.size()),
                          [self = shared_from_this()](error_code e, std::size_t) {
                              if (e) return self->readError(e);
                              self->readBody();
                          });
        return;
    }
    readBody();
}

void Connection::readBody() {
    http::async_read(socket_, buffer_, *parser_,
                     [self = shared_from_this()](error_code ec, std::size_t) { self->onBody(ec); });
}

void Connection::onBody(error_code ec) {
    if (ec) return readError(ec);
    disarm();
    phase_ = Phase::Answering;
    answering_.request(shared_from_this(), parser_->release());
}

void Connection::readError(error_code ec) {
    if (phase_ != Phase::Reading) return;
    if (timedOut_) {
        // A connection that never began its request just ends; one that
        // began and did not finish in time is told so.
        if (parser_->got_some() || buffer_.size() > 0)
            return refuse(408, "a request is sent whole within " +
                                   std::to_string(limits_.deadline.count()) + " s");
        return close();
    }
    if (ec == http::error::header_limit)
        return refuse(431, "the request's headers are at most " +
                               std::to_string(limits_.headerBytes) + " bytes");
    const std::string tooLarge = "a replay is at most " + std::to_string(limits_.bodyBytes) + " bytes";
    if (ec == http::error::body_limit) return refuse(413, tooLarge);
    if (ec == http::error::bad_content_length) {
        const auto data = buffer_.cdata();
        const std::string_view head(static_cast<const char*>(data.data()), data.size());
        if (announcesTooMuch(head, limits_.bodyBytes)) return refuse(413, tooLarge);
        return refuse(400, "a request this service does not read");
    }
    // The client went, or the server stops.
    if (ec == http::error::end_of_stream || ec == http::error::partial_message ||
        ec.category() != http::make_error_code(http::error::end_of_stream).category())
        return close();
    refuse(400, "a request this service does not read");
}

void Connection::refuse(int status, const std::string& why) {
    disarm();
    phase_ = Phase::Answering;
    answer({failure(status, why), {}, true});
}

void Connection::answer(Answer a) {
    if (phase_ != Phase::Answering) return;
    const bool close = a.close || stopping_ || !keepAlive_;
    response_ = {};
    response_.version(version_);
    response_.result(unsigned(a.reply.status));
    // The page is served from elsewhere: any origin may read, none may send
    // credentials (no cookies are ever set).
    response_.set(http::field::access_control_allow_origin, "*");
    response_.set("X-Content-Type-Options", "nosniff");
    response_.set(http::field::cache_control, "no-store");
    if (!a.reply.type.empty()) response_.set(http::field::content_type, a.reply.type);
    for (const auto& [name, value] : a.headers) response_.set(name, value);
    response_.body() = std::move(a.reply.body);
    response_.keep_alive(!close);
    const unsigned status = response_.result_int();
    if (status == 204 || status == 304 || status / 100 == 1) {
        response_.body().clear();
        response_.erase(http::field::content_length);
    } else {
        response_.prepare_payload();
        // HEAD: the length a GET would have, and no body.
        if (head_) response_.body().clear();
    }
    phase_ = Phase::Writing;
    arm(limits_.deadline);
    http::async_write(socket_, response_,
                      [self = shared_from_this()](error_code ec, std::size_t) { self->onWritten(ec); });
}

void Connection::onWritten(error_code ec) {
    disarm();
    if (ec || phase_ != Phase::Writing) return close();
    if (!response_.keep_alive()) return linger();
    readHead();
}

void Connection::stop() {
    stopping_ = true;
    if (phase_ == Phase::Reading || phase_ == Phase::Lingering) close();
}

void Connection::linger() {
    phase_ = Phase::Lingering;
    error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    if (stopping_) return close();
    drained_ = 0;
    arm(kLinger);
    drain();
}

void Connection::drain() {
    socket_.async_read_some(asio::buffer(drain_), [self = shared_from_this()](error_code ec, std::size_t n) {
        self->drained_ += n;
        if (ec || self->drained_ > kLingerBytes || self->phase_ != Phase::Lingering) return self->close();
        self->drain();
    });
}

void Connection::close() {
    if (phase_ == Phase::Closed) return;
    phase_ = Phase::Closed;
    disarm();
    error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
}

void Connection::arm(std::chrono::steady_clock::duration d) {
    const unsigned n = ++armed_;
    deadline_.expires_after(d);
    deadline_.async_wait([self = shared_from_this(), n](error_code ec) {
        if (ec || n != self->armed_) return;
        self->timedOut_ = true;
        error_code ignored;
        self->socket_.cancel(ignored);
    });
}

void Connection::disarm() {
    ++armed_;
    deadline_.cancel();
}

} // namespace scores
