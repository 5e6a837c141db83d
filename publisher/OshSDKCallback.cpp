/*
 * Receives the SDK's JSON answers as engine messages and passes them to the game's delegates. A
 * message is first checked for shape and reduced to a type number and a text; Dowork then selects
 * the delegate by type. Advert statuses take one more step, where a second JSON object inside the
 * text is unpacked and routed by advert type. The login flag on the manager is changed here too,
 * ahead of the matching delegate.
 */
#include "publisher/OshSDKCallback.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <utility>

#include "engine/core/world.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "publisher/OshSDKManager.h"

namespace {

constexpr const char* kPrefix = "Fennet ======== OSHSDK ======== 回调  type";

// The whole text must be used up: "7" and "-7" pass, while "7x", " 7", "+7" and "7.0" give
// nothing. A number outside the range of int also gives nothing.
std::optional<int> parseWholeNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<bool> parseBool(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

// The text of a member: strings as they are, numbers in their JSON form, null as empty.
std::string textOf(const engine::Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return {};
  return engine::dumpJson(v);
}

// Types whose text is safe and useful to log whole: the reward code and advert statuses.
bool logsWholeMessage(int type) {
  return type == OshSDKCallback::kReward || type == OshSDKCallback::kAdStatus;
}

// Lets a log line show that an answer arrived, and how large it was, without revealing its
// content.
std::string lengthNote(const std::string& msg) { return "(" + std::to_string(msg.size()) + " bytes)"; }

}  // namespace

OshSDKCallback* OshSDKCallback::InitCallback() {
  if (OshSDKCallback* r = instance_.get()) return r;
  engine::GameObject* host = engine::World::current().createObject(kObjectName);
  OshSDKCallback* created = host->addComponent<OshSDKCallback>();
  instance_ = created->handleAs<OshSDKCallback>();
  host->setDontDestroyOnLoad(true);
  return created;
}

// Clears only the handle; the host object is not destroyed here.
void OshSDKCallback::Forget() { instance_.reset(); }

void OshSDKCallback::awake() {
  addMessageHandler(kMethod, [this](const std::string& data) { recieveMessageFromAndroid(data); });
}

void OshSDKCallback::recieveMessageFromAndroid(const std::string& data) {
  auto parsed = engine::parseJson(data);
  if (!parsed || !parsed->is_object()) {
    engine::log::error("OshReceive: the answer is not a JSON object " + lengthNote(data));
    return;
  }
  const engine::Json& answer = *parsed;
  auto type = answer.find("type");
  auto msg = answer.find("msg");
  if (type == answer.end() || msg == answer.end()) {
    engine::log::error("OshReceive: the answer lacks \"type\" or \"msg\"");
    return;
  }
  std::optional<int> typeValue;
  // Numbers and strings share one parser, so 7 and "7" give the same type. A fraction such as 7.5
  // is not converted to text at all and leaves typeValue empty.
  if (type->is_number_integer() || type->is_string()) typeValue = parseWholeNumber(textOf(*type));
  if (!typeValue) {
    engine::log::error("OshReceive: the answer type is not a whole number");
    return;
  }
  if (!msg->is_string()) {
    engine::log::error("OshReceive: the answer msg is not a text");
    return;
  }
  Dowork(*typeValue, msg->get<std::string>());
}

void OshSDKCallback::Dowork(int Type, const std::string& msg) {
  // Logged before the switch, so types without a case leave a trace as well.
  engine::log::info(std::string(kPrefix) + std::to_string(Type) + "  msg:" + (logsWholeMessage(Type) ? msg : lengthNote(msg)));
  switch (Type) {
    case kInitOk: {
      auto* sdk = OshSDK::OshSDKManager::_oshSDKInterface();
      OshSDK::FireDelegate(sdk->OnInitSDKSuccessful);
      break;
    }
    case kInitFail: {
      auto* sdk = OshSDK::OshSDKManager::_oshSDKInterface();
      OshSDK::FireDelegate(sdk->OnInitSDKFail);
      break;
    }
    case kLoginOk: {
      // Set before the delegate fires, so a handler that reads IsLogin already sees the new state.
      // The logout case keeps the same order.
      OshSDK::OshSDKManager::Instance()->IsLogin = true;
      auto* sdk = OshSDK::OshSDKManager::_oshSDKInterface();
      OshSDK::FireDelegate(sdk->OnLoginSuccess, msg);
      break;
    }
    case kLoginFail: {
      // A failed login leaves IsLogin as it was.
      auto* sdk = OshSDK::OshSDKManager::_oshSDKInterface();
      OshSDK::FireDelegate(sdk->OnLoginFail);
      break;
    }
    case kReward: {
      auto* sdk = OshSDK::OshSDKManager::_oshSDKInterface();
      OshSDK::FireDelegate(sdk->OnRewardVideo, msg);
      break;
    }
    case kResource: {
      auto* sdk = OshSDK::OshSDKManager::_oshSDKInterface();
      OshSDK::FireDelegate(sdk->OnResourceResult, msg);
      break;
    }
    case kLoggedOut: {
      OshSDK::OshSDKManager::Instance()->IsLogin = false;
      auto* sdk = OshSDK::OshSDKManager::_oshSDKInterface();
      OshSDK::FireDelegate(sdk->OnLoginOut);
      break;
    }
    case kSwitched: {
      auto* sdk = OshSDK::OshSDKManager::_oshSDKInterface();
      OshSDK::FireDelegate(sdk->OnSwitchAccount);
      break;
    }
    case kArchive: {
      engine::log::info("msg::::::::::存档" + lengthNote(msg));
      auto* sdk = OshSDK::OshSDKManager::_oshSDKInterface();
      OshSDK::FireDelegate(sdk->OnGameArchiveResult, msg);
      break;
    }
    case kBlockedWords: {
      // Splits at the first underscore: "true_false" gives a successful request and no blocked
      // word. In "true_false_x" the second part is "false_x", which is not a bool, so the answer
      // is dropped.
      const size_t cut = msg.find('_');
      std::optional<bool> reqSuccess, isContain;
      if (cut != std::string::npos) {
        reqSuccess = parseBool(msg.substr(0, cut));
        isContain = parseBool(msg.substr(cut + 1));
      }
      if (!reqSuccess || !isContain) {
        engine::log::error("OshReceive: blocked-words answer is not \"bool_bool\"");
        return;
      }
      auto* sdk = OshSDK::OshSDKManager::_oshSDKInterface();
      OshSDK::FireDelegate(sdk->OnBlockedWordsResult, *reqSuccess, *isContain);
      break;
    }
    case kAdStatus: {
      auto parsed = engine::parseJson(msg);
      if (!parsed || !parsed->is_object()) {
        engine::log::error("OshReceive: advert status is not a JSON object");
        return;
      }
      // Filled locally and handed on only after the loop, so a bad number drops the whole status
      // rather than delivering half of it. Unknown members are skipped, and absent ones keep the
      // defaults of AdParams.
      OshSDK::AdParams p;
      p.platform = "android";
      for (const auto& [key, value] : parsed->items()) {
        const std::string text = textOf(value);
        if (key == "adCode") {
          // An empty or null adCode keeps the default, as does error below; adSource is
          // overwritten even by an empty text.
          if (!text.empty()) p.adCode = text;
        } else if (key == "adSource") {
          p.adSource = text;
        } else if (key == "adType" || key == "adStatus") {
          // Accepts 4 as well as "4". A null member becomes an empty text, which fails here and
          // ends the dispatch.
          std::optional<int> n = parseWholeNumber(text);
          if (!n) {
            engine::log::error("OshReceive: advert status member " + key + " is not a whole number");
            return;
          }
          (key == "adType" ? p.adType : p.adStatus) = *n;
        } else if (key == "error") {
          if (!text.empty()) p.error = text;
        }
      }
      OnAdStatusResult(p);
      break;
    }
    case kThirdParty: {
      auto* sdk = OshSDK::OshSDKManager::_oshSDKInterface();
      OshSDK::FireDelegate(sdk->OnThirdPartyResult, msg);
      break;
    }
    default:
      break;
  }
}

void OshSDKCallback::OnAdStatusResult(const OshSDK::AdParams& adParams) {
  auto* sdk = OshSDK::OshSDKManager::_oshSDKInterface();
  // Points at the interface's own delegate instead of copying it. An advert type without a case
  // returns early, so the pointer is set whenever the final line is reached.
  OshSDK::OshSDKInterface::AdResult* handler = nullptr;
  switch (adParams.adType) {
    case OshSDK::AdParams::AD_TYPE_SPLASH: handler = &sdk->OnSplashResult; break;
    case OshSDK::AdParams::AD_TYPE_BANNER: handler = &sdk->OnBannerResult; break;
    case OshSDK::AdParams::AD_TYPE_INTERSTITIAL: handler = &sdk->OnIntersResult; break;
    case OshSDK::AdParams::AD_TYPE_VIDEO: handler = &sdk->OnVideoResult; break;
    case OshSDK::AdParams::AD_TYPE_NATIVEBIG: handler = &sdk->OnNativeResult; break;
    case OshSDK::AdParams::AD_TYPE_FLOAT_ICON: handler = &sdk->OnFloatIconResult; break;
    default: return;
  }
  OshSDK::FireDelegate(*handler, adParams);
}
