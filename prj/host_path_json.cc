#include "prj/host_path_json.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace tremvale {

namespace {

// How many continuation bytes follow a lead byte (-1 for a byte that
// begins no sequence), and the range the first of them must lie in so
// that the form is neither overlong, a surrogate nor beyond U+10FFFF.
struct Lead {
  int continuations;
  uint8_t low, high;
};

Lead LeadOf(uint8_t b) {
  if (b < 0x80) return {0, 0, 0};
  if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
  if (b == 0xE0) return {2, 0xA0, 0xBF};
  if (b == 0xED) return {2, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF};
  if (b == 0xF0) return {3, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
  if (b == 0xF4) return {3, 0x80, 0x8F};
  return {-1, 0, 0};
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    Lead lead = LeadOf(uint8_t(bytes[i]));
    if (lead.continuations < 0 || bytes.size() - i - 1 < size_t(lead.continuations))
      return false;
    ++i;
    for (int k = 0; k < lead.continuations; ++k, ++i) {
      auto b = uint8_t(bytes[i]);
      uint8_t low = k == 0 ? lead.low : 0x80;
      uint8_t high = k == 0 ? lead.high : 0xBF;
      if (b < low || b > high)
        return false;
    }
  }
  return true;
}

Json HostPathJson(std::string_view path) {
  if (IsValidUtf8(path))
    return Json(std::string(path));
  std::string hex;
  for (char c : path) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", unsigned(uint8_t(c)));
    hex += pair;
  }
  Json bytes;
  bytes["hex"] = hex;
  return bytes;
}

Json OptionalHostPathJson(const std::optional<std::string>& path) {
  return path ? HostPathJson(*path) : Json(nullptr);
}

}  // namespace tremvale
