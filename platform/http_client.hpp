#pragma once
// One HTTP(S) exchange over libcurl. TLS certificates and host names are
// always verified; a caller may only add certificate authorities to trust.
// Redirects are not followed, so a header never travels to a host nobody
// named.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::platform::http {

enum class Method { Post, Put, Get, Delete };

struct Header {
  std::string name;
  std::string value;
};

// The first header of that name, letter case ignored; none when absent.
const Header* FindHeader(const std::vector<Header>& headers, std::string_view name);

struct Request {
  Method method = Method::Get;
  std::string url;
  std::vector<Header> headers;
  // Sent for POST and PUT, and for DELETE when not empty.
  std::string body;
  // "gzip": asked for and inflated on arrival.
  std::string acceptEncoding;
  std::chrono::milliseconds timeout{30000};
  // PEM file of the authorities to trust; empty: the system's.
  std::string caFile;
  // Largest body accepted (after inflating); 0: no limit. A longer one ends
  // the exchange with TransportError (Refused). The reply's header lines
  // together may hold kMaxHeaderBytes at most, whatever this says.
  std::size_t maxBodyBytes = 0;
  // When set and true, the exchange ends (TransportError, Stopped), as on a stop request.
  const std::atomic<bool>* cancel = nullptr;
};

struct Response {
  long status = 0;
  std::vector<Header> headers;
  std::string body;

  // The first header of that name, letter case ignored; empty when absent.
  std::string HeaderValue(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
};

// The exchange did not complete: no status was received.
class TransportError : public std::runtime_error {
 public:
  enum class Kind {
    ReceiveTimeout,  // connected and sent, the reply did not come in time
    Stopped,         // the process was asked to stop
    Refused,         // a reply came, but too large to take (or refused by the caller)
    Other,           // refused, unresolved, TLS refused, cut, ...
  };
  TransportError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

inline constexpr std::size_t kMaxHeaderBytes = 256 * 1024;

// Throws TransportError; any status the server sends is a Response. A
// header name or value holding CR, LF or NUL is refused before anything is
// sent: it would write a header of its own.
Response Execute(const Request& request);

// Percent-encoding of everything but unreserved characters.
std::string UrlEncode(std::string_view text);

}  // namespace korvane::platform::http
