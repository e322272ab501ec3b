/*
 * Gives a test its own directory under the host's temporary directory and deletes it with the
 * object. Names are joined to that root, so they must be relative: an absolute one replaces it.
 * Failed creation aborts, while cleanup errors are ignored.
 */
#include "driver/temp_tree.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace tremvale {

TempTree::TempTree() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tremvale-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, so the pattern is the real path only after this call.
  if (!mkdtemp(pattern.data()))
    std::abort();
  root_ = pattern;
}

TempTree::~TempTree() {
  std::error_code ignored;
  // Tests may leave read-only directories behind; open them up first.
  for (auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(root_, ignored);
}

void TempTree::Write(std::string_view relative, std::string_view bytes, std::time_t modified) const {
  std::filesystem::path path = root_ / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Zero keeps the time of writing. The temporary stream above has already closed, so no late
  // flush can overwrite the date set here.
  if (modified != 0) {
    timespec times[2] = {{modified, 0}, {modified, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
  }
}

void TempTree::Write(std::string_view relative, const std::vector<uint8_t>& bytes, std::time_t modified) const {
  Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), modified);
}

void TempTree::MakeDirectory(std::string_view relative) const { std::filesystem::create_directories(root_ / relative); }

std::string TempTree::Read(std::string_view relative) const {
  // A missing file reads as an empty string; Exists tells the two apart.
  std::ifstream in(root_ / relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TempTree::Exists(std::string_view relative) const { return std::filesystem::exists(root_ / relative); }

std::vector<std::string> TempTree::Files() const {
  std::vector<std::string> files;
  for (auto& entry : std::filesystem::recursive_directory_iterator(root_))
    if (entry.is_regular_file())
      files.push_back(std::filesystem::relative(entry.path(), root_).string());
  // Directory iteration has no specified order.
  std::sort(files.begin(), files.end());
  return files;
}

// PastTime(2) is 172800 seconds ago; the cast makes the product a time_t, not an int.
std::time_t PastTime(int daysAgo) { return std::time(nullptr) - static_cast<std::time_t>(daysAgo) * 86400; }

}  // namespace tremvale
