/*
 * Turns the role fields a game fills in into a finished record and its JSON text. The builder
 * first puts defaults into its own empty fields and then copies them out; serializing a record
 * directly adds no defaults. Missing times come from the local calendar date, converted to a day
 * count and then to milliseconds.
 */
#include "publisher/OSHUserExtraData.h"

#include "engine/platform/clock.h"

engine::OrderedJson OSHUserExtraData::ToOrderedJson() const {
  // The ordered object keeps insertion order, so the order of these assignments is the order of
  // the output.
  engine::OrderedJson j = engine::OrderedJson::object();
  j["dataType"] = dataType;
  j["roleID"] = roleID;
  j["roleName"] = roleName;
  j["roleLevel"] = roleLevel;
  j["serverID"] = serverID;
  j["serverName"] = serverName;
  j["moneyNum"] = moneyNum;
  j["roleCreateTime"] = roleCreateTime;
  j["roleLevelUpTime"] = roleLevelUpTime;
  j["vip"] = vip;
  j["roleGender"] = roleGender;
  j["professionID"] = professionID;
  j["professionName"] = professionName;
  j["power"] = power;
  j["partyID"] = partyID;
  j["partyName"] = partyName;
  return j;
}

std::string OSHUserExtraData::ToJson() const { return engine::dumpJson(ToOrderedJson()); }

namespace {
void defaultText(std::string& field, const char* value) {
  if (field.empty()) field = value;
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as months of the previous year, which puts the leap day at the
  // year's end. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097
  // + 135080 - 719468 gives 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
}  // namespace

int64_t OshSDK::LocalMillisSince1970() {
  const engine::LocalDateTime t = engine::wallClock().localNow();
  const int64_t days = daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
  return ((days * 24 + t.hour) * 60 + t.minute) * 60000 + static_cast<int64_t>(t.second) * 1000 + t.millisecond;
}

OSHUserExtraData OSHUserExtraDataBuilder::builder() {
  // The time is stored in the builder, so calling builder() again on the same object keeps the
  // first time.
  if (roleCreateTime == 0) roleCreateTime = OshSDK::LocalMillisSince1970();
  if (roleLevelUpTime == 0) roleLevelUpTime = OshSDK::LocalMillisSince1970();
  defaultText(vip, "0");
  defaultText(professionID, "1");
  defaultText(professionName, "1");
  defaultText(power, "1");
  defaultText(partyID, "1");
  defaultText(partyName, "1");
  OSHUserExtraData r;
  r.dataType = dataType;
  r.roleID = roleID;
  r.roleName = roleName;
  r.roleLevel = roleLevel;
  r.serverID = serverID;
  r.serverName = serverName;
  r.moneyNum = moneyNum;
  r.roleCreateTime = roleCreateTime;
  r.roleLevelUpTime = roleLevelUpTime;
  r.vip = vip;
  r.roleGender = roleGender;
  r.professionID = professionID;
  r.professionName = professionName;
  r.power = power;
  r.partyID = partyID;
  r.partyName = partyName;
  return r;
}
