/*
 * Reads, writes and converts the save's date values. Parse checks text field by field with a
 * moving position, and ToString rebuilds text from the same fields. The conversions to ticks and
 * milliseconds go through a count of days since 1970, which FromUtcMilliseconds turns back into a
 * date. The stored fields are the local reading; the zone is applied only when converting to or
 * from UTC.
 */
#include "core/SaveDateTime.h"

#include <cstdio>

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kSecondsPerDay = 86'400;

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1 to 12, since it indexes the table.
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian calendar).
int64_t daysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, so the leap day falls at the end and January and February belong
  // to the year before. 2024-03-01 gives era 5, yoe 24, doy 0 and doe 8766, hence 730485 + 8766 -
  // 719468 = 19783.
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (m + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil: 19783 becomes doe 8766 in era 5, then yoe 24, doy 0 and mp 0, which is
// 2024-03-01.
void civilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// Rounds down where plain division rounds toward zero: -1 ms falls on day -1, not day 0. b must
// not be 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads exactly `count` digits at `pos`.
bool digits(std::string_view s, size_t& pos, size_t count, int& out) {
  // On failure neither pos nor out changes.
  if (pos + count > s.size()) return false;
  int v = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  pos += count;
  out = v;
  return true;
}

bool expect(std::string_view s, size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

std::optional<SaveDateTime> SaveDateTime::Parse(std::string_view text) {
  while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);

  SaveDateTime v;
  size_t pos = 0;
  if (!digits(text, pos, 4, v.year) || !expect(text, pos, '-') || !digits(text, pos, 2, v.month) ||
      !expect(text, pos, '-') || !digits(text, pos, 2, v.day) || !expect(text, pos, 'T') ||
      !digits(text, pos, 2, v.hour) || !expect(text, pos, ':') || !digits(text, pos, 2, v.minute) ||
      !expect(text, pos, ':') || !digits(text, pos, 2, v.second)) {
    return std::nullopt;
  }
  // The month is tested before daysInMonth uses it as an index; the short-circuit order matters.
  if (v.year < 1 || v.month < 1 || v.month > 12 || v.day < 1 || v.day > daysInMonth(v.year, v.month) ||
      v.hour > 23 || v.minute > 59 || v.second > 59) {
    return std::nullopt;
  }
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    size_t count = 0;
    int ticks = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // Digits past the seventh are consumed but not added, which also keeps ticks from
      // overflowing.
      if (count < 7) ticks = ticks * 10 + (text[pos] - '0');
      ++count;
      ++pos;
    }
    if (count == 0) return std::nullopt;
    // Scales a short fraction to seven digits: ".5" reads as 5 and becomes 5'000'000.
    for (size_t i = count; i < 7; ++i) ticks *= 10;
    v.ticks = ticks;
  }
  if (pos < text.size()) {
    const char c = text[pos];
    if (c == 'Z') {
      v.zone = Zone::Utc;
      ++pos;
    } else if (c == '+' || c == '-') {
      ++pos;
      int hh = 0;
      int mm = 0;
      if (!digits(text, pos, 2, hh) || !expect(text, pos, ':') || !digits(text, pos, 2, mm)) return std::nullopt;
      // XML Schema limits offsets to 14:00 either way.
      if (hh > 14 || mm > 59 || (hh == 14 && mm != 0)) return std::nullopt;
      v.zone = Zone::Offset;
      v.offsetMinutes = (hh * 60 + mm) * (c == '-' ? -1 : 1);
    } else {
      return std::nullopt;
    }
  }
  // Leftover text after the zone rejects the whole value.
  if (pos != text.size()) return std::nullopt;
  return v;
}

std::string SaveDateTime::ToString() const {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  std::string out(buf, static_cast<size_t>(n));
  if (ticks > 0) {
    // Leading zeros carry the place value: 10'000 ticks print as "0010000" and are trimmed to
    // ".001".
    std::snprintf(buf, sizeof buf, "%07d", ticks);
    std::string fraction(buf);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    out += "." + fraction;
  }
  if (zone == Zone::Utc) {
    out += "Z";
  } else if (zone == Zone::Offset) {
    // The sign is taken from the whole offset, because -30 minutes has an hour part of 0 and must
    // still print "-00:30".
    const int abs = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', abs / 60, abs % 60);
    out += buf;
  }
  return out;
}

int64_t SaveDateTime::CivilTicks() const {
  const int64_t days = daysFromCivil(year, month, day) - daysFromCivil(1, 1, 1);
  const int64_t seconds = days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
  return seconds * kTicksPerSecond + ticks;
}

int64_t SaveDateTime::UtcMilliseconds(int localOffsetMinutes) const {
  const int64_t days = daysFromCivil(year, month, day);
  int64_t seconds = days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
  // The value's own zone wins; localOffsetMinutes counts only when there is none.
  const int offset = zone == Zone::Utc ? 0 : zone == Zone::Offset ? offsetMinutes : localOffsetMinutes;
  seconds -= static_cast<int64_t>(offset) * 60;
  // Drops what is finer than a millisecond.
  return seconds * 1000 + ticks / 10'000;
}

SaveDateTime SaveDateTime::FromUtcMilliseconds(int64_t utcMs, int offsetMinutes) {
  const int64_t localMs = utcMs + static_cast<int64_t>(offsetMinutes) * 60'000;
  const int64_t days = floorDiv(localMs, kSecondsPerDay * 1000);
  // Never negative, thanks to floorDiv, so the time fields below stay in range before 1970 too.
  const int64_t msOfDay = localMs - days * kSecondsPerDay * 1000;
  SaveDateTime v;
  civilFromDays(days, v.year, v.month, v.day);
  v.hour = static_cast<int>(msOfDay / 3'600'000);
  v.minute = static_cast<int>(msOfDay / 60'000 % 60);
  v.second = static_cast<int>(msOfDay / 1000 % 60);
  v.ticks = static_cast<int>(msOfDay % 1000) * 10'000;
  v.zone = Zone::Offset;
  v.offsetMinutes = offsetMinutes;
  return v;
}
