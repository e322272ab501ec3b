#include "platform/dos/dos_path.h"

#include <array>

#include "platform/dos/ascii.h"

namespace tremvale {

namespace {

// Where the last \ or / of `path` stands, or npos. One pass from the end,
// where find_last_of would search its set of two for every character.
size_t LastSeparator(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1]))
      return i - 1;
  }
  return std::string_view::npos;
}

bool IsDriveLetter(char c) { return AsciiUpper(c) >= 'A' && AsciiUpper(c) <= 'Z'; }

// The characters of `path` that a split reads: after the leading blanks,
// up to the end of the text (a zero byte ends it), at most a path buffer.
std::string_view ReadablePart(std::string_view path) {
  size_t start = path.find_first_not_of(' ');
  if (start == std::string_view::npos)
    return {};
  path.remove_prefix(start);
  return path.substr(0, path.find('\0'));
}

// The first `limit` characters of `text`; notes in `cut` when more were there.
std::string_view Cut(std::string_view text, size_t limit, bool& cut) {
  if (text.size() > limit)
    cut = true;
  return text.substr(0, limit);
}

constexpr size_t kNameField = 8;
constexpr size_t kExtensionField = 3;

// Which bytes a DOS name may hold: no control character, none of the
// forbidden ones, no dot (it stands between the name and its extension).
// A table, since every component of every path a run visits is judged.
constexpr std::array<bool, 256> kNameCharacters = [] {
  std::array<bool, 256> table{};
  for (int byte = 0x20; byte < 256; ++byte)
    table[byte] = byte != 0x7F;
  for (char c : std::string_view(" \"*+,/:;<=>?[\\]|."))
    table[static_cast<unsigned char>(c)] = false;
  return table;
}();

}  // namespace

// One pass over the component: where its first dot stands, and whether
// every other byte is a name character (a second dot is not).
DosNameFault JudgeDosName(std::string_view component) {
  size_t dot = std::string_view::npos;
  for (size_t i = 0; i < component.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(component[i]);
    if (byte == '.' && dot == std::string_view::npos)
      dot = i;
    else if (!kNameCharacters[byte])
      return DOS_NAME_INVALID;
  }
  size_t baseSize = dot == std::string_view::npos ? component.size() : dot;
  size_t extensionSize = dot == std::string_view::npos ? 0 : component.size() - dot - 1;
  if (baseSize == 0 || (dot != std::string_view::npos && extensionSize == 0))
    return DOS_NAME_INVALID;
  if (baseSize > kNameField || extensionSize > kExtensionField)
    return DOS_NAME_TOO_LONG;
  return DOS_NAME_HELD;
}

DosNameFault JudgeDosPath(std::string_view path) {
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':')
    path.remove_prefix(2);
  DosNameFault worst = DOS_NAME_HELD;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end]))
      ++end;
    std::string_view component = path.substr(start, end - start);
    if (!component.empty() && component != "." && component != "..") {
      DosNameFault fault = JudgeDosName(component);
      if (fault > worst)
        worst = fault;
    }
    start = end + 1;
  }
  return worst;
}

namespace {

// True when `text` is components joined by backslashes, each neither
// empty, "." nor "..", with no slash anywhere: what a full path holds
// after its root, and what FormFullPath would take apart and join again
// unchanged.
// The separators marked in a table: one load a character tells that it
// is neither.
constexpr std::array<bool, 256> kSeparators = [] {
  std::array<bool, 256> marked{};
  marked[uint8_t('\\')] = marked[uint8_t('/')] = true;
  return marked;
}();

bool IsPlainComponents(std::string_view text) {
  const char* end = text.data() + text.size();
  const char* start = text.data();
  for (const char* at = start;; ++at) {
    if (at != end && !kSeparators[uint8_t(*at)])
      continue;
    if (at != end && *at == '/')
      return false;
    size_t size = size_t(at - start);
    if (size == 0 || (size <= 2 && start[0] == '.' && (size == 1 || start[1] == '.')))
      return false;
    if (at == end)
      return true;
    start = at + 1;
  }
}

// True when drive directory `directory` ("\" or "\SRC\SUB") is the form
// that FormFullPath builds from it.
bool IsPlainDirectory(std::string_view directory) {
  return directory == "\\" || (directory.size() > 1 && directory.front() == '\\' &&
                                IsPlainComponents(directory.substr(1)));
}

}  // namespace

bool IsFullPath(std::string_view path, const WorkingDirectories& directories) {
  if (path.size() < 3 || path[0] < 'A' || path[0] > 'Z' || path[1] != ':' || path[2] != '\\' ||
      !directories.directory[path[0] - 'A'])
    return false;
  return path.size() == 3 || IsPlainComponents(path.substr(3));
}

namespace {

// The next component of `rest` after any separators, taken off its front;
// empty once no component is left.
std::string_view NextComponent(std::string_view& rest) {
  size_t start = 0;
  while (start < rest.size() && IsSeparator(rest[start]))
    ++start;
  size_t end = start;
  while (end < rest.size() && !IsSeparator(rest[end]))
    ++end;
  std::string_view component = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return component;
}

// Appends `component` to the full path being built, after a backslash.
void AppendComponent(std::string& full, std::string_view component) {
  full += '\\';
  full += component;
}

// The four parts of `rest`, the readable part of a path.
PathParts SplitReadablePart(std::string_view rest) {
  PathParts parts;
  if (rest.size() >= 2 && rest[1] == ':') {
    parts.drive = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  size_t lastSeparator = LastSeparator(rest);
  if (lastSeparator != std::string_view::npos) {
    parts.directory = rest.substr(0, lastSeparator + 1);
    rest.remove_prefix(lastSeparator + 1);
  }
  size_t dot = rest.rfind('.');
  if (dot != std::string_view::npos) {
    parts.extension = rest.substr(dot);
    rest = rest.substr(0, dot);
  }
  parts.name = rest;
  return parts;
}

}  // namespace

PathParts SplitPathAsWritten(std::string_view path) { return SplitReadablePart(ReadablePart(path)); }

PathParts SplitPath(std::string_view path) {
  bool cut = false;
  PathParts parts = SplitReadablePart(Cut(ReadablePart(path), kPathBufferSize, cut));
  parts.directory = Cut(parts.directory, kMaxDirectoryLength, cut);
  parts.extension = Cut(parts.extension, kMaxExtensionLength, cut);
  parts.name = Cut(parts.name, kMaxNameLength, cut);
  parts.cut = cut;
  return parts;
}

PathParts SplitFullPath(std::string_view path, size_t nameStart) {
  bool cut = false;
  PathParts parts;
  parts.drive = path.substr(0, 2);
  parts.directory = Cut(path.substr(2, nameStart - 2), kMaxDirectoryLength, cut);
  std::string_view rest = path.substr(nameStart);
  if (size_t dot = rest.rfind('.'); dot != std::string_view::npos) {
    parts.extension = Cut(rest.substr(dot), kMaxExtensionLength, cut);
    rest = rest.substr(0, dot);
  }
  parts.name = Cut(rest, kMaxNameLength, cut);
  parts.cut = cut;
  return parts;
}

std::string_view ParentPath(std::string_view path) {
  size_t separator = LastSeparator(path);
  if (separator != std::string_view::npos)
    return path.substr(0, separator);
  return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : std::string_view();
}

std::string_view FileName(std::string_view path) {
  size_t separator = LastSeparator(path);
  if (separator != std::string_view::npos)
    return path.substr(separator + 1);
  return path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
}

std::string MergePath(std::string_view drive, std::string_view directory, std::string_view name,
                      std::string_view extension) {
  std::string path;
  if (!drive.empty()) {
    path += drive.front();
    path += ':';
  }
  path += directory;
  if (!directory.empty() && !IsSeparator(directory.back()))
    path += '\\';
  path += name;
  if (!extension.empty() && extension.front() != '.')
    path += '.';
  path += extension;
  return path;
}

int DriveOfPath(std::string_view path) {
  if (path.size() < 2 || path[1] != ':' || !IsDriveLetter(path[0]))
    return -1;
  return AsciiUpper(path[0]) - 'A';
}

std::optional<std::string> FullPath(std::string_view path, const WorkingDirectories& directories,
                                    size_t size) {
  std::string full;
  if (!FormFullPath(full, path, directories, size))
    return std::nullopt;
  return full;
}

bool FormFullPath(std::string& full, std::string_view path, const WorkingDirectories& directories, size_t size) {
  if (IsFullPath(path, directories)) {
    if (path.size() + 1 > size)
      return false;
    full.assign(path);
    return true;
  }
  int drive = directories.currentDrive;
  char letter = char('A' + drive);
  if (path.size() >= 2 && path[1] == ':') {
    drive = DriveOfPath(path);
    letter = path[0];  // kept in the case it is written in
    path.remove_prefix(2);
  }
  if (drive < 0 || drive >= kDriveCount || !directories.directory[drive])
    return false;

  // A plain relative path (the name of a source in its project's folder)
  // beneath a plain current directory is the two joined.
  const std::string& current = *directories.directory[drive];
  if (!path.empty() && !IsSeparator(path.front()) && IsPlainComponents(path) && IsPlainDirectory(current)) {
    full.assign({letter, ':'});
    if (current.size() > 1)
      full += current;
    full += '\\';
    full += path;
    return full.size() + 1 <= size;
  }

  // Built in one text from the root, the drive's current directory first
  // unless the path starts at the root itself: a ".." takes back the
  // component written last.
  full.assign({letter, ':'});
  full.reserve(3 + directories.directory[drive]->size() + path.size());
  std::string_view component;
  if (path.empty() || !IsSeparator(path.front())) {
    for (std::string_view rest = *directories.directory[drive]; !(component = NextComponent(rest)).empty();)
      AppendComponent(full, component);
  }
  for (std::string_view rest = path; !(component = NextComponent(rest)).empty();) {
    if (component == ".")
      continue;
    if (component == "..") {
      if (full.size() == 2)
        return false;
      full.resize(full.rfind('\\'));
      continue;
    }
    AppendComponent(full, component);
  }
  if (full.size() == 2)
    full += '\\';
  return full.size() + 1 <= size;
}

std::string ApplyDefaultExtension(std::string_view path, std::string_view extension) {
  PathParts parts = SplitPath(path);
  if (parts.extension.empty())
    parts.extension = extension;
  return MergePath(parts.drive, parts.directory, parts.name, parts.extension);
}

}  // namespace tremvale
