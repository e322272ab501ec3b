/*
 * Makes a fresh directory under the user's temporary folder for a test, and deletes it with its
 * contents when the object goes. The constructor settles path_, and the other methods work below
 * it, taking names relative to it. Strings are widened just before the file system calls, and
 * names read back are turned into UTF-8. Failed writes throw, while the reading methods give an
 * empty result for something that is missing.
 */
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "testing/host_test_directory.h"
#include "platform/windows/host_path.h"
#include "platform/windows/text.h"

// The test directories of a Windows host: below the user's temporary
// folder, paths with backslashes.

namespace tremvale {

namespace {

namespace fs = std::filesystem;

fs::path HostPath(const std::string& path) { return fs::path(WideText(path)); }

std::string Utf8Of(const fs::path& path) { return Utf8Text(path.native()); }

// Zero seconds gives 116444736000000000 steps. A negative time, before 1970, wraps as unsigned,
// and the addition wraps it back, so dates from 1601 on come out right.
FILETIME FileTimeOf(std::time_t seconds) {
  // Windows counts 100-nanosecond steps from 1601.
  uint64_t steps = (uint64_t(seconds) + 11644473600ull) * 10000000ull;
  return FILETIME{DWORD(steps & 0xFFFFFFFFu), DWORD(steps >> 32)};
}

}  // namespace

HostTestDirectory::HostTestDirectory() {
  wchar_t base[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, base);
  if (length == 0)
    throw std::runtime_error("cannot find the temporary folder");
  // Shared by all objects in the process, so each try has a new number; the process id keeps test
  // programs running side by side apart. A name left over from an earlier run just fails to be
  // created, and the next number is tried.
  static unsigned count = 0;
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    std::string candidate = JoinWindowsPath(Utf8Text(std::wstring_view(base, length)),
                                            "tremvale-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                                                std::to_string(count++));
    if (CreateDirectoryW(WideText(candidate).c_str(), nullptr)) {
      std::optional<std::string> final = FinalPathOf(candidate);
      path_ = final ? *final : candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a test directory");
}

HostTestDirectory::~HostTestDirectory() {
  std::error_code ignored;
  // Tests may leave read-only files behind.
  for (auto& entry : fs::recursive_directory_iterator(HostPath(path_), ignored))
    SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  // Failure is dropped, as an exception leaving a destructor would end the program.
  fs::remove_all(HostPath(path_), ignored);
}

std::string HostTestDirectory::PathOf(std::string_view relative) const {
  if (relative.empty())
    return path_;
  std::string path = path_ + "\\" + std::string(relative);
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

void HostTestDirectory::MakeDirectory(std::string_view relative) const {
  fs::create_directories(HostPath(PathOf(relative)));
}

void HostTestDirectory::WriteFile(std::string_view relative, std::string_view contents, std::time_t modified) const {
  fs::path path = HostPath(PathOf(relative));
  fs::create_directories(path.parent_path());
  {
    // The inner block closes the stream before the file is dated: a later flush would set the time
    // to now again.
    std::ofstream file(path, std::ios::binary);
    file.write(contents.data(), std::streamsize(contents.size()));
    if (!file)
      throw std::runtime_error("cannot write " + PathOf(relative));
  }
  // Zero leaves the time of writing in place.
  if (modified != 0) {
    HANDLE handle = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    FILETIME time = FileTimeOf(modified);
    // The null pointers leave the creation and access times as they are.
    bool dated = handle != INVALID_HANDLE_VALUE && SetFileTime(handle, nullptr, nullptr, &time);
    if (handle != INVALID_HANDLE_VALUE)
      CloseHandle(handle);
    if (!dated)
      throw std::runtime_error("cannot date " + PathOf(relative));
  }
}

std::string HostTestDirectory::ReadFile(std::string_view relative) const {
  std::ifstream file(HostPath(PathOf(relative)), std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

bool HostTestDirectory::Exists(std::string_view relative) const {
  // True for a directory as well as a file.
  return GetFileAttributesW(ApiPath(PathOf(relative)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string HostTestDirectory::Listing(std::string_view relative) const {
  std::vector<std::string> names;
  std::error_code ignored;
  for (auto& entry : fs::directory_iterator(HostPath(PathOf(relative)), ignored))
    names.push_back(Utf8Of(entry.path().filename()));
  // Directory order is up to the file system; sorting lets a test compare with fixed text, such as
  // "A b.txt".
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names)
    listing += (listing.empty() ? "" : " ") + name;
  return listing;
}

// Forward slashes here, as in "sub/a.txt"; empty directories do not show.
std::vector<std::string> HostTestDirectory::Files() const {
  std::vector<std::string> files;
  std::error_code ignored;
  fs::path root = HostPath(path_);
  for (auto& entry : fs::recursive_directory_iterator(root, ignored))
    if (entry.is_regular_file(ignored))
      files.push_back(Utf8Of(entry.path().lexically_relative(root).generic_wstring()));
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace tremvale
