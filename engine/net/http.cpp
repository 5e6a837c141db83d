/*
 * Carries an HTTP exchange from a request object through libcurl and back. send() checks the URL,
 * sets up an easy handle whose callbacks point back at the request, and registers it with
 * HttpClient; header lines, body bytes and completion then arrive while HttpClient::poll() runs.
 * Header lines set the status that onBody() needs to decide where bytes go, and poll() turns the
 * outcome into a call to finish(). The client holds raw pointers, so a request takes itself off
 * the client's list before its handle is freed.
 */
#include "engine/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "engine/platform/quote.h"

namespace engine {

namespace {

// Folds ASCII letters only, so the result does not depend on the process locale; other bytes must
// match exactly.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && iequals(text.substr(0, prefix.size()), prefix);
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Header lines arrive from libcurl with their CR LF still attached, so the back is stripped of
  // more characters than the front. The result is a view into the caller's text.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Accepts digits only, with blanks around them: "12a", "-1" and values beyond 64 bits return
// false. After "12a" `out` already holds 12, so callers must not use it when the result is false.
bool parseUnsigned(std::string_view text, uint64_t& out) {
  text = trim(text);
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// libcurl's global setup has to precede its other calls. Function-local statics of this type run
// it on first use, and libcurl counts repeated calls, so having one in send() and one in the
// HttpClient constructor does no harm.
struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// Negative durations become 0. For the total timeout libcurl reads 0 as no limit, but for the
// connect timeout 0 selects libcurl's built-in default.
long toCurlMs(std::chrono::milliseconds ms) { return static_cast<long>(std::max<int64_t>(0, ms.count())); }

}  // namespace

// ---- HttpHeaders ----

void HttpHeaders::add(std::string name, std::string value) { items_.emplace_back(std::move(name), std::move(value)); }

bool HttpHeaders::has(std::string_view name) const {
  return std::any_of(items_.begin(), items_.end(), [&](const auto& h) { return iequals(h.first, name); });
}

std::string HttpHeaders::get(std::string_view name) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (iequals(it->first, name)) return it->second;
  return {};
}

std::string urlEscape(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // The unsigned type keeps bytes above 127 positive, so the shift gives a valid index: byte 0xE9
  // yields 14 and 9, written as "%E9". A space becomes "%20", not "+".
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

// ---- HttpRequest ----

HttpRequest::HttpRequest(HttpMethod method, std::string url) : method_(method), url_(std::move(url)) {}

std::shared_ptr<HttpRequest> HttpRequest::get(std::string url) {
  // The constructor is private, which std::make_shared cannot reach, hence the plain new.
  return std::shared_ptr<HttpRequest>(new HttpRequest(HttpMethod::Get, std::move(url)));
}

std::shared_ptr<HttpRequest> HttpRequest::head(std::string url) {
  return std::shared_ptr<HttpRequest>(new HttpRequest(HttpMethod::Head, std::move(url)));
}

std::shared_ptr<HttpRequest> HttpRequest::postForm(std::string url,
                                                   const std::vector<std::pair<std::string, std::string>>& fields) {
  auto r = std::shared_ptr<HttpRequest>(new HttpRequest(HttpMethod::Post, std::move(url)));
  for (const auto& [name, value] : fields) {
    // Even a field with an empty name and value adds "=", so a non-empty body reliably means that
    // a field came before. Fields a="1 2" and b="&" give "a=1%202&b=%26".
    if (!r->postBody_.empty()) r->postBody_ += '&';
    r->postBody_ += urlEscape(name) + "=" + urlEscape(value);
  }
  r->contentType_ = "application/x-www-form-urlencoded";
  return r;
}

std::shared_ptr<HttpRequest> HttpRequest::postJson(std::string url, std::string json) {
  auto r = std::shared_ptr<HttpRequest>(new HttpRequest(HttpMethod::Post, std::move(url)));
  r->postBody_ = std::move(json);
  r->contentType_ = "application/json";
  return r;
}

// The order matters: the handle leaves the multi handle before it is cleaned up, and the header
// list is freed last because libcurl uses it without copying it. A file still open here belongs to
// an unfinished transfer, so its close result has nobody to go to.
HttpRequest::~HttpRequest() {
  if (client_) client_->remove(*this);
  if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
  if (requestList_) curl_slist_free_all(static_cast<curl_slist*>(requestList_));
  if (file_) (void)file_->close();
}

HttpRequest& HttpRequest::header(std::string name, std::string value) {
  requestHeaders_.emplace_back(std::move(name), std::move(value));
  return *this;
}

HttpRequest& HttpRequest::rangeFrom(uint64_t offset) {
  rangeOffset_ = offset;
  hasRange_ = true;
  return *this;
}

HttpRequest& HttpRequest::connectTimeout(Milliseconds ms) {
  connectTimeout_ = ms;
  return *this;
}

HttpRequest& HttpRequest::timeout(Milliseconds ms) {
  timeout_ = ms;
  return *this;
}

HttpRequest& HttpRequest::stallTimeout(Milliseconds ms) {
  stallTimeout_ = ms;
  return *this;
}

HttpRequest& HttpRequest::bodyToFile(std::string path, WriteMode mode) {
  filePath_ = std::move(path);
  fileMode_ = mode;
  return *this;
}

HttpRequest& HttpRequest::maxBodySize(uint64_t bytes) {
  maxBody_ = bytes;
  return *this;
}

HttpRequest& HttpRequest::allowPlainHttp(bool allow) {
  allowPlain_ = allow;
  return *this;
}

HttpRequest& HttpRequest::caFile(std::string path) {
  caFile_ = std::move(path);
  return *this;
}

float HttpRequest::progress() const {
  if (done_) return 1.0f;
  // Covers both an unknown length (-1) and an announced length of 0, which would otherwise divide
  // by zero. With 50 of 200 bytes received the result is 0.25.
  if (expected_ <= 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(static_cast<double>(received_) / static_cast<double>(expected_)));
}

// The first call decides the result and later ones are ignored. Closing the file can itself fail,
// and that turns an otherwise successful transfer into an error; an earlier error is kept in
// preference to the close error. done_ is set last, once the file is closed and the error text is
// in place.
void HttpRequest::finish(std::string error) {
  if (done_) return;
  if (file_) {
    Status closed = file_->close();
    file_.reset();
    if (error.empty() && !closed) error = "cannot write " + filePath_ + ": " + closed.error();
  }
  error_ = std::move(error);
  done_ = true;
}

void HttpRequest::send() {
  if (sent_) return;
  sent_ = true;
  static CurlGlobal global;

  if (startsWithNoCase(url_, "http://")) {
    if (!allowPlain_) return finish("plain http refused: " + url_);
  } else if (!startsWithNoCase(url_, "https://")) {
    return finish("unsupported address: " + url_);
  }

  CURL* easy = curl_easy_init();
  if (!easy) return finish("cannot create a transfer");
  easy_ = easy;
  curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
  // Lets poll() get from a finished easy handle back to its request.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
  // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, allowPlain_ ? "http,https" : "https");
  // A 3xx answer is therefore the final response: it ends the request with that status and, being
  // below 400, without an error.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile_.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile_.c_str());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, toCurlMs(connectTimeout_));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, toCurlMs(timeout_));
  if (stallTimeout_.count() > 0) {
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // libcurl measures this in whole seconds, so the value is rounded down but kept at 1 or more:
    // 1500 ms gives 1, and 400 ms gives 1 rather than 0, which would switch the check off.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, toCurlMs(stallTimeout_) / 1000));
  }
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::writeCallback);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpRequest::headerCallback);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);

  switch (method_) {
    case HttpMethod::Get: curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L); break;
    case HttpMethod::Head: curl_easy_setopt(easy, CURLOPT_NOBODY, 1L); break;
    case HttpMethod::Post:
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      // The size must be set before COPYPOSTFIELDS, which copies that many bytes. Without it
      // libcurl would measure the body with strlen and cut it at the first zero byte.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody_.size()));
      curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, postBody_.c_str());
      break;
  }

  curl_slist* list = nullptr;
  bool ownContentType = false;
  for (const auto& [name, value] : requestHeaders_) {
    if (iequals(name, "Content-Type")) ownContentType = true;
    list = curl_slist_append(list, (name + ": " + value).c_str());
  }
  // A Content-Type set through header() replaces the one chosen by postForm() or postJson(), so
  // the request does not carry two.
  if (!contentType_.empty() && !ownContentType)
    list = curl_slist_append(list, ("Content-Type: " + contentType_).c_str());
  if (hasRange_) list = curl_slist_append(list, ("Range: bytes=" + std::to_string(rangeOffset_) + "-").c_str());
  // A POST body is sent at once rather than after a "100 Continue" round trip.
  if (method_ == HttpMethod::Post) list = curl_slist_append(list, "Expect:");
  // Kept in the request because the list must live as long as the transfer that uses it.
  requestList_ = list;
  if (list) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

  if (World::hasCurrent()) World::current().system<HttpPump>();
  HttpClient::instance().add(*this);
}

void HttpRequest::abort() {
  if (done_) return;
  // Detaching first means that no callback can deliver more data once finish() has closed the
  // file.
  if (client_) client_->remove(*this);
  finish("aborted");
}

size_t HttpRequest::headerCallback(char* data, size_t size, size_t count, void* self) {
  static_cast<HttpRequest*>(self)->onHeaderLine(std::string_view(data, size * count));
  return size * count;
}

void HttpRequest::onHeaderLine(std::string_view line) {
  std::string_view text = trim(line);
  if (startsWithNoCase(text, "HTTP/")) {
    // A new response begins (after an interim 1xx one): its headers replace what came before.
    headers_.clear();
    expected_ = -1;
    size_t space = text.find(' ');
    uint64_t code = 0;
    // The three characters after the first space are the status: "HTTP/1.1 206 Partial Content"
    // gives 206, and the shorter "HTTP/2 200" works the same way.
    if (space != std::string_view::npos && parseUnsigned(text.substr(space + 1, 3), code))
      status_ = static_cast<long>(code);
    return;
  }
  size_t colon = text.find(':');
  // The blank line that ends the headers has no colon and is dropped here.
  if (colon == std::string_view::npos) return;
  std::string name(trim(text.substr(0, colon)));
  std::string value(trim(text.substr(colon + 1)));
  if (iequals(name, "Content-Length")) {
    uint64_t n = 0;
    // A length that does not parse counts as unknown instead of failing the request.
    expected_ = parseUnsigned(value, n) ? static_cast<int64_t>(n) : -1;
  }
  headers_.add(std::move(name), std::move(value));
}

size_t HttpRequest::writeCallback(char* data, size_t size, size_t count, void* self) {
  return static_cast<HttpRequest*>(self)->onBody(data, size * count);
}

// Returning anything other than `size` makes libcurl end the transfer with a generic write error.
// Each failure therefore stores its own text in writeError_ first, which poll() prefers over
// libcurl's.
size_t HttpRequest::onBody(const char* data, size_t size) {
  if (!bodyStarted_) {
    bodyStarted_ = true;
    // The file is opened at the first body bytes, not in send(), because only then are the status
    // and headers known. An error response thus leaves an existing file untouched.
    if (!filePath_.empty() && status_ < 400) {
      WriteMode mode = fileMode_;
      if (hasRange_ && rangeOffset_ > 0) {
        if (status_ == 206) {
          // The part must begin where the file ends, or appending would misplace every byte.
          std::string range = headers_.get("Content-Range");
          uint64_t start = 0;
          size_t from = range.find("bytes ");
          size_t dash = range.find('-');
          // "bytes 500-999/1000" has "bytes " at 0 and the first dash at 9, so the three
          // characters from index 6, "500", are compared with the requested offset.
          if (from == std::string::npos || dash == std::string::npos ||
              !parseUnsigned(std::string_view(range).substr(from + 6, dash - from - 6), start) ||
              start != rangeOffset_) {
            writeError_ = "server sent another range than asked: " + engine::quoted(range);
            return 0;
          }
        } else {
          mode = WriteMode::Truncate;
          restarted_ = rangeOffset_ > 0;
        }
      }
      auto writer = fs().openWrite(filePath_, mode);
      if (!writer) {
        writeError_ = "cannot open " + filePath_ + ": " + writer.error();
        return 0;
      }
      file_ = std::move(*writer);
    }
  }
  received_ += size;
  if (status_ >= 400 && !filePath_.empty()) return size;  // an error page never lands in the file
  if (file_) {
    if (Status s = file_->write(std::string_view(data, size)); !s) {
      writeError_ = "cannot write " + filePath_ + ": " + s.error();
      return 0;
    }
    return size;
  }
  if (filePath_.empty()) {
    // The limit applies to the total, and a body of exactly maxBody_ bytes still fits. Without a
    // file path, error pages are kept here too, so body() can show what the server said.
    if (body_.size() + size > maxBody_) {
      writeError_ = "body larger than " + std::to_string(maxBody_) + " bytes";
      return 0;
    }
    body_.append(data, size);
  }
  return size;
}

// ---- HttpClient ----

HttpClient::HttpClient() {
  static CurlGlobal global;
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  // Requests may outlive the client. Clearing client_ keeps their destructors from calling into a
  // destroyed object.
  for (HttpRequest* r : active_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r->easy_));
    r->client_ = nullptr;
  }
  active_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient& HttpClient::instance() {
  static HttpClient client;
  return client;
}

void HttpClient::add(HttpRequest& request) {
  // If libcurl refuses the handle, the request is finished at once and never enters active_, so
  // client_ stays null.
  CURLMcode rc = curl_multi_add_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request.easy_));
  if (rc != CURLM_OK) {
    request.finish(std::string("cannot start the transfer: ") + curl_multi_strerror(rc));
    return;
  }
  request.client_ = this;
  active_.push_back(&request);
}

void HttpClient::remove(HttpRequest& request) {
  auto it = std::find(active_.begin(), active_.end(), &request);
  // A request that is not listed is left alone, which makes repeated removal harmless.
  if (it == active_.end()) return;
  active_.erase(it);
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request.easy_));
  request.client_ = nullptr;
}

void HttpClient::poll() {
  if (active_.empty()) return;
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  // Runs the header and body callbacks of the active requests before it returns.
  curl_multi_perform(multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* easy = msg->easy_handle;
    // The handle and result are copied out because removing the handle from the multi handle
    // invalidates `msg`.
    CURLcode result = msg->data.result;
    HttpRequest* request = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
    if (!request) continue;
    long code = 0;
    if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code != 0) request->status_ = code;
    remove(*request);

    std::string error;
    // The most specific cause wins: a local write failure, then a transport error, then an HTTP
    // status of 400 or more. A write failure also sets `result`, so testing that first would hide
    // the better text.
    if (!request->writeError_.empty()) {
      error = request->writeError_;
    } else if (result != CURLE_OK) {
      error = curl_easy_strerror(result);
    } else if (request->status_ >= 400) {
      error = "HTTP " + std::to_string(request->status_);
    } else if (!request->filePath_.empty() && !request->file_ && request->method_ != HttpMethod::Head) {
      // An empty body still leaves the file the caller asked for.
      WriteMode mode = request->fileMode_;
      // Same rule as in onBody(), which did not run for an empty body: without a 206 the old
      // content is not continued but replaced.
      if (request->hasRange_ && request->rangeOffset_ > 0 && request->status_ != 206) {
        mode = WriteMode::Truncate;
        request->restarted_ = true;
      }
      auto writer = fs().openWrite(request->filePath_, mode);
      if (!writer) error = "cannot open " + request->filePath_ + ": " + writer.error();
      else request->file_ = std::move(*writer);
    }
    request->finish(std::move(error));
  }
}

}  // namespace engine
