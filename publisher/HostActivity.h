#pragma once
// The host activity that runs the game and carries the publisher's phone-side SDK. The game reaches
// it through this interface only: requests by code with a text argument, readiness queries by
// method name, and answers that the host posts later as JSON {"type","msg"} to the object
// "OshReceive", method "recieveMessageFromAndroid" (engine::MessageQueue).
//
//   auto host = std::make_shared<FakeHostActivity>(config);   // the desktop stand-in
//   HostActivity::SetCurrent(host);                           // before the SDK facade is made
//
// Every call can fail (no activity, an exception on the host side): the failure is a value, never
// an exception, and the caller logs it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/result.h"

class HostActivity {
 public:
  virtual ~HostActivity() = default;

  // The host method "ReciveMessageFromFennet"(code, text). Returns at once; any answer comes later.
  virtual engine::Status ReciveMessageFromFennet(int code, const std::string& text) = 0;
  // The host method of that name, without arguments.
  virtual engine::Result<bool> CallBool(const std::string& method) = 0;
  virtual engine::Result<int> CallInt(const std::string& method) = 0;
  virtual engine::Result<int64_t> CallLong(const std::string& method) = 0;

  // The activity the program runs in (none until the platform layer installs one).
  static std::shared_ptr<HostActivity> Current();
  static void SetCurrent(std::shared_ptr<HostActivity> activity);
};

// Installs an activity for a scope and puts the previous one back afterwards.
class ScopedHostActivity {
 public:
  explicit ScopedHostActivity(std::shared_ptr<HostActivity> activity);
  ~ScopedHostActivity();
  ScopedHostActivity(const ScopedHostActivity&) = delete;
  ScopedHostActivity& operator=(const ScopedHostActivity&) = delete;

 private:
  std::shared_ptr<HostActivity> previous_;
};
