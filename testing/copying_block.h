#ifndef TREMVALE_TESTING_COPYING_BLOCK_H_
#define TREMVALE_TESTING_COPYING_BLOCK_H_

#include <string>
#include <string_view>

namespace tremvale {

// The block that the program writes for each file it copies, as the tests
// of the copier, the walk and the whole program expect it.
inline std::string CopyingBlock(std::string_view from, std::string_view to) {
  return "\nCopying file \n  From: " + std::string(from) + "\n  To  : " + std::string(to) + "\n";
}

}  // namespace tremvale

#endif  // TREMVALE_TESTING_COPYING_BLOCK_H_
