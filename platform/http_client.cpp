/*
 * Performs one blocking HTTP request per call on a fresh libcurl handle. While the transfer runs,
 * callbacks collect body and headers into the Response, enforce the size limits and poll for a
 * stop. They cannot throw through curl, so they leave flags that Execute turns into a
 * TransportError of the fitting kind. An answer with an error status is still a normal Response.
 */
#include "platform/http_client.hpp"

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/ascii.hpp"
#include "platform/clock.hpp"

namespace korvane::platform::http {
namespace {

struct FreeCurl {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct FreeList {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void InitOnce() {
  static std::once_flag done;
  // Global initialisation must not run twice at once, and the first requests may come from several
  // threads.
  std::call_once(done, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct BodyTarget {
  std::string* body;
  std::size_t limit;  // 0: none
  bool exceeded = false;
};

// Returning less than was given makes curl abort the transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* target) {
  auto& body = *static_cast<BodyTarget*>(target);
  const size_t bytes = size * count;
  // Subtracting cannot wrap, since the body held so far never exceeds the limit. With a limit of
  // 1000 and 900 held, 100 more bytes fit and 101 are refused.
  if (body.limit != 0 && bytes > body.limit - body.body->size()) {
    body.exceeded = true;
    return 0;
  }
  body.body->append(data, bytes);
  return bytes;
}

struct HeaderTarget {
  std::vector<Header>* headers;
  std::size_t bytes = 0;
  bool exceeded = false;
};

// Header lines arrive one by one; a new status line (after a 100 Continue)
// starts the list again.
size_t AppendHeader(char* data, size_t size, size_t count, void* target) {
  auto& received = *static_cast<HeaderTarget*>(target);
  // The count runs on across interim responses, although the list is cleared for each status line.
  received.bytes += size * count;
  if (received.bytes > kMaxHeaderBytes) {
    received.exceeded = true;
    return 0;
  }
  auto& headers = *received.headers;
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    headers.clear();
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    // Repeated headers stay as separate entries in arrival order. The blank line that ends the
    // block has no colon and is skipped.
    headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
  }
  // The full size is due even though the line was trimmed; any other number would abort the
  // transfer.
  return size * count;
}

int CheckStop(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancelado = static_cast<const std::atomic<bool>*>(cancel);
  // A non-zero result aborts the transfer. The request's own cancel flag is optional, the
  // process-wide stop always counts.
  return StopRequested() || (cancelado != nullptr && cancelado->load()) ? 1 : 0;
}

const char* MethodName(Method method) {
  switch (method) {
    case Method::Post: return "POST";
    case Method::Put: return "PUT";
    case Method::Get: return "GET";
    case Method::Delete: return "DELETE";
  }
  return "GET";
}

}  // namespace

// The first match wins, and the pointer is valid only while the vector is unchanged.
const Header* FindHeader(const std::vector<Header>& headers, std::string_view name) {
  for (const auto& header : headers) {
    if (EqualsIgnoringCaseAscii(header.name, name)) return &header;
  }
  return nullptr;
}

std::string Response::HeaderValue(std::string_view name) const {
  const Header* header = FindHeader(headers, name);
  // A missing header and an empty one both give an empty string; HasHeader tells them apart.
  return header != nullptr ? header->value : std::string();
}

bool Response::HasHeader(std::string_view name) const { return FindHeader(headers, name) != nullptr; }

Response Execute(const Request& request) {
  InitOnce();
  const std::unique_ptr<CURL, FreeCurl> curl(curl_easy_init());
  if (!curl) throw TransportError(TransportError::Kind::Other, "Falha ao preparar a requisição HTTP.");
  CURL* c = curl.get();

  Response response;
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects come back to the caller as ordinary 3xx responses.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for its timeouts, which would disturb other threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 requires the certificate to match the host name.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, request.caFile.c_str());
  const long timeout = static_cast<long>(request.timeout.count());
  // Covers the whole transfer, connecting included; curl takes 0 as no limit.
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeout);
  // Progress reporting is off by default, and without it CheckStop would not be called.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, CheckStop);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(request.cancel));
  if (!request.acceptEncoding.empty()) curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, request.acceptEncoding.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, AppendBody);
  // Curl keeps only the address, so this and the header target must live until the transfer ends.
  BodyTarget body{&response.body, request.maxBodyBytes};
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, AppendHeader);
  HeaderTarget receivedHeaders{&response.headers};
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &receivedHeaders);

  // POST and PUT send a body even when it is empty, with length 0; DELETE does so only when there
  // is one.
  const bool sendsBody = request.method == Method::Post || request.method == Method::Put ||
                         (request.method == Method::Delete && !request.body.empty());
  if (request.method == Method::Get) {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  } else {
    // Replaces just the verb: whether a body goes out depends on the POSTFIELDS options below.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, MethodName(request.method));
  }
  if (sendsBody) {
    // An explicit size lets a body with NUL bytes go out whole instead of ending at the first one.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    // Curl does not copy this buffer, so request.body must stay unchanged during the transfer. It
    // also adds a form Content-Type unless the request's headers give one.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.c_str());
  }

  std::unique_ptr<curl_slist, FreeList> headers;
  auto add = [&headers](const std::string& line) {
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    // A failed append leaves the old list intact and still owned by headers, which frees it during
    // the throw.
    if (grown == nullptr) throw TransportError(TransportError::Kind::Other, "Falha ao preparar a requisição HTTP.");
    (void)headers.release();
    // Appending normally returns the same head, so ownership is released first; resetting straight
    // away would free the list just grown.
    headers.reset(grown);
  };
  add("Expect:");  // no 100-continue round trip
  for (const auto& header : request.headers) {
    // CR or LF would start another header line and NUL would cut the text short. The length 3 is
    // needed to include the NUL in the search set.
    if ((header.name + header.value).find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      throw TransportError(TransportError::Kind::Refused,
                           "Cabeçalho " + header.name + " recusado: contém caracteres de controle.");
    }
    // An empty value needs the "Name;" form, or curl would drop the header.
    add(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
  }
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

  const CURLcode result = curl_easy_perform(c);
  if (result == CURLE_OK) {
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
  }
  // The limits come first because curl reports a callback that refused data only as a general
  // write error.
  if (receivedHeaders.exceeded) {
    throw TransportError(TransportError::Kind::Refused, "Cabeçalhos da resposta de " + request.url +
                                                            " excedem o limite de " + std::to_string(kMaxHeaderBytes) +
                                                            " bytes.");
  }
  if (body.exceeded) {
    throw TransportError(TransportError::Kind::Refused, "Resposta de " + request.url + " excede o limite de " +
                                                          std::to_string(request.maxBodyBytes) + " bytes.");
  }
  // The buffer may stay empty, and then curl's general text for the code is used.
  const std::string detail = error[0] != '\0' ? std::string(error) : std::string(curl_easy_strerror(result));
  // Reached through CheckStop, so a request's own cancel flag gives this same kind and message.
  if (result == CURLE_ABORTED_BY_CALLBACK) {
    throw TransportError(TransportError::Kind::Stopped, "Requisição interrompida: o serviço está parando.");
  }
  if (result == CURLE_OPERATION_TIMEDOUT) {
    curl_off_t started = 0;  // microseconds until the request could be sent
    curl_easy_getinfo(c, CURLINFO_PRETRANSFER_TIME_T, &started);
    // Above zero, the connection was ready and the wait was for the answer. A timeout while still
    // resolving or connecting leaves 0 and falls through to Other.
    if (started > 0) {
      throw TransportError(TransportError::Kind::ReceiveTimeout,
                           "Error receiving data: (12002) tempo esgotado aguardando a resposta de " + request.url);
    }
  }
  throw TransportError(TransportError::Kind::Other, "Falha na comunicação com " + request.url + ": " + detail);
}

std::string UrlEncode(std::string_view text) {
  std::string out;
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Unsigned, so that bytes from 0x80 up give a valid index into kHex after the shift.
  for (const unsigned char ch : text) {
    if (((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) || ch == '-' || ch == '.' || ch == '_' || ch == '~') {
      out.push_back(static_cast<char>(ch));
    } else {
      out.push_back('%');
      // High half first: a space (0x20) becomes "%20", and the UTF-8 bytes C3 A7 become "%C3%A7".
      out.push_back(kHex[ch >> 4]);
      out.push_back(kHex[ch & 0x0F]);
    }
  }
  return out;
}

}  // namespace korvane::platform::http
