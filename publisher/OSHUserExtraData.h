#pragma once
// The role record the game submits to the publisher SDK (bridge request 39), and its builder.
//
//   OSHUserExtraDataBuilder b;
//   b.dataType = 2; b.roleID = "角色_ID"; b.serverID = 12345;
//   OSHUserExtraData record = b.builder();     // empty strings and zero times get their defaults
//   std::string json = record.ToJson();         // 16 members in the fixed order
#include <cstdint>
#include <string>

#include "engine/platform/json.h"
#include "publisher/Builder.h"

struct OSHUserExtraData {
  int dataType = 0;
  std::string roleID;
  std::string roleName;
  std::string roleLevel;
  int serverID = 0;
  std::string serverName;
  int moneyNum = 0;
  int64_t roleCreateTime = 0;
  int64_t roleLevelUpTime = 0;
  std::string vip;
  int roleGender = 0;
  std::string professionID;
  std::string professionName;
  std::string power;
  std::string partyID;
  std::string partyName;

  // The members in the order the SDK expects: "dataType", "roleID", ..., "partyName"; numbers for
  // dataType, serverID, moneyNum, the two times and roleGender, strings for the rest.
  engine::OrderedJson ToOrderedJson() const;
  std::string ToJson() const;
};

class OSHUserExtraDataBuilder : public OshSDK::Builder<OSHUserExtraData> {
 public:
  int dataType = 0;
  std::string roleID;
  std::string roleName;
  std::string roleLevel;
  int serverID = 0;
  std::string serverName;
  int moneyNum = 0;
  int64_t roleCreateTime = 0;   // 0: now
  int64_t roleLevelUpTime = 0;  // 0: now
  std::string vip;              // "": "0"
  int roleGender = 0;
  std::string professionID;     // "": "1"
  std::string professionName;   // "": "1"
  std::string power;            // "": "1"
  std::string partyID;          // "": "1"
  std::string partyName;        // "": "1"

  // Applies the defaults to this builder's own fields, then copies all sixteen into a new record.
  OSHUserExtraData builder() override;
};

namespace OshSDK {
// Milliseconds from 1970-01-01 00:00 to now, both read as the player's local date and time
// (the wall clock's local fields, not UTC).
int64_t LocalMillisSince1970();
}  // namespace OshSDK
