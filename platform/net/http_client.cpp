#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>

#include "platform/net/curl_errors.h"
#include "platform/net/errors.h"
#include "platform/rtl/text.h"

namespace net {
namespace {

// Once per library: each plug-in carries its own copy of this layer, and
// libcurl counts the calls, so neither plug-in undoes the other's set-up.
// There is no matching cleanup; the process ends with libcurl set up.
void EnsureCurlReady() {
  static const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (rc != CURLE_OK) throw TransportError("libcurl could not be initialised");
}

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

std::string_view StripLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Header lines of every answer arrive here, interim ones (100 Continue)
// included; each status line starts the answer over.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& response = *static_cast<Response*>(user);
  const size_t n = size * count;
  std::string_view line = StripLineEnd(std::string_view(data, n));
  if (line.substr(0, 5) == "HTTP/") {
    response.headers.clear();
    response.status_line = std::string(line);
    response.reason.clear();
    const size_t first = line.find(' ');
    if (first != std::string_view::npos) {
      const size_t second = line.find(' ', first + 1);
      if (second != std::string_view::npos) response.reason = std::string(TrimBlanks(line.substr(second + 1)));
    }
  } else if (const size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
    response.headers.emplace_back(std::string(TrimBlanks(line.substr(0, colon))),
                                  std::string(TrimBlanks(line.substr(colon + 1))));
  }
  return n;
}

struct BodySink {
  std::string* body;
  size_t limit;  // 0: none
  bool over = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const size_t n = size * count;
  if (sink->limit != 0 && n > sink->limit - sink->body->size()) {
    sink->over = true;
    return 0;  // libcurl ends the transfer
  }
  sink->body->append(data, n);
  return n;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Header text reaches the wire as it stands, so a line break in it would let
// the text add headers or a body of its own.
void CheckHeader(std::string_view name, std::string_view value) {
  if (name.empty() || HasLineBreak(name) || name.find(':') != std::string_view::npos)
    throw TransportError("Invalid HTTP header name");
  if (HasLineBreak(value)) throw TransportError("HTTP header " + std::string(name) + " holds a line break");
}

void Append(List& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (grown == nullptr) throw std::bad_alloc();
  (void)list.release();
  list.reset(grown);
}

List BuildHeaders(const Request& request) {
  List list;
  bool has_content_type = false;
  if (!request.content_type.empty()) {
    CheckHeader("Content-Type", request.content_type);
    Append(list, "Content-Type: " + request.content_type);
    has_content_type = true;
  }
  for (const auto& [name, value] : request.headers) {
    CheckHeader(name, value);
    if (rtl::SameText(name, "Content-Type")) has_content_type = true;
    // "Name;" is libcurl's way to send a header with an empty value.
    Append(list, value.empty() ? name + ";" : name + ": " + value);
  }
  // libcurl would otherwise label every POST as a form.
  if (!has_content_type && request.method != Method::Get) Append(list, "Content-Type:");
  // The answer comes at once; no round trip waiting for "100 Continue".
  Append(list, "Expect:");
  return list;
}

template <typename T>
void Set(CURL* curl, CURLoption option, T value) {
  if (curl_easy_setopt(curl, option, value) != CURLE_OK) throw TransportError("libcurl refused an HTTP client setting");
}

}  // namespace

const char* MethodName(Method method) {
  switch (method) {
    case Method::Get: return "GET";
    case Method::Post: return "POST";
    case Method::Put: return "PUT";
    case Method::Delete: return "DELETE";
  }
  return "GET";
}

std::string FindHeader(const Headers& headers, std::string_view name) {
  for (const auto& [n, v] : headers) {
    if (rtl::SameText(n, name)) return v;
  }
  return {};
}

void Response::RaiseForStatus() const {
  if (status >= 400) throw HttpError(status, status_line, body);
}

Response HttpClient::Send(const Request& request) const {
  EnsureCurlReady();
  Easy easy(curl_easy_init());
  if (!easy) throw TransportError("libcurl could not start a request");
  CURL* curl = easy.get();

  Response response;
  char error_buffer[CURL_ERROR_SIZE] = {};
  List headers = BuildHeaders(request);

  Set(curl, CURLOPT_ERRORBUFFER, error_buffer);
  Set(curl, CURLOPT_URL, request.url.c_str());
  Set(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  Set(curl, CURLOPT_FOLLOWLOCATION, 0L);
  Set(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  Set(curl, CURLOPT_NOSIGNAL, 1L);
  Set(curl, CURLOPT_NOPROGRESS, 1L);

  Set(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  Set(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.ca_bundle.empty()) {
    // The named bundle is the whole trust store: the system's CA folder is
    // dropped too, so only the private CA vouches for the server.
    Set(curl, CURLOPT_CAINFO, options_.ca_bundle.c_str());
    Set(curl, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  }

  Set(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connect_timeout_ms));
  Set(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeout_ms));
  if (!options_.user_agent.empty()) {
    CheckHeader("User-Agent", options_.user_agent);
    Set(curl, CURLOPT_USERAGENT, options_.user_agent.c_str());
  }

  switch (request.method) {
    case Method::Get:
      Set(curl, CURLOPT_HTTPGET, 1L);
      break;
    case Method::Post:
    case Method::Put:
    case Method::Delete:
      Set(curl, CURLOPT_POST, 1L);
      Set(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      Set(curl, CURLOPT_POSTFIELDS, request.body.data());
      if (request.method != Method::Post) Set(curl, CURLOPT_CUSTOMREQUEST, MethodName(request.method));
      break;
  }
  Set(curl, CURLOPT_HTTPHEADER, headers.get());

  std::string_view secret;
  if (request.basic_auth) {
    Set(curl, CURLOPT_HTTPAUTH, static_cast<unsigned long>(CURLAUTH_BASIC));
    Set(curl, CURLOPT_USERNAME, request.basic_auth->user.c_str());
    Set(curl, CURLOPT_PASSWORD, request.basic_auth->password.c_str());
    secret = request.basic_auth->password;
  }

  Set(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  Set(curl, CURLOPT_HEADERDATA, &response);
  Set(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  BodySink sink{&response.body, options_.max_body_bytes};
  Set(curl, CURLOPT_WRITEDATA, &sink);

  const CURLcode rc = curl_easy_perform(curl);
  if (sink.over) throw AnswerTooLarge(options_.max_body_bytes);
  if (rc != CURLE_OK) {
    long os_errno = 0;
    curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &os_errno);
    detail::ThrowTransferError(rc, os_errno, error_buffer, secret);
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  return response;
}

}  // namespace net
