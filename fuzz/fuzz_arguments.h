#ifndef TREMVALE_FUZZ_FUZZ_ARGUMENTS_H_
#define TREMVALE_FUZZ_FUZZ_ARGUMENTS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tremvale {

// A fuzzer's input as a command line: the arguments are the runs of bytes
// between zero bytes (an empty input is no argument; two zero bytes in a
// row are an empty argument). Header-only, so that the fuzzer of a layer
// that stands alone (the switch list) links nothing else.
inline std::vector<std::string> FuzzArguments(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments;
  if (size == 0)
    return arguments;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0;;) {
    size_t end = bytes.find('\0', start);
    arguments.emplace_back(bytes.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos)
      return arguments;
    start = end + 1;
  }
}

}  // namespace tremvale

#endif  // TREMVALE_FUZZ_FUZZ_ARGUMENTS_H_
