#ifndef TREMVALE_PLATFORM_DOS_FIND_RECORD_H_
#define TREMVALE_PLATFORM_DOS_FIND_RECORD_H_

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tremvale {

// Attribute bits of a directory entry, as DOS numbers them.
enum FileAttribute : uint8_t {
  ATTRIBUTE_READ_ONLY = 0x01,
  ATTRIBUTE_HIDDEN = 0x02,
  ATTRIBUTE_SYSTEM = 0x04,
  ATTRIBUTE_DIRECTORY = 0x10,
  ATTRIBUTE_ARCHIVE = 0x20,
};

// Which file an entry is on the host: two entries with the same known
// identity are one file under two names (a second drive letter on the same
// folder, a host name in another letter case, a hard link).
struct FileIdentity {
  uint64_t device = 0;
  uint64_t file = 0;  // 0: not known

  bool Known() const { return file != 0; }
  bool operator==(const FileIdentity&) const = default;
};

// The time of a file's last write as the host keeps it, to the
// nanosecond: unlike a DOS stamp it has no two-second steps, no local
// time that goes back an hour in autumn and no floor at 1980.
struct ModificationTime {
  int64_t seconds = 0;      // since 1970-01-01 00:00:00 UTC
  int64_t nanoseconds = 0;  // within that second, 0 to 999,999,999

  auto operator<=>(const ModificationTime&) const = default;
};

// One directory entry as a DOS search shows it.
struct FindEntry {
  std::string name;       // DOS name, at most 12 characters ("MAIN.C")
  uint16_t date = 0;      // (year - 1980) * 512 + month * 32 + day
  uint16_t time = 0;      // hours * 2048 + minutes * 32 + seconds / 2
  uint8_t attributes = 0;
  uint64_t size = 0;
  FileIdentity identity;
  // None where the system knows only the DOS date and time.
  std::optional<ModificationTime> modified;
};

// The state of one directory search. FindFirstEntry fills it with every
// match in the order the search visits them; FindNextEntry moves on.
struct FindRecord {
  FindEntry entry;                  // the entry found last
  std::vector<FindEntry> matches;   // every match of the search, in order
  size_t next = 0;                  // index of the match FindNextEntry gives
};

// Packs a calendar date and a time of day as DOS does.
constexpr uint16_t PackDosDate(int year, int month, int day) {
  return static_cast<uint16_t>((year - 1980) * 512 + month * 32 + day);
}
constexpr uint16_t PackDosTime(int hours, int minutes, int seconds) {
  return static_cast<uint16_t>(hours * 2048 + minutes * 32 + seconds / 2);
}

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_DOS_FIND_RECORD_H_
