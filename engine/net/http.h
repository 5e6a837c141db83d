#pragma once
// HTTP client over libcurl's multi interface. Transfers run inside libcurl while the frame loop
// polls it once per tick (HttpClient::poll, called by the World's HttpPump before input), so the
// main thread never blocks on the network.
//
//   auto req = engine::HttpRequest::get(url);
//   req->header("Accept", "application/json").timeout(std::chrono::seconds(1));
//   req->send();
//   co_await *req;                    // inside a routine; resumes once the transfer ended
//   if (req->ok()) use(req->body()); else log::warning(req->error());
//
// Destroying a request aborts its transfer (a stopped routine destroys its locals, so the download
// it owned stops and its file is closed). HTTPS verifies the peer's certificate and host name;
// plain http:// is refused unless the request allows it (allowPlainHttp), which callers do only
// where their configuration says so. Only http and https URLs are accepted; redirects are not
// followed.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/platform/file_system.h"

namespace engine {

// Response headers in arrival order; names compare without regard to case.
class HttpHeaders {
 public:
  void add(std::string name, std::string value);
  void clear() { items_.clear(); }
  bool has(std::string_view name) const;
  // The last value of the header, "" when absent.
  std::string get(std::string_view name) const;
  const std::vector<std::pair<std::string, std::string>>& items() const { return items_; }

 private:
  std::vector<std::pair<std::string, std::string>> items_;
};

enum class HttpMethod { Get, Head, Post };

class HttpClient;

class HttpRequest final : public AsyncOperation {
 public:
  using Milliseconds = std::chrono::milliseconds;

  static std::shared_ptr<HttpRequest> get(std::string url);
  static std::shared_ptr<HttpRequest> head(std::string url);
  // application/x-www-form-urlencoded body; names and values are escaped here.
  static std::shared_ptr<HttpRequest> postForm(std::string url,
                                               const std::vector<std::pair<std::string, std::string>>& fields);
  // application/json body, sent as given.
  static std::shared_ptr<HttpRequest> postJson(std::string url, std::string json);

  ~HttpRequest() override;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // ---- set before send() ----
  HttpRequest& header(std::string name, std::string value);
  // Asks for the body from byte `offset` on ("Range: bytes=N-"). When the body goes to a file opened
  // for append and the server ignores the range (200 instead of 206), the file is emptied first, so
  // it never holds the start of the file twice.
  HttpRequest& rangeFrom(uint64_t offset);
  // Time to establish the connection (default 10 s).
  HttpRequest& connectTimeout(Milliseconds ms);
  // Limit for the whole request; zero (the default) means none.
  HttpRequest& timeout(Milliseconds ms);
  // Abort when less than one byte arrives per second for this long (default 60 s; zero: never).
  HttpRequest& stallTimeout(Milliseconds ms);
  // Writes the body into a file instead of memory. The folder must exist.
  HttpRequest& bodyToFile(std::string path, WriteMode mode);
  // Largest body kept in memory (default 256 MiB); a longer body fails the request.
  HttpRequest& maxBodySize(uint64_t bytes);
  HttpRequest& allowPlainHttp(bool allow = true);
  // Certificate authority file (PEM) trusted for HTTPS instead of the system's bundle.
  HttpRequest& caFile(std::string path);

  // Starts the transfer on the process's client. Sending twice does nothing; a request refused
  // before it could start (bad URL, plain http, file error) is done at once with an error.
  void send();
  // Stops the transfer; the request is then done with the error "aborted".
  void abort();

  // ---- results ----
  bool isDone() const override { return done_; }
  // Fraction of the body received, when its length is known; 1 when done.
  float progress() const override;
  bool sent() const { return sent_; }
  // Done, the transfer completed and the status is below 400.
  bool ok() const { return done_ && error_.empty(); }
  // "" while running and on success; a transport error text or "HTTP <status>" otherwise.
  const std::string& error() const { return error_; }
  // HTTP status of the final response (0 when none arrived).
  long status() const { return status_; }
  const HttpHeaders& headers() const { return headers_; }
  // The body held in memory (empty when it went to a file).
  const std::string& body() const { return body_; }
  std::string takeBody() { return std::move(body_); }
  // Body bytes received by this transfer (not counting bytes a file already held).
  uint64_t bytesReceived() const { return received_; }
  // Length of the body the server announced for this response; -1 when it announced none.
  int64_t expectedLength() const { return expected_; }
  // The body went to the file from byte 0 although a range was asked (the server ignored it).
  bool restartedFromZero() const { return restarted_; }
  // The Range offset that was asked for.
  uint64_t rangeOffset() const { return rangeOffset_; }
  const std::string& url() const { return url_; }
  HttpMethod method() const { return method_; }

 private:
  friend class HttpClient;
  HttpRequest(HttpMethod method, std::string url);
  void finish(std::string error);
  size_t onBody(const char* data, size_t size);
  void onHeaderLine(std::string_view line);
  static size_t writeCallback(char* data, size_t size, size_t count, void* self);
  static size_t headerCallback(char* data, size_t size, size_t count, void* self);

  HttpMethod method_;
  std::string url_;
  std::vector<std::pair<std::string, std::string>> requestHeaders_;
  std::string postBody_;
  std::string contentType_;
  uint64_t rangeOffset_ = 0;
  bool hasRange_ = false;
  Milliseconds connectTimeout_{10000};
  Milliseconds timeout_{0};
  Milliseconds stallTimeout_{60000};
  std::string filePath_;
  WriteMode fileMode_ = WriteMode::Truncate;
  uint64_t maxBody_ = 256ull * 1024 * 1024;
  bool allowPlain_ = false;
  std::string caFile_;

  void* easy_ = nullptr;       // CURL*
  void* requestList_ = nullptr;  // curl_slist*
  HttpClient* client_ = nullptr;
  std::unique_ptr<FileWriter> file_;
  std::string writeError_;
  bool sent_ = false;
  bool done_ = false;
  bool restarted_ = false;
  bool bodyStarted_ = false;
  long status_ = 0;
  int64_t expected_ = -1;
  uint64_t received_ = 0;
  std::string error_;
  std::string body_;
  HttpHeaders headers_;
};

// Owns libcurl's multi handle. Main thread only.
class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The process's client (requests send themselves on it).
  static HttpClient& instance();

  // Moves every running transfer forward without blocking and finishes those that ended.
  void poll();
  // Transfers in flight.
  size_t active() const { return active_.size(); }

 private:
  friend class HttpRequest;
  void add(HttpRequest& request);
  void remove(HttpRequest& request);
  void* multi_ = nullptr;  // CURLM*
  std::vector<HttpRequest*> active_;
};

// Polls HttpClient::instance() once per tick, before input, so a routine awaiting a request
// resumes in the routine phase of the tick the transfer ended in. A request sent while a World
// exists installs the pump on it.
class HttpPump final : public WorldSystem {
 public:
  explicit HttpPump(World&) {}
  void preFrame() override { HttpClient::instance().poll(); }
};

// Escapes text for a URL query or a form body (RFC 3986 unreserved characters kept).
std::string urlEscape(std::string_view text);

}  // namespace engine
