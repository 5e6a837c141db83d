/*
 * Adds web links to the shared settings screen. On waking, the configured addresses are laid over
 * the template's, links without an address are hidden, and the clicks are bound. All of them end
 * in `openPage`, which opens the browser or logs why it could not.
 */
#include "ui/views/SettingIOSView.h"

#include <utility>

#include "core/GameConfig.h"
#include "engine/platform/browser.h"
#include "engine/platform/log.h"
#include "ui/views/ViewParts.h"

void SettingIOSView::reflect(engine::Reflector& r) {
  SettingView::reflect(r);
  r.field("btnPrivacy", btnPrivacy);
  r.field("btnVideoSite", btnVideoSite);
  r.field("btnChatGroup", btnChatGroup);
  r.field("btnShortVideo", btnShortVideo);
  r.field("btnMicroBlog", btnMicroBlog);
  r.field("pageStorageUrl", pageStorageUrl);
  r.field("videoSiteUrl", videoSiteUrl);
  r.field("chatGroupUrl", chatGroupUrl);
  r.field("shortVideoUrl", shortVideoUrl);
  r.field("microBlogUrl", microBlogUrl);
  r.method("ShowPrivacy", [this] { ShowPrivacy(); });
  r.method("OpenVideoSite", [this] { OpenVideoSite(); });
  r.method("OpenChatGroup", [this] { OpenChatGroup(); });
  r.method("OpenShortVideo", [this] { OpenShortVideo(); });
  r.method("OpenMicroBlog", [this] { OpenMicroBlog(); });
}

void SettingIOSView::applyAddresses() {
  const GameConfig& config = GameConfig::Current();
  // Each pair joins an optional configured value to the member it replaces. An unset value leaves
  // the template's address alone, while one set to an empty text replaces it and so hides the
  // link.
  for (auto [value, field] : {std::pair{&config.pageStorageUrl, &pageStorageUrl}, std::pair{&config.videoSiteUrl, &videoSiteUrl},
                              std::pair{&config.chatGroupUrl, &chatGroupUrl}, std::pair{&config.shortVideoUrl, &shortVideoUrl},
                              std::pair{&config.microBlogUrl, &microBlogUrl}})
    if (*value) *field = **value;
  SetShown(btnUserAgreeMent, !pageStorageUrl.empty());
  SetShown(btnPrivacy, !pageStorageUrl.empty());
  SetShown(btnVideoSite, !videoSiteUrl.empty());
  SetShown(btnChatGroup, !chatGroupUrl.empty());
  SetShown(btnShortVideo, !shortVideoUrl.empty());
  SetShown(btnMicroBlog, !microBlogUrl.empty());
}

void SettingIOSView::awake() {
  // The base binds the shared controls, including `btnUserAgreeMent`. Its listener calls the
  // virtual `ShowUserAgreeMents`, so the click reaches the override here; binding it again would
  // open the page twice.
  SettingView::awake();
  applyAddresses();
  if (engine::Button* b = btnPrivacy.get()) b->onClick.addListener([this] { ShowPrivacy(); });
  if (engine::Button* b = btnVideoSite.get()) b->onClick.addListener([this] { OpenVideoSite(); });
  if (engine::Button* b = btnChatGroup.get()) b->onClick.addListener([this] { OpenChatGroup(); });
  if (engine::Button* b = btnShortVideo.get()) b->onClick.addListener([this] { OpenShortVideo(); });
  if (engine::Button* b = btnMicroBlog.get()) b->onClick.addListener([this] { OpenMicroBlog(); });
}

// `what` only names the page in the warnings. A failure is logged and the settings stay as they
// are.
void SettingIOSView::openPage(const std::string& url, const char* what) {
  if (url.empty()) {
    engine::log::warning(std::string("SettingIOSView: no address configured for ") + what, gameObject()->path());
    return;
  }
  if (auto s = engine::browser().open(url); !s)
    engine::log::warning(std::string("SettingIOSView: ") + what + " did not open: " + s.error(), gameObject()->path());
}

void SettingIOSView::ShowUserAgreeMents() {
  // An empty base is passed on as empty. Appending the page to it would give a bare relative path
  // that gets past the check in `openPage`.
  openPage(pageStorageUrl.empty() ? std::string() : pageStorageUrl + kAgreementPage, "the user agreement");
}

void SettingIOSView::ShowPrivacy() {
  openPage(pageStorageUrl.empty() ? std::string() : pageStorageUrl + kPrivacyPage, "the privacy page");
}

void SettingIOSView::OpenVideoSite() { openPage(videoSiteUrl, "the video site page"); }
void SettingIOSView::OpenChatGroup() { openPage(chatGroupUrl, "the chat group page"); }
void SettingIOSView::OpenShortVideo() { openPage(shortVideoUrl, "the short-video page"); }
void SettingIOSView::OpenMicroBlog() { openPage(microBlogUrl, "the micro-blog page"); }
