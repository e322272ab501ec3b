// A libFuzzer target for the filespec lists of -e and -i: arbitrary paths
// and lists through FileList, and full paths built from random
// parts, checked against what a user of the lists relies on:
//
//   - a list matches when one of its items does, whatever empty items or
//     order surround them;
//   - an item without wildcards, with a name and an extension, matches
//     exactly its own path, in any letter case, and no other path;
//   - "DRIVE\DIR\*.*" matches every file of that directory, and a name
//     without an extension every extension of that name;
//   - an item without a drive stands for the current drive.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "copy/file_list_match.h"
#include "platform/dos/ascii.h"

namespace tremvale {
namespace {

[[noreturn]] void Violated(const char* what, std::string_view path, std::string_view list, int drive) {
  std::fprintf(stderr, "file list fuzzer: %s\n  path \"%.*s\"\n  list \"%.*s\"\n  current drive %c:\n", what,
               static_cast<int>(path.size()), path.data(), static_cast<int>(list.size()), list.data(), 'A' + drive);
  std::abort();
}

int16_t Match(std::string_view path, std::string_view list, int drive) {
  return FileList(list).Matches(path, drive) ? 1 : 0;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    c = AsciiLower(c);
  return lower;
}

// Arbitrary bytes: the answer for the list is the answer of some item.
void CheckArbitrary(FuzzedDataProvider& input) {
  int drive = input.ConsumeIntegralInRange(0, 25);
  std::string path = input.ConsumeRandomLengthString(200);
  std::string list = input.ConsumeRandomLengthString(1100);
  int16_t whole = Match(path, list, drive);
  int16_t anyItem = 0;
  for (std::string_view item : SplitAtDelimiters(list, ";"))
    anyItem |= Match(path, item, drive);
  if (whole != anyItem)
    Violated("the list's answer is not that of its items", path, list, drive);
  if (Match(path, ";;" + list + ";", drive) != whole)
    Violated("empty items changed the list's answer", path, list, drive);
}

// A name of the characters that DOS names may hold, wildcards, dots and
// separators excepted; sometimes longer than a DOS name's part.
std::string Component(FuzzedDataProvider& input, size_t minimum, size_t maximum) {
  static constexpr char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_$~!#%&-{}'()@^`";
  size_t length = input.ConsumeIntegralInRange(minimum, maximum);
  std::string text;
  for (size_t i = 0; i < length; ++i)
    text += kCharacters[input.ConsumeIntegralInRange<size_t>(0, sizeof kCharacters - 2)];
  return text;
}

struct BuiltPath {
  std::string drive;      // "C:"
  std::string directory;  // "\SRC\SUB\"
  std::string name;
  std::string extension;  // without the dot
  std::string Full() const { return drive + directory + name + (extension.empty() ? "" : "." + extension); }
};

BuiltPath BuildPath(FuzzedDataProvider& input) {
  BuiltPath path;
  path.drive = std::string(1, char((input.ConsumeBool() ? 'A' : 'a') + input.ConsumeIntegralInRange(0, 25))) + ":";
  path.directory = "\\";
  for (int levels = input.ConsumeIntegralInRange(0, 3); levels > 0; --levels)
    path.directory += Component(input, 1, 10) + "\\";
  path.name = Component(input, 1, 10);
  path.extension = Component(input, 1, 4);
  return path;
}

// Whether two paths name one file as DOS reads names: letter case aside.
bool SamePath(const BuiltPath& a, const BuiltPath& b) { return EqualsNoCase(a.Full(), b.Full()); }

void CheckBuilt(FuzzedDataProvider& input) {
  BuiltPath path = BuildPath(input);
  BuiltPath other = input.ConsumeBool() ? BuildPath(input) : path;
  // Often a near miss: one part of the path changed.
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: other.name = Component(input, 1, 10); break;
    case 1: other.extension = Component(input, 1, 4); break;
    case 2: other.directory = path.directory + Component(input, 1, 10) + "\\"; break;
    default: break;
  }
  int drive = input.ConsumeIntegralInRange(0, 25);
  std::string full = path.Full();

  if (Match(full, full, drive) != 1 || Match(Lower(full), AsciiUpper(full), drive) != 1)
    Violated("an item without wildcards does not match its own path", full, full, drive);
  if (!SamePath(path, other) && Match(other.Full(), full, drive) != 0)
    Violated("an item without wildcards matches another path than its own", other.Full(), full, drive);
  if (Match(full, other.Full() + ";" + full, drive) != 1)
    Violated("a list does not match the path that its second item names", full, other.Full() + ";" + full, drive);

  std::string everyFile = path.drive + path.directory + "*.*";
  if (Match(full, everyFile, drive) != 1)
    Violated("\"DIR\\*.*\" does not match a file of that directory", full, everyFile, drive);
  std::string anyExtension = path.drive + path.directory + path.name;
  if (Match(full, anyExtension, drive) != 1)
    Violated("a name without an extension does not match that name with its extension", full, anyExtension, drive);

  // Without its drive, the item stands for the current drive.
  std::string driveless = path.directory + path.name + "." + path.extension;
  int pathDrive = AsciiUpper(path.drive[0]) - 'A';
  if (Match(full, driveless, pathDrive) != 1)
    Violated("an item without a drive does not match on the current drive", full, driveless, pathDrive);
  if (pathDrive != drive && Match(full, driveless, drive) != 0)
    Violated("an item without a drive matches on another drive than the current one", full, driveless, drive);
}

}  // namespace
}  // namespace tremvale

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool())
    tremvale::CheckArbitrary(input);
  else
    tremvale::CheckBuilt(input);
  return 0;
}
