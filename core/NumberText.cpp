/*
 * Formats float and double through one template, so each gets digits for its own precision: 0.1f
 * gives "0.1".
 */
#include "core/NumberText.h"

#include <charconv>
#include <cmath>

namespace {
template <class F>
std::string shortest(F value) {
  // Handled first because to_chars would write "nan" and "inf".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}
}  // namespace

std::string FloatToText(float value) { return shortest(value); }
std::string DoubleToText(double value) { return shortest(value); }
