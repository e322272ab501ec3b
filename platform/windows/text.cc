/*
 * Converts text between UTF-8 and UTF-16 by calling Windows twice, once to measure and once to
 * fill a string of that length.
 */
#include "platform/windows/text.h"

#include <windows.h>

namespace tremvale {

std::wstring WideText(std::string_view text) {
  // Windows reports a length of zero as an error, so empty text never gets there.
  if (text.empty())
    return {};
  int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(size_t(length > 0 ? length : 0), L'\0');
  if (length > 0)
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
  return wide;
}

std::string Utf8Text(std::wstring_view text) {
  if (text.empty())
    return {};
  int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  // A failed measurement gives an empty string, not an error.
  std::string narrow(size_t(length > 0 ? length : 0), '\0');
  if (length > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), narrow.data(), length, nullptr, nullptr);
  return narrow;
}

}  // namespace tremvale
