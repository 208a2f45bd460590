#pragma once
// One client's connection, on the server's loop (Boost.Beast over Asio):
// each request read whole within one deadline, its headers and body held
// to their bounds however they are framed, answered, and the next one read.
// Nothing here blocks; the answer is worked out elsewhere and handed back.
#include "apps/scores/Service.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace scores {

namespace http = boost::beast::http;
using Request = http::request<http::string_body>;

// What a request is answered with: the service's reply, any headers of
// the route's own, and whether the connection ends after it.
struct Answer {
    Reply reply;
    std::vector<std::pair<std::string, std::string>> headers;
    bool close = false;
};

struct ConnectionLimits {
    // The request line and the headers, together.
    std::uint32_t headerBytes = 8 * 1024;
    // The body, however framed: chunked bodies are counted as they come.
    std::uint64_t bodyBytes = 128 * 1024;
    // From the first moment a request may come to its last byte; and the
    // answer's writing, again.
    std::chrono::seconds deadline{10};
};

class Connection;

// What the server does with what a connection reads.
class Answering {
  public:
    virtual ~Answering() = default;
    // The headers are in: a refusal now, before any of the body is read,
    // or nothing.
    virtual std::optional<Answer> head(const Request& r, const std::string& address) = 0;
    // The whole request: answered later through Connection::answer, on the
    // loop.
    virtual void request(std::shared_ptr<Connection> c, Request r) = 0;
    // The connection is gone.
    virtual void closed(Connection& c) = 0;
};

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    // address: the peer's, as text; key: what it is counted as.
    Connection(boost::asio::ip::tcp::socket socket, Answering& answering, std::string address,
               std::string key, ConnectionLimits limits);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void start();
    // On the loop only.
    void answer(Answer a);
    // The server stops: a connection waiting for a request ends now, one
    // being answered ends after its answer.
    void stop();

    const std::string& address() const { return address_; }
    const std::string& key() const { return key_; }

  private:
    enum class Phase { Reading, Answering, Writing, Lingering, Closed };

    void readHead();
    void onHead(boost::system::error_code ec);
    void readBody();
    void onBody(boost::system::error_code ec);
    // A request that cannot be read on: answered, then the connection ends.
    void refuse(int status, const std::string& why);
    void readError(boost::system::error_code ec);
    void onWritten(boost::system::error_code ec);
    void linger();
    void drain();
    void close();
    void arm(std::chrono::steady_clock::duration d);
    void disarm();

    boost::asio::ip::tcp::socket socket_;
    Answering& answering_;
    std::string address_;
    std::string key_;
    ConnectionLimits limits_;

    boost::beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    boost::asio::steady_timer deadline_;
    // Each arming has its number: a timer that fires late for an earlier
    // phase does nothing.
    unsigned armed_ = 0;
    bool timedOut_ = false;
    bool stopping_ = false;
    Phase phase_ = Phase::Reading;
    unsigned version_ = 11;
    bool head_ = false;
    bool keepAlive_ = true;
    std::size_t drained_ = 0;
    std::array<char, 4096> drain_{};
};

} // namespace scores
