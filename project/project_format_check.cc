/*
 * Reads two signatures and a version word in turn from the start of a file, then rewinds it. The
 * version is classified before the signatures are compared, but its verdict is returned only when
 * every read succeeded and both signatures match.
 */
#include "project/project_format_check.h"

#include <algorithm>
#include <array>

#include "project/little_endian.h"

namespace tremvale {

namespace {

ProjectFormat ClassifyVersion(uint16_t version) {
  uint8_t major = static_cast<uint8_t>(version >> 8);
  uint8_t minor = static_cast<uint8_t>(version & 0xFF);
  if (major != kVersionMajor7)
    return FORMAT_OTHER_VERSION;
  return minor == kVersionMinor1 ? FORMAT_VERSION_7_1 : FORMAT_VERSION_7_OTHER;
}

}  // namespace

ProjectFormat CheckProjectFormat(TrackedFile& file, bool* unreadable) {
  std::array<uint8_t, kSignatureTextSize> text{};
  std::array<uint8_t, kBinarySignatureSize> binary{};
  std::array<uint8_t, 2> version{};
  bool moved = file.Rewind() == 0;
  bool failed = file.Read(text.data(), text.size()) != 0;
  failed |= file.Read(binary.data(), binary.size()) != 0;
  failed |= file.Read(version.data(), version.size()) != 0;
  // The array holds two bytes even after a failed read, so the word always exists. Bytes 01 07
  // give 0x0701: major 7, minor 1.
  ProjectFormat format = ClassifyVersion(*ReadWord(version, 0));
  // The second rewind clears the stream's error: it is asked first.
  bool readFailed = file.HasFailed();
  moved &= file.Rewind() == 0;
  if (unreadable)
    *unreadable = !moved || readFailed;
  if (failed || text != kSignatureText || binary != kBinarySignature)
    return FORMAT_NOT_PROJECT_FILE;
  return format;
}

}  // namespace tremvale
