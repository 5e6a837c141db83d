#pragma once
// A date and time as the save file holds it: XML Schema dateTime text such as
// "2023-09-26T00:00:00" or "2024-05-01T10:11:12.1234567+08:00".
//
// The value keeps the form it was read in (fraction digits, no zone / "Z" / offset), so a save read
// and written again carries the same moment.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct SaveDateTime {
  enum class Zone : uint8_t { None, Utc, Offset };

  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int ticks = 0;  // fraction of the second in units of 100 ns, 0..9'999'999
  Zone zone = Zone::None;
  int offsetMinutes = 0;  // only with Zone::Offset; east of UTC is positive

  // Accepts "yyyy-MM-ddTHH:mm:ss", an optional fraction of 1 to 7 digits (more are cut off), and an
  // optional "Z" or "+hh:mm" / "-hh:mm"; surrounding white space is ignored. Anything else, or a
  // date that does not exist, gives nothing.
  static std::optional<SaveDateTime> Parse(std::string_view text);

  // The fraction is written with its trailing zeros dropped, and left out when it is 0.
  std::string ToString() const;

  // 100 ns ticks from 0001-01-01T00:00:00 to the civil fields, the zone not applied.
  int64_t CivilTicks() const;
  // Milliseconds since 1970-01-01T00:00:00 UTC. A value without a zone is taken as local time at
  // `localOffsetMinutes`.
  int64_t UtcMilliseconds(int localOffsetMinutes) const;

  // Local time at `offsetMinutes` east of UTC for an instant in ms since 1970, written with that offset.
  static SaveDateTime FromUtcMilliseconds(int64_t utcMs, int offsetMinutes);

  friend bool operator==(const SaveDateTime&, const SaveDateTime&) = default;
};
