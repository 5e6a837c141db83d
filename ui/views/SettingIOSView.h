#pragma once
// The iOS form of the settings (template "SettingIOSView", opened instead of "SettingView" on the
// Ios channel: SettingView::PanelName). It shares the sound controls, the button layout and the way
// back to the login screen (without stopping the dubbing), and opens the user agreement, the
// privacy page and the maker's four pages (video site, chat group, short-video site, micro-blog) in
// the system browser. The addresses are the build's (game.json, docs/config.md; a key that is set
// replaces the template's value when the view wakes): the page storage base `pageStorageUrl` (the
// two agreement pages lie under it) and the four page fields. A link whose address is empty is
// hidden.
#include <string>

#include "ui/views/SettingView.h"

class SettingIOSView : public SettingView {
 public:
  engine::Handle<engine::Button> btnPrivacy;
  engine::Handle<engine::Button> btnVideoSite;
  engine::Handle<engine::Button> btnChatGroup;
  engine::Handle<engine::Button> btnShortVideo;
  engine::Handle<engine::Button> btnMicroBlog;

  std::string pageStorageUrl;  // base address of the publisher's page storage, ending in "/"
  std::string videoSiteUrl;
  std::string chatGroupUrl;
  std::string shortVideoUrl;
  std::string microBlogUrl;

  static constexpr const char* kPrivacyPage = "game-dremb/oshvaneyszc.html";
  static constexpr const char* kAgreementPage = "game-dremb/oshvaneagreement.html";

  void ShowUserAgreeMents() override;
  void ShowPrivacy();
  void OpenVideoSite();
  void OpenChatGroup();
  void OpenShortVideo();
  void OpenMicroBlog();

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  bool StopsDubbing() const override { return false; }

 private:
  void openPage(const std::string& url, const char* what);
  // The configured addresses over the template's, then each link shown only with its address.
  void applyAddresses();
};
