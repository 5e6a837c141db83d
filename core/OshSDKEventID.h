#pragma once
// Analytics event ids. The enumerator name is the event name sent to the publisher; the number only
// tells a defined id from an undefined one.
#include <cstdint>
#include <string>

enum class OshSDKEventID : int32_t {
  ndo_firststart = 0,
  ndo_startprelogin = 1,
  ndo_leaveprelogin = 2,
  ndo_startinterface = 3,
  ndo_startgame = 4,
  ndo_guide_step0 = 5,
  ndo_guide_step1 = 6,
  ndo_guide_step2 = 7,
  ndo_guide_step3 = 8,
  ndo_guide_step4 = 9,
  ndo_guide_step5 = 10,
  ndo_guide_step6 = 11,
  ndo_guide_step7 = 12,
  ndo_guide_step8 = 13,
  ndo_guide_step9 = 14,
  ndo_guide_step10 = 15,
  ndo_guide_step11 = 16,
  ndo_guide_step12 = 17,
  ndo_guide_step13 = 18,
  ndo_guide_step14 = 19,
  ndo_chaptershow = 20,
  ndo_pickupitem = 21,
  ndo_useitem = 22,
  ndo_hint_ad = 23,
  ndo_openminigame = 24,
  ndo_startminigame = 25,
  ndo_finishminigame = 26,
  ndo_finishminigame_skip = 27,
  ndo_finishtip = 28,
  ndo_ending = 29,
  ndo_res_check = 30,
  ndo_start_initbaseab = 31,
  ndo_finish_initbaseab = 32,
  ndo_start_verifyab = 33,
  ndo_finish_verifyab = 34,
  ndo_start_loadab = 35,
  ndo_finish_loadab = 36,
  ndo_start_downloadab = 37,
  ndo_finish_downloadab = 38,
  ndo_show_chapterDownload = 39,
  ndo_select_chapterDownload = 40,
};

inline constexpr int kOshSDKEventIDCount = 41;

// True for the 41 defined ids.
bool IsDefined(OshSDKEventID id);
// The event name ("ndo_pickupitem"); the decimal value for an undefined id.
std::string OshSDKEventName(OshSDKEventID id);
// The event of a name; false when no id has it ("ndo_guide_step15").
bool ParseOshSDKEventID(const std::string& name, OshSDKEventID& out);
