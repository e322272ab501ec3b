/*
 * Gives a test a uniquely named directory on the host and helpers to fill and inspect it. The
 * constructor makes the directory and keeps its resolved path in path_; the members reach their
 * files through PathOf or path_, and the destructor removes the tree. Failures to create or date
 * something throw, while errors during removal are mostly passed over.
 */
#include "testing/host_test_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace tremvale {

HostTestDirectory::HostTestDirectory() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tremvale-test-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a test directory under " + pattern);
  char resolved[PATH_MAX];
  // Where the temporary directory is reached through a symbolic link, the resolved path is kept;
  // if resolving fails, the name as made serves.
  path_ = realpath(pattern.c_str(), resolved) ? resolved : pattern;
}

HostTestDirectory::~HostTestDirectory() {
  std::error_code ignored;
  // Tests may leave directories without write permission behind.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
    if (entry.is_directory(ignored))
      chmod(entry.path().c_str(), 0755);
  std::filesystem::remove_all(path_, ignored);
}

std::string HostTestDirectory::PathOf(std::string_view relative) const {
  // An empty name means the directory itself, with no slash at the end.
  return relative.empty() ? path_ : path_ + "/" + std::string(relative);
}

void HostTestDirectory::MakeDirectory(std::string_view relative) const {
  std::filesystem::create_directories(PathOf(relative));
}

void HostTestDirectory::WriteFile(std::string_view relative, std::string_view contents, std::time_t modified) const {
  std::string path = PathOf(relative);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  {
    // The stream lives in its own block so that it is flushed and closed before the file is dated;
    // a later write would set the time to now again.
    std::ofstream file(path, std::ios::binary);
    file.write(contents.data(), std::streamsize(contents.size()));
    if (!file)
      throw std::runtime_error("cannot write test file " + path);
  }
  // The access time and the modification time, in that order, both in whole seconds.
  timespec times[2] = {{modified, 0}, {modified, 0}};
  if (modified != 0 && utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
    throw std::runtime_error("cannot date test file " + path);
}

std::string HostTestDirectory::ReadFile(std::string_view relative) const {
  std::ifstream file(PathOf(relative), std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

bool HostTestDirectory::Exists(std::string_view relative) const {
  struct stat status;
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // gone.
  return lstat(PathOf(relative).c_str(), &status) == 0;
}

std::string HostTestDirectory::Listing(std::string_view relative) const {
  std::vector<std::string> names;
  for (auto& entry : std::filesystem::directory_iterator(PathOf(relative)))
    names.push_back(entry.path().filename().string());
  // Directory order is unspecified, so sorting makes the result comparable: files B and A give "A
  // B".
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names)
    listing += (listing.empty() ? "" : " ") + name;
  return listing;
}

std::vector<std::string> HostTestDirectory::Files() const {
  std::vector<std::string> files;
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_))
    if (entry.is_regular_file())
      files.push_back(std::filesystem::relative(entry.path(), path_).string());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace tremvale
