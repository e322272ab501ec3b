#ifndef TREMVALE_PLATFORM_WINDOWS_TEXT_H_
#define TREMVALE_PLATFORM_WINDOWS_TEXT_H_

// The program keeps host paths as UTF-8 text; Windows takes them as UTF-16.

#include <string>
#include <string_view>

namespace tremvale {

// `text` (UTF-8) as UTF-16; bytes that are no UTF-8 become U+FFFD.
std::wstring WideText(std::string_view text);

// `text` (UTF-16) as UTF-8.
std::string Utf8Text(std::wstring_view text);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_WINDOWS_TEXT_H_
