#include "support/common/loopback_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdlib.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace test {

namespace {

// Issuer and subject are the same certificate because it signs itself. X509_add_ext stores a copy,
// so the extension is freed here.
void addExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) throw std::runtime_error("cannot make a certificate extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A self-signed certificate for the address 127.0.0.1, valid for a day.
void makeCertificate(const std::string& certFile, const std::string& keyFile) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  if (!key || !cert) throw std::runtime_error("cannot make a test certificate");
  // The field counts from zero, so 2 means version 3, the version that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Starts an hour in the past, so a small clock difference does not make it "not yet valid".
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  // Clients check an IP address against this extension; the common name alone is not enough for
  // many of them.
  addExtension(cert, NID_subject_alt_name, "IP:127.0.0.1");
  // Marked as an authority so that a client can load this same certificate as its trusted root.
  addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
  // Signing comes after all fields and extensions are set, since the signature covers them.
  X509_sign(cert, key, EVP_sha256());
  FILE* c = std::fopen(certFile.c_str(), "wb");
  FILE* k = std::fopen(keyFile.c_str(), "wb");
  if (!c || !k) throw std::runtime_error("cannot write the test certificate");
  PEM_write_X509(c, cert);
  PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(c);
  std::fclose(k);
  X509_free(cert);
  EVP_PKEY_free(key);
}

// Fills the three strings only for TLS. Empty strings later tell base() to use http and the
// destructor that there is no folder to delete.
std::unique_ptr<httplib::Server> makeServer(bool tls, std::string& dir, std::string& cert, std::string& key) {
  if (!tls) return std::make_unique<httplib::Server>();
  // mkdtemp replaces the X characters in place, so it needs a writable string, which then holds
  // the real folder name.
  std::string pattern = (std::filesystem::temp_directory_path() / "game-tls-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a folder for the certificate");
  dir = pattern;
  cert = dir + "/cert.pem";
  key = dir + "/key.pem";
  makeCertificate(cert, key);
  return std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
}

}  // namespace

// makeServer() writes into the three string members while `server_` is being initialised, so they
// must be declared before `server_` in the class.
LoopbackServer::LoopbackServer(bool tls) : server_(makeServer(tls, certDir_, certFile_, keyFile_)) {
  if (!server_->is_valid()) throw std::runtime_error("cannot set up the loopback server");
  // One request per connection: a connection the client keeps open would hold stop() for the
  // keep-alive time-out.
  server_->set_keep_alive_max_count(1);
  // A stalled or slow answer holds one worker until it ends; with eight, other requests can still
  // be answered meanwhile.
  server_->new_task_queue = [] { return new httplib::ThreadPool(8); };
  // The library also sends HEAD requests to GET handlers, which is why handleGet() looks at the
  // method.
  server_->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { handleGet(req, res); });
  server_->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { handlePost(req, res); });
  // Binding happens before the thread starts, so the port is known when the constructor returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop() before the accept loop runs would be lost and the join would hang.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
  {
    // Set under the mutex, so a worker cannot check the flag, miss the wake-up and then sleep on.
    // Without this, stop() and join() would wait for stalled workers.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stallReleased_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
  if (!certDir_.empty()) {
    // The error-code form keeps a failed clean-up from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(certDir_, ec);
  }
}

std::string LoopbackServer::base() const {
  return (certFile_.empty() ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(port_);
}

void LoopbackServer::serve(const std::string& path, std::string bytes) {
  std::lock_guard lock(mutex_);
  // A new buffer replaces the old one, and an answer already under way keeps the bytes it started
  // with.
  files_[path] = std::make_shared<const std::string>(std::move(bytes));
}

void LoopbackServer::remove(const std::string& path) {
  std::lock_guard lock(mutex_);
  files_.erase(path);
}

// `times` counts the requests that take the fault: 2 means the next two, while 0 or less keeps it
// until it is replaced or cleared with Fault::None.
void LoopbackServer::fault(const std::string& path, Fault fault, int times) {
  std::lock_guard lock(mutex_);
  if (fault == Fault::None) faults_.erase(path);
  else faults_[path] = {fault, times};
}

void LoopbackServer::faultAt(const std::string& path, Fault fault, size_t at, int times) {
  std::lock_guard lock(mutex_);
  faults_[path] = {fault, times};
  faultOffsets_[path] = at;
}

void LoopbackServer::onPost(const std::string& path,
                            std::function<std::pair<int, std::string>(const Seen&)> handler) {
  std::lock_guard lock(mutex_);
  posts_[path] = std::move(handler);
}

void LoopbackServer::throttle(const std::string& path, size_t chunk, int delayMs) {
  std::lock_guard lock(mutex_);
  // A chunk of 0 becomes 1, since handleGet() reads 0 as "no throttle" and a zero-byte chunk would
  // make no progress.
  throttles_[path] = {chunk == 0 ? 1 : chunk, delayMs};
}

void LoopbackServer::releaseStalls() {
  {
    std::lock_guard lock(mutex_);
    // The flag stays set, so stalls that begin after this call end at once.
    stallsReleased_ = true;
  }
  stallReleased_.notify_all();
}

std::vector<LoopbackServer::Seen> LoopbackServer::requests() const {
  std::lock_guard lock(mutex_);
  return seen_;
}

std::vector<LoopbackServer::Seen> LoopbackServer::requests(const std::string& method, const std::string& path) const {
  std::lock_guard lock(mutex_);
  std::vector<Seen> out;
  for (const auto& s : seen_)
    if (s.method == method && s.path == path) out.push_back(s);
  return out;
}

void LoopbackServer::clearRequests() {
  std::lock_guard lock(mutex_);
  seen_.clear();
}

LoopbackServer::Seen LoopbackServer::record(const httplib::Request& req) {
  Seen s;
  s.method = req.method;
  s.path = req.path;
  s.range = req.get_header_value("Range");
  // If a header name is repeated, the last value wins.
  for (const auto& [name, value] : req.headers) s.headers[name] = value;
  s.body = req.body;
  std::lock_guard lock(mutex_);
  seen_.push_back(s);
  return s;
}

// Returns the fault for this request and uses up one of its turns.
LoopbackServer::Fault LoopbackServer::takeFault(const std::string& path, bool head, size_t* at) {
  std::lock_guard lock(mutex_);
  auto it = faults_.find(path);
  if (it == faults_.end()) return Fault::None;
  Fault f = it->second.first;
  const bool getOnly = f == Fault::CutHalfway || f == Fault::WrongBody || f == Fault::Answer416 ||
                       f == Fault::IgnoreRange || f == Fault::CutAt || f == Fault::CorruptAt ||
                       f == Fault::TruncateAt || f == Fault::StallAt;
  if (at) {
    auto offset = faultOffsets_.find(path);
    *at = offset == faultOffsets_.end() ? 0 : offset->second;
  }
  const bool headOnly = f == Fault::NoContentLength || f == Fault::ZeroLength;
  // A fault that does not fit the method stays planned with its count untouched. A HEAD sent
  // before a download therefore does not consume a CutAt meant for the GET.
  if ((head && getOnly) || (!head && headOnly)) return Fault::None;
  // A count of 2 drops to 1 and then to 0, which erases the entry. A count of 0 skips the whole
  // test and so lasts.
  if (it->second.second > 0 && --it->second.second == 0) faults_.erase(it);
  return f;
}

void LoopbackServer::handlePost(const httplib::Request& req, httplib::Response& res) {
  Seen seen = record(req);
  std::function<std::pair<int, std::string>(const Seen&)> handler;
  {
    std::lock_guard lock(mutex_);
    if (auto it = posts_.find(req.path); it != posts_.end()) handler = it->second;
  }
  if (!handler) {
    res.status = 404;
    return;
  }
  // The handler is a copy called without the lock, so it may itself call serve(), fault() or
  // requests().
  auto [status, body] = handler(seen);
  res.status = status;
  res.set_content(body, "application/json");
}

void LoopbackServer::handleGet(const httplib::Request& req, httplib::Response& res) {
  // The library would cut the body to the asked range by itself (even on a 200); ranges are
  // answered here, so each fault can decide.
  const_cast<httplib::Request&>(req).ranges.clear();
  record(req);
  const bool head = req.method == "HEAD";
  size_t faultOffset = 0;
  // Taken before the file is looked up, so a path with nothing to serve can fault too, and its
  // count still goes down.
  Fault f = takeFault(req.path, head, &faultOffset);
  std::shared_ptr<const std::string> file;
  {
    std::lock_guard lock(mutex_);
    if (auto it = files_.find(req.path); it != files_.end()) file = it->second;
  }

  switch (f) {
    case Fault::Fail500:
      res.status = 500;
      res.set_content("<html>internal error</html>", "text/html");
      return;
    case Fault::NotFound:
      res.status = 404;
      return;
    case Fault::Answer416:
      res.status = 416;
      return;
    case Fault::HtmlPage:
      res.status = 200;
      res.set_content("<html><body>Please sign in to the network</body></html>", "text/html");
      return;
    case Fault::NoContentLength:
    case Fault::ZeroLength:
      if (head) {
        res.status = 200;
        // "abc" is not a number and "0" contradicts the file, so the client cannot learn the size
        // from this HEAD.
        res.set_header("Content-Length", f == Fault::ZeroLength ? "0" : "abc");
        return;
      }
      break;
    case Fault::Stall:
      res.status = 200;
      // The headers promise a length but no body byte follows. The worker waits until it is
      // released, and returning false then drops the connection. 1000 stands in as the length when
      // no file is served.
      res.set_content_provider(file ? file->size() : 1000, "application/octet-stream",
                               [this](size_t, size_t, httplib::DataSink&) {
                                 std::unique_lock lock(mutex_);
                                 stallReleased_.wait(lock, [this] { return stallsReleased_ || stopping_; });
                                 return false;
                               });
      return;
    default: break;
  }
  if (!file) {
    res.status = 404;
    return;
  }

  size_t offset = 0;
  std::string range = req.get_header_value("Range");
  if (!range.empty() && f != Fault::IgnoreRange) {
    size_t start = 0;
    const std::string prefix = "bytes=";
    // Only the open form "bytes=N-" is accepted. "bytes=5-9" and "bytes=-5" do not end in a dash
    // and get a 416.
    bool parsed = range.rfind(prefix, 0) == 0 && range.back() == '-';
    if (parsed) {
      auto [end, ec] = std::from_chars(range.data() + prefix.size(), range.data() + range.size() - 1, start);
      // The digits must fill all the space between prefix and dash, so "bytes=4x-" and "bytes=-"
      // are refused as well.
      parsed = ec == std::errc() && end == range.data() + range.size() - 1;
    }
    // A start equal to the size is refused too, so a client resuming a complete file gets 416 with
    // the real size.
    if (!parsed || start >= file->size()) {
      res.status = 416;
      res.set_header("Content-Range", "bytes */" + std::to_string(file->size()));
      return;
    }
    offset = start;
    res.status = 206;
    // For 1000 bytes and a start of 400 this gives "bytes 400-999/1000".
    res.set_header("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(file->size() - 1) + "/" +
                                        std::to_string(file->size()));
  } else {
    res.status = 200;
  }

  std::string body = file->substr(offset);
  // Inverts each byte but keeps the length, so only a check of the content can notice.
  if (f == Fault::WrongBody)
    for (char& c : body) c = static_cast<char>(~c);
  // The offset faults are placed in the file; this answer's body starts at `offset` of it.
  const bool offsetFault = f == Fault::CutAt || f == Fault::CorruptAt || f == Fault::TruncateAt || f == Fault::StallAt;
  // An answer that starts beyond the fault position goes out undamaged. With the fault at 700 and
  // a resume from 400, `at` is 300.
  if (offsetFault && faultOffset >= offset && faultOffset < file->size()) {
    const size_t at = faultOffset - offset;
    if (f == Fault::CorruptAt) body[at] = static_cast<char>(body[at] ^ 0x5a);
    // The announced length shrinks with the body, so the transfer looks complete. CutAt instead
    // announces the full length and breaks off early.
    if (f == Fault::TruncateAt) body.resize(at);
    if (f == Fault::CutAt || f == Fault::StallAt) {
      // The library calls the provider after this function has returned, so the body must be
      // shared with it.
      auto shared = std::make_shared<std::string>(std::move(body));
      const bool stall = f == Fault::StallAt;
      res.set_content_provider(shared->size(), "application/octet-stream",
                               [this, shared, at, stall](size_t from, size_t length, httplib::DataSink& sink) {
                                 // Sends only the bytes before `at`; the library then calls again
                                 // with `from` equal to `at`, which ends or stalls the answer.
                                 if (from < at) {
                                   sink.write(shared->data() + from, std::min(length, at - from));
                                   return true;
                                 }
                                 if (stall) {
                                   std::unique_lock lock(mutex_);
                                   stallReleased_.wait(lock, [this] { return stallsReleased_ || stopping_; });
                                 }
                                 return false;  // drops the connection mid-body
                               });
      return;
    }
  }
  if (f == Fault::CutHalfway && !head) {
    auto shared = std::make_shared<std::string>(std::move(body));
    // Half of this answer's body, not of the file: a resume with 300 bytes left breaks after 150.
    size_t half = shared->size() / 2;
    res.set_content_provider(shared->size(), "application/octet-stream",
                             [shared, half](size_t at, size_t length, httplib::DataSink& sink) {
                               if (at >= half) return false;  // drops the connection mid-body
                               sink.write(shared->data() + at, std::min(length, half - at));
                               return true;
                             });
    return;
  }
  std::pair<size_t, int> pace{0, 0};
  {
    std::lock_guard lock(mutex_);
    if (auto it = throttles_.find(req.path); it != throttles_.end()) pace = it->second;
  }
  if (pace.first > 0 && !head) {
    auto shared = std::make_shared<std::string>(std::move(body));
    res.set_content_provider(shared->size(), "application/octet-stream",
                             [shared, pace](size_t at, size_t length, httplib::DataSink& sink) {
                               std::this_thread::sleep_for(std::chrono::milliseconds(pace.second));
                               // Sends at most one chunk per call after the pause. With 1000 bytes
                               // and 10 ms, that is no more than about 100 kB per second.
                               sink.write(shared->data() + at, std::min({length, pace.first, shared->size() - at}));
                               return true;
                             });
    return;
  }
  // HEAD requests also end here after the cut and throttle branches are skipped; the library sends
  // the length without the body.
  res.set_content(std::move(body), "application/octet-stream");
}

}  // namespace test
