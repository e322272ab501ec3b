#ifndef TREMVALE_DRIVER_TEMP_TREE_H_
#define TREMVALE_DRIVER_TEMP_TREE_H_

// A temporary host directory tree for the end-to-end tests, removed when
// the object goes.

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tremvale {

class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path operator/(std::string_view relative) const { return root_ / relative; }

  // Writes a file (making its directories), dated `modified` when given.
  void Write(std::string_view relative, std::string_view bytes, std::time_t modified = 0) const;
  void Write(std::string_view relative, const std::vector<uint8_t>& bytes, std::time_t modified = 0) const;
  void MakeDirectory(std::string_view relative) const;
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  // Every file below the root, as sorted relative paths.
  std::vector<std::string> Files() const;

 private:
  std::filesystem::path root_;
};

// A time well in the past, so that copies made now are newer than their sources.
std::time_t PastTime(int daysAgo = 400);

}  // namespace tremvale

#endif  // TREMVALE_DRIVER_TEMP_TREE_H_
