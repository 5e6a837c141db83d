#pragma once
// A real HTTP server on 127.0.0.1 (a free port), started by a test and stopped with it. It serves
// files by path for GET and HEAD, honours "Range: bytes=N-" itself (206 with Content-Range, 416 past
// the end), records every request, and can be told to misbehave per path.
//
//   test::LoopbackServer server;
//   server.serve("/prefabs/cp0", bytes);
//   server.fault("/prefabs/cp0", test::LoopbackServer::Fault::CutHalfway, 1);   // once, then normal
//   ... url = server.url("/prefabs/cp0") ...
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace test {

class LoopbackServer {
 public:
  // Faults marked GET leave HEAD requests alone (and are not used up by them); NoContentLength and
  // ZeroLength are for HEAD only; the others answer both.
  enum class Fault {
    None,
    Fail500,         // answers 500 with a short error page
    NotFound,        // answers 404
    Stall,           // sends the headers, then nothing until releaseStalls() or the server stops
    CutHalfway,      // GET: announces the full length, sends half, closes the connection
    WrongBody,       // GET: the right length, other bytes
    Answer416,       // GET: answers 416 whatever was asked
    IgnoreRange,     // GET: answers 200 with the whole file even when a range was asked
    NoContentLength, // HEAD: answers without a usable Content-Length ("abc")
    ZeroLength,      // HEAD: answers Content-Length 0 (the client takes it; the file is not empty)
    HtmlPage,        // 200 with a captive-portal style HTML page instead of the file
    // The faults below act at a byte offset of the file, given with faultAt (GET only):
    CutAt,           // announces the full length, sends the bytes before the offset, closes
    CorruptAt,       // the right length, with the byte at the offset changed
    TruncateAt,      // a complete answer that ends at the offset (its length says so)
    StallAt,         // sends the bytes before the offset, then nothing until releaseStalls()
  };

  struct Seen {
    std::string method;
    std::string path;
    std::string range;  // the Range header as sent, "" when none
    std::map<std::string, std::string> headers;
    std::string body;
  };

  // `tls`: serves https with a self-signed certificate for 127.0.0.1, made fresh for this server;
  // caFile() is its PEM file, which a client must trust explicitly.
  explicit LoopbackServer(bool tls = false);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" ("https://..." for a TLS server)
  std::string base() const;
  const std::string& caFile() const { return certFile_; }
  std::string url(const std::string& path) const { return base() + path; }

  // Serves `bytes` at `path` ("/a/b") for GET and HEAD; replaces what was there.
  void serve(const std::string& path, std::string bytes);
  void remove(const std::string& path);
  // Misbehaves at `path` for the next `times` requests (-1: until cleared with Fault::None).
  void fault(const std::string& path, Fault fault, int times = -1);
  // The same for the faults that act at byte `at` of the file (CutAt, CorruptAt, TruncateAt, StallAt).
  // A range request that starts past `at` is answered normally (and uses the fault up).
  void faultAt(const std::string& path, Fault fault, size_t at, int times = -1);
  // Answers POST requests at `path` with whatever `handler` returns (status, body); the request's
  // body and headers are recorded like every other request.
  void onPost(const std::string& path, std::function<std::pair<int, std::string>(const Seen&)> handler);
  // Sends GET bodies at `path` in pieces of `chunk` bytes, `delayMs` apart.
  void throttle(const std::string& path, size_t chunk, int delayMs);
  // Lets stalled answers go on (they then close without sending the body).
  void releaseStalls();

  std::vector<Seen> requests() const;
  // Requests of one method ("GET", "HEAD", "POST") and path, in arrival order.
  std::vector<Seen> requests(const std::string& method, const std::string& path) const;
  void clearRequests();

 private:
  void handleGet(const httplib::Request& req, httplib::Response& res);
  void handlePost(const httplib::Request& req, httplib::Response& res);
  Seen record(const httplib::Request& req);
  Fault takeFault(const std::string& path, bool head, size_t* at = nullptr);

  std::string certDir_, certFile_, keyFile_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable stallReleased_;
  bool stallsReleased_ = false;
  bool stopping_ = false;
  std::map<std::string, std::shared_ptr<const std::string>> files_;
  std::map<std::string, std::pair<Fault, int>> faults_;
  std::map<std::string, size_t> faultOffsets_;
  std::map<std::string, std::pair<size_t, int>> throttles_;
  std::map<std::string, std::function<std::pair<int, std::string>(const Seen&)>> posts_;
  std::vector<Seen> seen_;
};

}  // namespace test
