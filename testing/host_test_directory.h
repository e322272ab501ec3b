#ifndef TREMVALE_TESTING_HOST_TEST_DIRECTORY_H_
#define TREMVALE_TESTING_HOST_TEST_DIRECTORY_H_

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace tremvale {

// A fresh host directory for one test, removed with all it holds at the
// end. Paths given to its members are relative to it.
class HostTestDirectory {
 public:
  HostTestDirectory();
  ~HostTestDirectory();
  HostTestDirectory(const HostTestDirectory&) = delete;
  HostTestDirectory& operator=(const HostTestDirectory&) = delete;

  // The directory's absolute path, without symbolic links.
  const std::string& Path() const { return path_; }
  std::string PathOf(std::string_view relative) const;

  void MakeDirectory(std::string_view relative) const;
  // Makes the file's directories as needed; dates the file `modified`
  // (seconds since the epoch) unless that is 0.
  void WriteFile(std::string_view relative, std::string_view contents, std::time_t modified = 0) const;
  // The file's bytes; empty when it cannot be read.
  std::string ReadFile(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  // The names in directory `relative`, sorted, "." and ".." left out.
  std::string Listing(std::string_view relative = "") const;
  // Every regular file below the directory, as sorted relative paths.
  std::vector<std::string> Files() const;

 private:
  std::string path_;
};

}  // namespace tremvale

#endif  // TREMVALE_TESTING_HOST_TEST_DIRECTORY_H_
