/*
 * Turns instants, counted in milliseconds since 1970 UTC, into calendar fields and text, and reads
 * them back from ISO 8601 text. The system clock asks the operating system for the time and its
 * zone, while the fixed clock holds an instant that moves when set or advanced and shifts it by a
 * constant offset. Text goes through parseIso8601 to an instant plus offset, which makeFixedClock
 * turns into a clock. Fields from either clock can then be passed to formatDateTime. Callers reach
 * the current clock through wallClock, which prefers an installed replacement.
 */
#include "engine/platform/clock.h"

#include <time.h>

#include <chrono>
#include <cstdio>

#include "engine/platform/quote.h"

namespace engine {
namespace {

constexpr int64_t kMsPerDay = 86'400'000;

// Rounds down, where plain division rounds toward zero, so instants before 1970 land in the right
// day. For -1 and 86,400,000 the quotient is 0 with a remainder and differing signs, giving -1.
// The divisor must not be zero.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month indexes the table directly, so it must already be within 1..12.
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Days from 1970-01-01 to the given date, negative before it: 1970-01-02 gives 1. The date must be
// a real one, which parseIso8601 checks first.
int64_t daysFromCivil(int y, int m, int d) {
  using namespace std::chrono;
  return sys_days{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}}.time_since_epoch().count();
}

}  // namespace

LocalDateTime toLocal(int64_t millis, int utcOffsetMinutes) {
  using namespace std::chrono;
  // Shifting first lets the rest work as if local time were UTC. With millis -1 and offset 0, days
  // is -1 and msOfDay is 86,399,999, which reads as 1969-12-31 23:59:59.999.
  int64_t shifted = millis + static_cast<int64_t>(utcOffsetMinutes) * 60'000;
  int64_t days = floorDiv(shifted, kMsPerDay);
  int64_t msOfDay = shifted - days * kMsPerDay;
  sys_days date{std::chrono::days{days}};
  year_month_day ymd{date};
  LocalDateTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.hour = static_cast<int>(msOfDay / 3'600'000);
  t.minute = static_cast<int>(msOfDay / 60'000 % 60);
  t.second = static_cast<int>(msOfDay / 1000 % 60);
  t.millisecond = static_cast<int>(msOfDay % 1000);
  // c_encoding counts from Sunday as 0, the same numbering the weekday field uses.
  t.weekday = static_cast<int>(weekday{date}.c_encoding());
  return t;
}

int64_t SystemClock::millisSinceEpoch() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

LocalDateTime SystemClock::localNow() const {
  int64_t ms = millisSinceEpoch();
  // Rounded down to match the millisecond step below: -1 ms becomes second -1 plus 999 ms, so the
  // fraction is never negative.
  time_t seconds = static_cast<time_t>(floorDiv(ms, 1000));
  struct tm local{};
  // When the system can't convert the time, the fields fall back to UTC.
  if (!::localtime_r(&seconds, &local)) return toLocal(ms, 0);
  LocalDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  // tm_sec may be 60 in a leap second; holding it at 59 keeps the field in the range parseIso8601
  // accepts.
  t.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  t.millisecond = static_cast<int>(ms - floorDiv(ms, 1000) * 1000);
  t.weekday = local.tm_wday;
  return t;
}

FixedClock::FixedClock(int64_t millis, int utcOffsetMinutes) : millis_(millis), offsetMinutes_(utcOffsetMinutes) {}

int64_t FixedClock::millisSinceEpoch() const {
  std::lock_guard lock(mutex_);
  return millis_;
}

// The lock is taken inside millisSinceEpoch. The offset needs none, because it is set in the
// constructor and not changed afterwards.
LocalDateTime FixedClock::localNow() const { return toLocal(millisSinceEpoch(), offsetMinutes_); }

void FixedClock::set(int64_t millis) {
  std::lock_guard lock(mutex_);
  millis_ = millis;
}

void FixedClock::advance(int64_t millis) {
  std::lock_guard lock(mutex_);
  millis_ += millis;
}

namespace {

// Forward-only reader for parseIso8601. At the end peek gives '\0', which matches no digit or
// separator, so callers need no bounds checks. A failed accept consumes nothing, which lets the
// parser try alternatives in turn.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  bool done() const { return pos_ == text_.size(); }
  char peek() const { return done() ? '\0' : text_[pos_]; }
  bool accept(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  // Exactly `count` digits.
  bool digits(int count, int& out) {
    // On failure `out` is left alone, but digits already matched stay consumed, so the caller has
    // to give up rather than try another form.
    int v = 0;
    for (int i = 0; i < count; ++i) {
      char c = peek();
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
      ++pos_;
    }
    out = v;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

Result<ParsedInstant> parseIso8601(std::string_view text) {
  auto bad = [&](std::string_view why) {
    return Error{"not an ISO 8601 date-time (" + std::string(why) + "): " + engine::quoted(text)};
  };
  Cursor c(text);
  int y, mo, d, h = 0, mi = 0, s = 0, ms = 0;
  if (!c.digits(4, y) || !c.accept('-') || !c.digits(2, mo) || !c.accept('-') || !c.digits(2, d))
    return bad("expected YYYY-MM-DD");
  if (mo < 1 || mo > 12) return bad("month out of range");
  // Must follow the month check, since daysInMonth indexes by month. 2024-02-29 passes and
  // 2023-02-29 is refused.
  if (d < 1 || d > daysInMonth(y, mo)) return bad("day out of range");
  if (c.accept('T') || c.accept(' ')) {
    if (!c.digits(2, h) || !c.accept(':') || !c.digits(2, mi)) return bad("expected hh:mm");
    if (c.accept(':')) {
      if (!c.digits(2, s)) return bad("expected seconds");
      if (c.accept('.') || c.accept(',')) {
        // The scale runs 100, 10, 1, then 0, so ".25" gives 200 + 50 = 250 ms, and digits after
        // the third are read but add nothing.
        int scale = 100, digitsSeen = 0;
        while (c.peek() >= '0' && c.peek() <= '9') {
          int digit;
          (void)c.digits(1, digit);
          ms += digit * scale;
          scale /= 10;
          ++digitsSeen;
        }
        if (digitsSeen == 0) return bad("expected fraction digits");
      }
    }
    if (h > 23 || mi > 59 || s > 59) return bad("time out of range");
  }
  int offset = 0;
  // Z means offset 0, which is already set; accept has consumed the letter, so the branch has
  // nothing left to do.
  if (c.accept('Z')) {
  } else if (c.peek() == '+' || c.peek() == '-') {
    int sign = c.peek() == '-' ? -1 : 1;
    c.accept(c.peek());
    int oh, om = 0;
    if (!c.digits(2, oh)) return bad("expected offset hours");
    if (c.accept(':')) {
      if (!c.digits(2, om)) return bad("expected offset minutes");
    } else if (!c.done()) {
      // Without a colon the minutes may be absent, but if text remains it must start with two
      // digits: "+08" gives 480 and "-0530" gives -330.
      if (!c.digits(2, om)) return bad("expected offset minutes");
    }
    if (oh > 18 || om > 59 || oh * 60 + om > 18 * 60) return bad("offset out of range");
    offset = sign * (oh * 60 + om);
  }
  if (!c.done()) return bad("unexpected text after the date-time");
  ParsedInstant out;
  out.utcOffsetMinutes = offset;
  // The written time is local, so the offset is subtracted to reach UTC: 1970-01-01T08:00+08:00 is
  // 28,800,000 - 480 * 60,000 = 0.
  out.millisSinceEpoch = daysFromCivil(y, mo, d) * kMsPerDay + h * 3'600'000LL + mi * 60'000LL + s * 1000LL + ms -
                         offset * 60'000LL;
  return out;
}

Result<std::unique_ptr<FixedClock>> makeFixedClock(std::string_view iso8601) {
  auto parsed = parseIso8601(iso8601);
  if (!parsed) return parsed.asError();
  return std::make_unique<FixedClock>(parsed->millisSinceEpoch, parsed->utcOffsetMinutes);
}

std::string formatDateTime(const LocalDateTime& t, std::string_view pattern) {
  std::string out;
  char buf[8];
  auto put = [&](int value, int width) {
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    out += buf;
  };
  for (size_t i = 0; i < pattern.size();) {
    std::string_view rest = pattern.substr(i);
    // Tokens are matched at each position from left to right, and case matters: MM is the month,
    // mm the minute. An incomplete token such as "yyy" is copied as it stands.
    if (rest.starts_with("yyyy")) { put(t.year, 4); i += 4; }
    else if (rest.starts_with("fff")) { put(t.millisecond, 3); i += 3; }
    else if (rest.starts_with("MM")) { put(t.month, 2); i += 2; }
    else if (rest.starts_with("dd")) { put(t.day, 2); i += 2; }
    else if (rest.starts_with("HH")) { put(t.hour, 2); i += 2; }
    else if (rest.starts_with("mm")) { put(t.minute, 2); i += 2; }
    else if (rest.starts_with("ss")) { put(t.second, 2); i += 2; }
    else { out += pattern[i]; ++i; }
  }
  return out;
}

WallClock& wallClock() {
  if (WallClock* replacement = ServiceSlot<WallClock>::current()) return *replacement;
  // Never deleted, so the clock can still be read while statics are destroyed at exit.
  static SystemClock* system = new SystemClock;
  return *system;
}

}  // namespace engine
