#pragma once
// Wall clock (calendar time), separate from the frame clock. Injectable: `--now` fixes it for a
// deterministic run, and tests set or advance it.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/platform/result.h"
#include "engine/platform/service.h"

namespace engine {

struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int weekday = 4;  // 0 = Sunday (1970-01-01 was a Thursday)
  bool operator==(const LocalDateTime&) const = default;
};

class WallClock {
 public:
  virtual ~WallClock() = default;
  // Milliseconds since 1970-01-01T00:00:00Z.
  virtual int64_t millisSinceEpoch() const = 0;
  // The same instant as the player's local date and time.
  virtual LocalDateTime localNow() const = 0;
};

// The machine's clock and time zone.
class SystemClock final : public WallClock {
 public:
  int64_t millisSinceEpoch() const override;
  LocalDateTime localNow() const override;
};

// A clock that only moves when told: an instant plus the local offset from UTC it is shown in.
class FixedClock final : public WallClock {
 public:
  explicit FixedClock(int64_t millisSinceEpoch = 0, int utcOffsetMinutes = 0);
  int64_t millisSinceEpoch() const override;
  LocalDateTime localNow() const override;
  void set(int64_t millisSinceEpoch);
  void advance(int64_t millis);
  int utcOffsetMinutes() const { return offsetMinutes_; }

 private:
  mutable std::mutex mutex_;
  int64_t millis_;
  int offsetMinutes_;
};

struct ParsedInstant {
  int64_t millisSinceEpoch = 0;
  int utcOffsetMinutes = 0;  // the offset written in the text; 0 when none was written
};

// ISO 8601 date-times: "2024-03-05", "2024-03-05T10:20", "2024-03-05T10:20:30",
// "2024-03-05T10:20:30.250", each optionally followed by "Z" or "+08:00" / "-0530" / "+08".
// A space may stand for the "T". A time without an offset is taken as UTC, so the local time
// shown is the time as written on every machine.
Result<ParsedInstant> parseIso8601(std::string_view text);
// A FixedClock at the parsed instant, shown in the offset written.
Result<std::unique_ptr<FixedClock>> makeFixedClock(std::string_view iso8601);

// Breaks an instant into date and time fields at the given offset (no time-zone rules).
LocalDateTime toLocal(int64_t millisSinceEpoch, int utcOffsetMinutes);

// Formats with the tokens yyyy, MM, dd, HH, mm, ss, fff (zero-padded); other characters are copied.
// formatDateTime(t, "yyyyMMdd") -> "20240305".
std::string formatDateTime(const LocalDateTime& t, std::string_view pattern);

WallClock& wallClock();
using ScopedWallClock = ScopedService<WallClock>;

}  // namespace engine
