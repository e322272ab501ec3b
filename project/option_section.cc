/*
 * Reads and changes project options, held in a payload as a chain of id/length/value items, and
 * gives words to their numbers. FindOptionItem walks the chain to the first item with a wanted id;
 * ListOptionChain lists the items and tells how the chain ended. OptionSection's accessors search
 * through FindItem on each call, then read or overwrite the value in place, so item order and
 * lengths stay as loaded. The meanings come from constant tables whose lookups take plain values,
 * not payloads: what GetLong246 and GetLong279 return can be passed to ProgramKindOf, for example.
 */
#include "project/option_section.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/dos/ascii.h"
#include "project/project_format.h"

namespace tremvale {

// Gets from item to item by adding up heads and value lengths. Where an id occurs twice the first
// item wins, and if that item's value is cut short the answer is none.
std::optional<OptionItem> FindOptionItem(std::span<uint8_t> chain, uint16_t id) {
  if (id == OPTION_END)
    return std::nullopt;
  size_t offset = 0;
  // The whole head must fit before the id or the length is read; that is why both ReadWord results
  // can be used without a test.
  while (FitsWithin(chain.size(), offset, kOptionHeadSize)) {
    uint16_t itemId = *ReadWord(chain, offset + kOptionIdOffset);
    if (itemId == OPTION_END)
      return std::nullopt;
    size_t valueLength = *ReadWord(chain, offset + kOptionLengthOffset);
    size_t valueOffset = offset + kOptionHeadSize;
    // Only the wanted item's value is held against the chain's end. A skipped item that reaches
    // past it puts offset beyond the chain, and the loop condition then ends the search.
    if (itemId == id) {
      if (!FitsWithin(chain.size(), valueOffset, valueLength))
        return std::nullopt;
      return OptionItem{itemId, chain.subspan(valueOffset, valueLength)};
    }
    offset = valueOffset + valueLength;
  }
  return std::nullopt;
}

namespace {

// The table words and set names compared with this result are stored in lower case, so only the
// text asked for needs lowering. A table entry with a capital letter would never match.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    c = AsciiLower(c);
  return lower;
}

constexpr OptionWord kYesNo[] = {{0, "no"}, {1, "yes"}};
// Rows must follow the order of MemoryModel without gaps, because MemoryModelName uses the enum
// value as an index into them.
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

// DOS has one value for option 279 and repeats it in both slots. A slot left at 0 would make
// ProgramKindOf accept the pair 0x8000 and 0 as a DOS program.
constexpr KindEntry kKinds[] = {
    {PROGRAM_DOS, "DOS program", "dos-program", 0x8000, {0x8000, 0x8000}},
    {PROGRAM_WINDOWS, "Windows program", "windows-program", 0x700, {0x400, 0x100}},
    {PROGRAM_WINDOWS_DLL, "Windows DLL", "windows-dll", 0x4800, {0x4000, 0x800}},
};

// A kind that has no row falls back to the first one, DOS, so the reference is valid for any
// argument.
const KindEntry& EntryOf(ProgramKind kind) {
  for (const KindEntry& entry : kKinds)
    if (entry.kind == kind)
      return entry;
  return kKinds[0];
}

}  // namespace

std::span<const KnownOption> KnownOptions() { return kOptions; }

// The pointer leads into the constant table, so it stays valid for the whole run and the caller
// must not free it.
const KnownOption* FindKnownOption(uint16_t id) {
  for (const KnownOption& option : kOptions)
    if (option.id == id)
      return &option;
  return nullptr;
}

// Letter case counts here, unlike in ValueOf and ProgramKindBySetName. Rows without a set name are
// passed over, so an empty name finds nothing.
const KnownOption* FindKnownOptionBySetName(std::string_view name) {
  for (const KnownOption& option : kOptions)
    if (!option.setName.empty() && option.setName == name)
      return &option;
  return nullptr;
}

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

// "STRICT;;DEBUG=1;" first gives STRICT (end 6), then an empty item that is dropped (end 0), then
// DEBUG=1 (end 7), after which the text is used up.
std::vector<std::string> SplitOptionList(std::string_view text) {
  std::vector<std::string> items;
  while (!text.empty()) {
    // Without a further separator find returns npos, which min turns into the text's length, so
    // the last item needs no separator behind it.
    size_t end = std::min(text.find(kLibraryDirectorySeparator), text.size());
    if (end > 0)
      items.emplace_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return items;
}

// The enum runs from 0 to 5 without gaps, so one upper bound is enough before the cast. This also
// turns away 0xFF, which GetByte252 gives for an absent option.
std::optional<MemoryModel> MemoryModelOf(uint32_t value) {
  if (value > MODEL_HUGE)
    return std::nullopt;
  return MemoryModel(value);
}

std::string_view MemoryModelName(MemoryModel model) { return kModels[model].word; }

// The letters stand in enum order, so a new or moved model needs its letter at the same position.
char MemoryModelLetter(MemoryModel model) { return "tsmclh"[model]; }

// Option 246 picks the row and 279 must be one of that row's two values: 0x700 with 0x100 is a
// Windows program, while 0x4800 with 0x100 is none.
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

// Slot 0 holds the usual value, so a Windows program gets 0x700 and 0x400, not 0x100.
ProgramKindCodes CodesOf(ProgramKind kind) {
  const KindEntry& entry = EntryOf(kind);
  return {entry.option246, entry.option279[0]};
}

// Unlike FindOptionItem, this keeps a cut item and reports why the walk stopped. Each way out
// leaves endOffset at the item where it stopped, or at the payload's size when no end item came.
OptionChain ListOptionChain(std::span<const uint8_t> payload) {
  OptionChain chain;
  size_t offset = 0;
  while (true) {
    chain.endOffset = offset;
    // This test must come before the one for the head; otherwise a payload that ends exactly
    // between two items would be reported as a cut head.
    if (offset == payload.size()) {
      chain.end = CHAIN_END_PAYLOAD;
      return chain;
    }
    if (!FitsWithin(payload.size(), offset, kOptionHeadSize)) {
      chain.end = CHAIN_END_CUT_HEAD;
      return chain;
    }
    uint16_t id = *ReadWord(payload, offset + kOptionIdOffset);
    if (id == OPTION_END) {
      chain.end = CHAIN_END_ITEM;
      return chain;
    }
    ListedOption item;
    item.offset = offset;
    item.id = id;
    item.length = *ReadWord(payload, offset + kOptionLengthOffset);
    size_t valueStart = offset + kOptionHeadSize;
    // The head is known to fit, so the subtraction cannot wrap. With a length of 10 and 4 bytes
    // left, the item keeps length 10 and a value of 4 bytes.
    size_t present = std::min<size_t>(item.length, payload.size() - valueStart);
    item.value = payload.subspan(valueStart, present);
    chain.items.push_back(item);
    if (present < item.length) {
      chain.end = CHAIN_END_CUT_VALUE;
      return chain;
    }
    // Reached only when the whole value is present, so offset never passes the payload's end and
    // the equality test at the top is enough.
    offset = valueStart + item.length;
  }
}

std::optional<std::string_view> OptionLabel(uint16_t id) {
  if (const KnownOption* option = FindKnownOption(id))
    return option->label;
  return std::nullopt;
}

// These are the ids that kOptions lists as a text or a list; a new option of either kind has to be
// added in both places.
bool IsTextOption(uint16_t id) {
  return id == kOptionText301 || id == kOptionText302 || id == kOptionLibraryDirectories ||
         id == kOptionText307;
}

namespace {

// 0xFF lies outside the values SetByte252 accepts, so a caller can tell an absent option from one
// that was set.
constexpr uint8_t kAbsentByte = 0xFF;
constexpr uint32_t kAbsentLong = 0xFFFFFFFF;
// An absent flag reads the same as a cleared one; only FindItem can tell them apart.
constexpr int16_t kAbsentFlag = 0;
constexpr int16_t kAbsentChoice = -1;
constexpr uint8_t kMaxByte252 = 5;
constexpr int16_t kMaxChoice = 2;

// These sets are wider than the kind table: 0x1 and 0x200 for option 279, and 0x1 for 246, can be
// written but belong to no pair that ProgramKindOf reads.
constexpr std::array<uint32_t, 7> kAccepted279 = {0x8000, 0x1, 0x100, 0x200, 0x400, 0x800, 0x4000};
constexpr std::array<uint32_t, 4> kAccepted246 = {0x8000, 0x1, 0x700, 0x4800};

template <size_t N>
bool IsAccepted(const std::array<uint32_t, N>& accepted, uint32_t value) {
  return std::find(accepted.begin(), accepted.end(), value) != accepted.end();
}

}  // namespace

std::optional<OptionItem> OptionSection::FindItem(uint16_t id) const { return FindOptionItem(Payload(), id); }

// ---- Option 252 ----

uint8_t OptionSection::GetByte252() const {
  std::optional<OptionItem> item = FindItem(kOptionByte252);
  if (!item)
    return kAbsentByte;
  // An item with an empty value has no byte 0 and counts as absent. The byte is not held against
  // the range 0 to 5, so MemoryModelOf must judge it.
  return ReadByte(item->value, 0).value_or(kAbsentByte);
}

int OptionSection::SetByte252(uint8_t value) {
  if (value > kMaxByte252)
    return 0;
  std::optional<OptionItem> item = FindItem(kOptionByte252);
  // Only byte 0 changes; any further bytes of the value keep what they held.
  return item && WriteByte(item->value, 0, value) ? 1 : 0;
}

// ---- Options 279 and 246 ----

uint32_t OptionSection::GetLong(uint16_t id) const {
  std::optional<OptionItem> item = FindItem(id);
  if (!item)
    return kAbsentLong;
  return ReadLong(item->value, 0).value_or(kAbsentLong);
}

int OptionSection::SetLong(uint16_t id, uint32_t value) {
  std::optional<OptionItem> item = FindItem(id);
  // The value is touched only if the item exists, and a value too short for 32 bits makes the
  // result 0.
  return item && WriteLong(item->value, 0, value) ? 1 : 0;
}

uint32_t OptionSection::GetLong279() const { return GetLong(kOptionLong279); }

int OptionSection::SetLong279(uint32_t value) {
  // Each code is checked by itself, not against the other option. To change the kind of program,
  // take both values from CodesOf and set both options.
  return IsAccepted(kAccepted279, value) ? SetLong(kOptionLong279, value) : 0;
}

uint32_t OptionSection::GetLong246() const { return GetLong(kOptionLong246); }

int OptionSection::SetLong246(uint32_t value) {
  return IsAccepted(kAccepted246, value) ? SetLong(kOptionLong246, value) : 0;
}

// ---- Flags and choices: byte 0 read sign-extended, a word written ----

int16_t OptionSection::GetSignedByte(uint16_t id, int16_t absent) const {
  std::optional<OptionItem> item = FindItem(id);
  if (!item)
    return absent;
  std::optional<uint8_t> byte = ReadByte(item->value, 0);
  if (!byte)
    return absent;
  // The step through int8_t makes the sign carry over: a stored 0xFF gives -1, the same as an
  // absent choice, where a direct cast would give 255.
  return static_cast<int16_t>(static_cast<int8_t>(*byte));
}

int OptionSection::SetWord(uint16_t id, uint16_t value) {
  std::optional<OptionItem> item = FindItem(id);
  // Writing needs two bytes where GetSignedByte needs one, so an item with a one-byte value can be
  // read but not set.
  return item && WriteWord(item->value, 0, value) ? 1 : 0;
}

int16_t OptionSection::GetFlag206() const { return GetSignedByte(kOptionFlag206, kAbsentFlag); }

// Any nonzero value is stored as 1, so -1 or 256 both become the "yes" of the option table.
int OptionSection::SetFlag206(int16_t value) { return SetWord(kOptionFlag206, value != 0 ? 1 : 0); }

int16_t OptionSection::GetFlag3004() const { return GetSignedByte(kOptionFlag3004, kAbsentFlag); }

int OptionSection::SetFlag3004(int16_t value) { return SetWord(kOptionFlag3004, value != 0 ? 1 : 0); }

int16_t OptionSection::GetChoice3005() const { return GetSignedByte(kOptionChoice3005, kAbsentChoice); }

int OptionSection::SetChoice3005(int16_t value) {
  // The range is tested while the value is still signed. The -1 that the getter gives for an
  // absent choice is refused here instead of being written as 0xFFFF.
  return value >= 0 && value <= kMaxChoice ? SetWord(kOptionChoice3005, static_cast<uint16_t>(value)) : 0;
}

int16_t OptionSection::GetChoice3006() const { return GetSignedByte(kOptionChoice3006, kAbsentChoice); }

int OptionSection::SetChoice3006(int16_t value) {
  return value >= 0 && value <= kMaxChoice ? SetWord(kOptionChoice3006, static_cast<uint16_t>(value)) : 0;
}

int16_t OptionSection::GetChoice3007() const { return GetSignedByte(kOptionChoice3007, kAbsentChoice); }

int OptionSection::SetChoice3007(int16_t value) {
  // 0 is accepted as for the other two choices, though kRuntimeChoice has no word for it and
  // WordOf gives none.
  return value >= 0 && value <= kMaxChoice ? SetWord(kOptionChoice3007, static_cast<uint16_t>(value)) : 0;
}

// ---- Texts ----

std::optional<std::string_view> OptionSection::GetText(uint16_t id) const {
  // Keeps two cases apart: no item gives none, while an item without any bytes gives an empty
  // text.
  std::optional<OptionItem> item = FindItem(id);
  if (!item)
    return std::nullopt;
  // A value of length 0 holds the empty text.
  return ReadText(item->value, 0).value_or(std::string_view());
}

int OptionSection::SetText(uint16_t id, std::string_view text) {
  std::optional<OptionItem> item = FindItem(id);
  // The text must be strictly shorter than the value to leave room for the NUL. A value of 8 bytes
  // takes up to 7 characters, and one of length 0 takes not even the empty text.
  if (!item || text.size() >= item->value.size())
    return 0;
  std::memcpy(item->value.data(), text.data(), text.size());
  // Ends the new text before the rest of a longer old one: "DEBUG" in 8 bytes puts the NUL at
  // index 5, and bytes 6 and 7 stay as they were.
  item->value[text.size()] = 0;
  return 1;
}

// The view shares the payload's bytes, so a later SetText301 changes what an earlier view shows
// but not its length; fetch it again after setting.
std::optional<std::string_view> OptionSection::GetText301() const { return GetText(kOptionText301); }
int OptionSection::SetText301(std::string_view text) { return SetText(kOptionText301, text); }
std::optional<std::string_view> OptionSection::GetText302() const { return GetText(kOptionText302); }
int OptionSection::SetText302(std::string_view text) { return SetText(kOptionText302, text); }
std::optional<std::string_view> OptionSection::GetLibraryDirectories() const {
  return GetText(kOptionLibraryDirectories);
}
int OptionSection::SetLibraryDirectories(std::string_view text) { return SetText(kOptionLibraryDirectories, text); }
std::optional<std::string_view> OptionSection::GetText307() const { return GetText(kOptionText307); }
int OptionSection::SetText307(std::string_view text) { return SetText(kOptionText307, text); }

}  // namespace tremvale
