/*
 * Puts readable names to option ids and values, and turns such words back into values. The
 * constant tables carry the knowledge: kOptions describes each known option, with a word list
 * where its value is a choice, and kKinds ties a program kind to a pair of values for options 246
 * and 279. The finders scan these tables in order, and the public ones report a miss as none or
 * nullptr. A new option, word or kind therefore starts with a table row.
 */
#include "project/option_meaning.h"

#include <algorithm>
#include <string>

#include "platform/ascii.h"
#include "project/project_format.h"

namespace tremvale {

namespace {

// The words and set names in the tables are lower case, so lowering the input is enough to match
// it in any case.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    c = AsciiLower(c);
  return lower;
}

constexpr OptionWord kYesNo[] = {{0, "no"}, {1, "yes"}};
// The order matters: MemoryModelName uses the model as the index, so each row must stand at the
// position of its value. MemoryModelLetter relies on the same order.
constexpr OptionWord kModels[] = {{0, "tiny"},    {1, "small"}, {2, "medium"},
                                  {3, "compact"}, {4, "large"}, {5, "huge"}};
constexpr OptionWord kLibraryChoice[] = {{0, "none"}, {1, "static"}, {2, "dynamic"}};
// No project file shows 0 for the run-time library.
constexpr OptionWord kRuntimeChoice[] = {{1, "static"}, {2, "dynamic"}};

// The evidence for each reading: the IDE's example projects, grouped by
// where they live, and the makefiles and library names beside them. 3005
// and 3006 are always set together, so which is which follows only the
// order of the IDE's library choices.
constexpr KnownOption kOptions[] = {
    {kOptionByte252, "memory model", "memory-model", OPTION_VALUE_CHOICE, kModels, false},
    {kOptionLong246, "kind of program, with 279", "", OPTION_VALUE_KIND_PAIR, {}, false},
    {kOptionLong279, "kind of program, with 246", "", OPTION_VALUE_KIND_PAIR, {}, false},
    {kOptionText301, "output directory", "output-dir", OPTION_VALUE_TEXT, {}, false},
    {kOptionText302, "include directories", "include-dirs", OPTION_VALUE_LIST, {}, false},
    {kOptionLibraryDirectories, "library directories", "library-dirs", OPTION_VALUE_LIST, {}, false},
    {kOptionText307, "defines", "defines", OPTION_VALUE_LIST, {}, false},
    {kOptionFlag206, "graphics library (GRAPHICS.LIB)", "graphics-library", OPTION_VALUE_CHOICE, kYesNo, false},
    {kOptionFlag3004, "text-mode framework library (TV.LIB)", "tv-library", OPTION_VALUE_CHOICE, kYesNo, false},
    {kOptionChoice3005, "Windows framework library", "windows-framework", OPTION_VALUE_CHOICE, kLibraryChoice,
     true},
    {kOptionChoice3006, "container class library", "class-library", OPTION_VALUE_CHOICE, kLibraryChoice, true},
    {kOptionChoice3007, "standard run-time library", "runtime-library", OPTION_VALUE_CHOICE, kRuntimeChoice,
     false},
};

struct KindEntry {
  ProgramKind kind;
  std::string_view name;
  std::string_view setName;
  uint32_t option246;
  uint32_t option279[2];  // the values the IDE writes beside it, the usual first
};

// The DOS row repeats its value for 279 because both places are compared; left out, the second
// would be 0 and match an option 279 of 0.
constexpr KindEntry kKinds[] = {
    {PROGRAM_DOS, "DOS program", "dos-program", 0x8000, {0x8000, 0x8000}},
    {PROGRAM_WINDOWS, "Windows program", "windows-program", 0x700, {0x400, 0x100}},
    {PROGRAM_WINDOWS_DLL, "Windows DLL", "windows-dll", 0x4800, {0x4000, 0x800}},
};

// A kind without a row gets the first one, so a new ProgramKind that is not added to kKinds would
// take on the DOS names and codes.
const KindEntry& EntryOf(ProgramKind kind) {
  for (const KindEntry& entry : kKinds)
    if (entry.kind == kind)
      return entry;
  return kKinds[0];
}

}  // namespace

std::span<const KnownOption> KnownOptions() { return kOptions; }

const KnownOption* FindKnownOption(uint16_t id) {
  for (const KnownOption& option : kOptions)
    if (option.id == id)
      return &option;
  return nullptr;
}

// Options 246 and 279 have no set name and cannot be found here; without the check an empty name
// would match the first of them. Unlike the words of ValueOf, the name must match in case.
const KnownOption* FindKnownOptionBySetName(std::string_view name) {
  for (const KnownOption& option : kOptions)
    if (!option.setName.empty() && option.setName == name)
      return &option;
  return nullptr;
}

// Options that hold text, lists or half of a kind pair have no words, so they give none for any
// value.
std::optional<std::string_view> WordOf(const KnownOption& option, uint32_t value) {
  for (const OptionWord& word : option.words)
    if (word.value == value)
      return word.word;
  return std::nullopt;
}

std::optional<uint32_t> ValueOf(const KnownOption& option, std::string_view word) {
  std::string wanted = Lower(word);
  for (const OptionWord& candidate : option.words)
    if (candidate.word == wanted)
      return candidate.value;
  return std::nullopt;
}

// Empty items are dropped: with + standing for the separator, a++b+ gives a and b.
std::vector<std::string> SplitOptionList(std::string_view text) {
  std::vector<std::string> items;
  while (!text.empty()) {
    // Without a further separator find returns npos, and the minimum turns that into the rest of
    // the text.
    size_t end = std::min(text.find(kLibraryDirectorySeparator), text.size());
    if (end > 0)
      items.emplace_back(text.substr(0, end));
    // Takes the separator along with the item; the last item may have none, and removing end + 1
    // characters would then go past the text.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return items;
}

// This is where a stored number is checked: MemoryModelName and MemoryModelLetter index by the
// model without a check of their own.
std::optional<MemoryModel> MemoryModelOf(uint32_t value) {
  if (value > MODEL_HUGE)
    return std::nullopt;
  return MemoryModel(value);
}

std::string_view MemoryModelName(MemoryModel model) { return kModels[model].word; }

char MemoryModelLetter(MemoryModel model) { return "tsmclh"[model]; }

// Both values must come from the same row: 0x700 with 0x400 or 0x100 is a Windows program, but
// 0x700 with 0x4000 is none.
std::optional<ProgramKind> ProgramKindOf(uint32_t option246, uint32_t option279) {
  for (const KindEntry& entry : kKinds)
    if (entry.option246 == option246 && (entry.option279[0] == option279 || entry.option279[1] == option279))
      return entry.kind;
  return std::nullopt;
}

std::string_view ProgramKindName(ProgramKind kind) { return EntryOf(kind).name; }

std::string_view ProgramKindSetName(ProgramKind kind) { return EntryOf(kind).setName; }

std::optional<ProgramKind> ProgramKindBySetName(std::string_view name) {
  std::string wanted = Lower(name);
  for (const KindEntry& entry : kKinds)
    if (entry.setName == wanted)
      return entry.kind;
  return std::nullopt;
}

// Gives the usual value for 279, so reading a kind and writing it back can change the pair: 0x700
// with 0x100 is a Windows program and comes back as 0x700 with 0x400.
ProgramKindCodes CodesOf(ProgramKind kind) {
  const KindEntry& entry = EntryOf(kind);
  return {entry.option246, entry.option279[0]};
}

}  // namespace tremvale
