/*
 * Maps analytics event ids to their names and back through a single table whose index is the id's
 * number. The range check guards the lookup by id, while the lookup by name scans the table, so
 * the ids must stay contiguous from 0.
 */
#include "core/OshSDKEventID.h"

#include <array>
#include <string_view>

namespace {
// Same order as the enum. A name too many fails to compile, but one too few leaves an empty last
// entry without an error.
constexpr std::array<std::string_view, kOshSDKEventIDCount> kNames = {
    "ndo_firststart",        "ndo_startprelogin",      "ndo_leaveprelogin",       "ndo_startinterface",
    "ndo_startgame",         "ndo_guide_step0",        "ndo_guide_step1",         "ndo_guide_step2",
    "ndo_guide_step3",       "ndo_guide_step4",        "ndo_guide_step5",         "ndo_guide_step6",
    "ndo_guide_step7",       "ndo_guide_step8",        "ndo_guide_step9",         "ndo_guide_step10",
    "ndo_guide_step11",      "ndo_guide_step12",       "ndo_guide_step13",        "ndo_guide_step14",
    "ndo_chaptershow",       "ndo_pickupitem",         "ndo_useitem",             "ndo_hint_ad",
    "ndo_openminigame",      "ndo_startminigame",      "ndo_finishminigame",      "ndo_finishminigame_skip",
    "ndo_finishtip",         "ndo_ending",             "ndo_res_check",           "ndo_start_initbaseab",
    "ndo_finish_initbaseab", "ndo_start_verifyab",     "ndo_finish_verifyab",     "ndo_start_loadab",
    "ndo_finish_loadab",     "ndo_start_downloadab",   "ndo_finish_downloadab",   "ndo_show_chapterDownload",
    "ndo_select_chapterDownload",
};
}  // namespace

bool IsDefined(OshSDKEventID id) {
  const auto v = static_cast<int32_t>(id);
  return v >= 0 && v < kOshSDKEventIDCount;
}

std::string OshSDKEventName(OshSDKEventID id) {
  // Must come before the indexing below: an id cast from 41 or -1 would read outside the table.
  if (!IsDefined(id)) return std::to_string(static_cast<int32_t>(id));
  return std::string(kNames[static_cast<size_t>(id)]);
}

bool ParseOshSDKEventID(const std::string& name, OshSDKEventID& out) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    // The whole name must match, case included; otherwise out keeps its value.
    if (kNames[i] == name) {
      out = static_cast<OshSDKEventID>(i);
      return true;
    }
  }
  return false;
}
