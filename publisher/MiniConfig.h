#pragma once
// Settings of the mini-program channel: the publisher cloud and attribution hosts, the channel's
// numbers and the login token the cloud handed out. Set in code by the channel's platform layer;
// empty by default (the channel is not supported on this build's platforms).
#include <string>

namespace OshSDK {

struct MiniConfig {
  std::string Baseurl;       // publisher cloud host, e.g. "https://cloud.example"
  std::string trackBaseurl;  // attribution host
  int channelId = 0;         // the mini-program channel number (requestChannelValue)
  std::string gameVersion;
  std::string sdkVersionCode = "1.0.4";
  std::string extension;
  bool onlineGame = false;  // isSingleGame answers the opposite
  // Bounded time-out of every cloud request, in seconds.
  float timeoutSeconds = 5.0f;
  // Plain http is refused unless this is set (local test servers only). The login token is never
  // sent over plain http, whatever this says.
  bool allowPlainHttp = false;
  std::string caFile;  // certificate authority file trusted for https instead of the system's

  // Filled by a successful login; never logged.
  std::string token;
  std::string userId;
  std::string nickName;
  std::string channelUserId;

  static MiniConfig& Current();
};

}  // namespace OshSDK
