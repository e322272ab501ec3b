#ifndef TREMVALE_PLATFORM_DOS_DOS_PATH_H_
#define TREMVALE_PLATFORM_DOS_DOS_PATH_H_

// The syntax of DOS paths, as pure functions: nothing here looks at a file
// system or at the host, so every rule can be tested on its own.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tremvale {

// A whole path holds 80 bytes, its terminating zero included.
inline constexpr size_t kPathBufferSize = 80;
inline constexpr size_t kMaxPathLength = kPathBufferSize - 1;

// Longest parts that SplitPath gives (its buffers of 3, 66, 9 and 5 bytes).
inline constexpr size_t kMaxDriveLength = 2;
inline constexpr size_t kMaxDirectoryLength = 65;
inline constexpr size_t kMaxNameLength = 8;
inline constexpr size_t kMaxExtensionLength = 4;  // the dot included

inline constexpr int kDriveCount = 26;  // A: to Z:

// True for a character that separates the components of a path: \ and /
// alike.
constexpr bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// True when `component` holds a "*" or a "?", the wildcards of a search.
constexpr bool HasWildcards(std::string_view component) {
  // One comparison per character, where find_first_of would search its
  // set of two for each.
  for (char c : component)
    if (c == '*' || c == '?')
      return true;
  return false;
}

// The four parts of a path, as views into the text that was split (valid
// while it is). Missing parts are empty.
struct PathParts {
  std::string_view drive;      // letter and colon ("C:")
  std::string_view directory;  // up to and including the last \ or /, a leading one kept
  std::string_view name;       // at most 8 characters
  std::string_view extension;  // from the last dot after the directory, at most 4 with it
  // True when the path was longer than 80 characters or a part longer than
  // its field: the parts then name another file than the path did.
  bool cut = false;
};

// Splits `path` after skipping leading blanks; at most 80 characters are
// read, and parts longer than their fields are cut to them.
PathParts SplitPath(std::string_view path);

// SplitPath of a full path as FullPath forms one, at most 79 characters
// and free of control characters, whose name starts at `nameStart` (after
// its last backslash): the same parts, without the path searched again.
PathParts SplitFullPath(std::string_view path, size_t nameStart);

// The same four parts of the whole path as written (after the leading
// blanks, up to a zero byte), with nothing cut: what a split would cut is
// measured on these. `cut` stays false.
PathParts SplitPathAsWritten(std::string_view path);

// The directory that holds the last component of `path`, as written: the
// text before the last \ or /, or a drive alone where there is none.
// "D:\OUT\MAIN.C" gives "D:\OUT", "D:\MAIN.C" and "D:MAIN.C" give "D:",
// "\MAIN.C" and "MAIN.C" give "".
std::string_view ParentPath(std::string_view path);

// The last component of `path`: the text after the last \ or /, or after
// the drive where there is none. "D:\OUT\MAIN.C" and "D:MAIN.C" give
// "MAIN.C"; "D:\OUT\" gives "".
std::string_view FileName(std::string_view path);

// Joins the parts: a non-empty drive's first character and a colon; the
// directory, with a backslash added when it is non-empty and ends in
// neither \ nor /; the name; a dot when the extension is non-empty and does
// not begin with one; the extension.
std::string MergePath(std::string_view drive, std::string_view directory, std::string_view name,
                      std::string_view extension);

// How one component of a DOS path (the text between separators) stands to
// the names that DOS holds: a name of one to eight characters, optionally a
// dot and an extension of one to three, none of them a control character
// or one of the characters DOS forbids in names (blank " * + , / : ; < = >
// ? [ \ ] |). The rule is the same for every file and folder.
enum DosNameFault {
  DOS_NAME_HELD = 0,     // a name DOS holds as it stands
  DOS_NAME_TOO_LONG = 1, // DOS characters, but a name over 8 or an extension over 3: DOS would cut it
  DOS_NAME_INVALID = 2,  // empty, a forbidden character, a second dot, a dot with nothing behind it,
                         // "." or ".." (no name, a step between directories)
};

// The fault of `component` as a name, DOS_NAME_HELD for none; a name that
// holds a forbidden character is invalid whatever its length.
DosNameFault JudgeDosName(std::string_view component);

// The worst fault among the components of `path` behind its drive (a
// letter and a colon at its start): separators are \ and /; empty
// components (a leading separator, a run of them) and the steps "." and
// ".." are passed over, since they name no entry.
DosNameFault JudgeDosPath(std::string_view path);

// The current drive and each drive's current directory, from which
// relative paths are made full.
struct WorkingDirectories {
  int currentDrive = 2;  // 0 for A:
  // A mapped drive's current directory: "\" or "\SRC\SUB" (no trailing
  // backslash); none for a drive that is not mapped.
  std::array<std::optional<std::string>, kDriveCount> directory;
};

// Index of the drive that `path` names (0 for A:), or -1 when it names none.
int DriveOfPath(std::string_view path);

// True when `path` is full in the form that FullPath gives back without
// taking it apart: a capital drive letter of a mapped drive, a backslash,
// and components that are neither empty, "." nor "..", with no slash
// anywhere.
bool IsFullPath(std::string_view path, const WorkingDirectories& directories);

// The full form of `path`: drive letter (as written, in the case it is
// written in, or the current drive's in upper case), colon, directory
// from the root. A relative path
// starts at its drive's current directory. "." components vanish, ".."
// removes the component before it; \ and / both separate; a trailing
// backslash goes except at the root; letter case is kept. None when the
// result with its terminating zero would exceed `size`, when ".." climbs
// above the root, or when the drive has no current directory. A path that
// is full already (a capital letter of a mapped drive, a backslash, and
// components that are neither empty, "." nor "..", no slash) comes back as
// it stands without being taken apart, which costs nothing.
std::optional<std::string> FullPath(std::string_view path, const WorkingDirectories& directories,
                                    size_t size = kPathBufferSize);

// FullPath formed in `full`, whose buffer a caller that forms one path
// after another keeps: true when there is one (`full` is unspecified
// otherwise). `path` must not lie in `full`.
bool FormFullPath(std::string& full, std::string_view path, const WorkingDirectories& directories,
                  size_t size = kPathBufferSize);

// `path` split and merged again, with `extension` (".PRJ", the dot
// included) when the path has none. A lone dot counts as an extension;
// parts longer than a DOS path allows are cut ('LONGPROJECT' gives
// 'LONGPROJ.PRJ'), so the result fits a path buffer.
std::string ApplyDefaultExtension(std::string_view path, std::string_view extension);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_DOS_DOS_PATH_H_
