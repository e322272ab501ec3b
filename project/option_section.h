#ifndef TREMVALE_PROJECT_OPTION_SECTION_H_
#define TREMVALE_PROJECT_OPTION_SECTION_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "project/project_section.h"

namespace tremvale {

// One id/length/value option of the option chain, seen in place: the value
// is the V bytes behind the item's head, wholly inside the chain.
struct OptionItem {
  uint16_t id = 0;
  std::span<uint8_t> value;
};

// The first item of `chain` (an option section's payload) whose id is
// `id`, or none: when the chain reaches OPTION_END first, when an item's
// head or the wanted item's value would reach past the chain's end, and
// always for OPTION_END itself.
std::optional<OptionItem> FindOptionItem(std::span<uint8_t> chain, uint16_t id);

// What the options whose meaning the IDE's own project files show stand
// for, in one table: their names, the readings of their values, and the two
// compound meanings (the memory model and the kind of program) that builds
// depend on. Every other option is carried as a bare number.

// How an option's value reads.
enum OptionValueKind {
  OPTION_VALUE_TEXT,     // one text (the output directory)
  OPTION_VALUE_LIST,     // a text of items separated by ';'
  OPTION_VALUE_CHOICE,   // a number that stands for one of a few words
  OPTION_VALUE_KIND_PAIR // one of the two numbers that together give the kind of program
};

// One value of a choice and the word it stands for.
struct OptionWord {
  uint32_t value;
  std::string_view word;
};

struct KnownOption {
  uint16_t id;
  std::string_view label;    // what it is, as show names it
  std::string_view setName;  // set's long option without its dashes; empty where set has none
  OptionValueKind kind;
  std::span<const OptionWord> words;  // the readings of a choice
  bool likely;  // the meaning is likely, not certain: the data fits it but also one other
};

// Every option of the table, in the order show and the manual give them.
std::span<const KnownOption> KnownOptions();

// The option `id` of the table, or none.
const KnownOption* FindKnownOption(uint16_t id);

// The option whose set name is `name`, or none.
const KnownOption* FindKnownOptionBySetName(std::string_view name);

// The word that `value` of a choice stands for, or none for a value no
// project file shows.
std::optional<std::string_view> WordOf(const KnownOption& option, uint32_t value);

// The value that `word` of a choice stands for (letter case ignored), or none.
std::optional<uint32_t> ValueOf(const KnownOption& option, std::string_view word);

// The items of a list option's text (OPTION_VALUE_LIST), separated by
// ';', as the text holds them; empty items left out.
std::vector<std::string> SplitOptionList(std::string_view text);

// ---- Memory model (option 252) ---------------------------------------------

enum MemoryModel { MODEL_TINY, MODEL_SMALL, MODEL_MEDIUM, MODEL_COMPACT, MODEL_LARGE, MODEL_HUGE };

// The model that value `value` of option 252 stands for, or none.
std::optional<MemoryModel> MemoryModelOf(uint32_t value);
std::string_view MemoryModelName(MemoryModel model);
// The letter the compiler's -m option and the model-specific libraries
// take: t, s, m, c, l, h.
char MemoryModelLetter(MemoryModel model);

// ---- Kind of program (options 246 and 279 together) -------------------------

enum ProgramKind { PROGRAM_DOS, PROGRAM_WINDOWS, PROGRAM_WINDOWS_DLL };

// The kind that the values of options 246 and 279 stand for together, or
// none for a pair no project file shows.
std::optional<ProgramKind> ProgramKindOf(uint32_t option246, uint32_t option279);
std::string_view ProgramKindName(ProgramKind kind);        // "DOS program"
std::string_view ProgramKindSetName(ProgramKind kind);     // "dos-program"
std::optional<ProgramKind> ProgramKindBySetName(std::string_view name);

// The values of options 246 and 279 that make a project of `kind` (the
// first pair the IDE writes for it).
struct ProgramKindCodes {
  uint32_t option246;
  uint32_t option279;
};
ProgramKindCodes CodesOf(ProgramKind kind);

// One item of an option chain, with where it lies in the payload.
struct ListedOption {
  size_t offset = 0;  // of its id, within the payload
  uint16_t id = 0;
  uint16_t length = 0;
  std::span<const uint8_t> value;  // the value bytes the payload holds
};

// How an option chain ends.
enum OptionChainEnd {
  CHAIN_END_ITEM,      // at an OPTION_END item, as it should
  CHAIN_END_PAYLOAD,   // the payload ends between two items, without one
  CHAIN_END_CUT_HEAD,  // an item's head reaches past the payload
  CHAIN_END_CUT_VALUE  // the last item's value reaches past the payload
};

// Every item of an option section's payload, in order, up to the end item;
// an item whose value is cut short is listed with the bytes it has.
struct OptionChain {
  std::vector<ListedOption> items;
  OptionChainEnd end = CHAIN_END_PAYLOAD;
  size_t endOffset = 0;  // where the end item, or the fault, lies
};

OptionChain ListOptionChain(std::span<const uint8_t> payload);

// What an option whose meaning the IDE's own project files show stands for
// ("memory model", "include directories"); none for every other id.
std::optional<std::string_view> OptionLabel(uint16_t id);

// True for the ids whose values the project library reads as texts.
bool IsTextOption(uint16_t id);

// The tag 50 record: the project's options, a chain of option items. The
// getters read a value in place; the setters overwrite it in place, so that
// Save writes the changed options. No accessor adds, removes or resizes an
// item: an option that the payload does not hold can be neither read nor
// set, and a value too short for an accessor counts as absent for it.
//
// Setters return 1 when they wrote and 0 when they did not (value not
// accepted, or item absent); on 0 nothing has changed.
class OptionSection : public ProjectSection {
 public:
  explicit OptionSection(TrackedFile& file) : ProjectSection(file, kOptionTag) {}

  // The first item with `id` in the loaded payload, or none.
  std::optional<OptionItem> FindItem(uint16_t id) const;

  // Option 252: an 8-bit choice 0 to 5; 0xFF when absent.
  uint8_t GetByte252() const;
  int SetByte252(uint8_t value);

  // Options 279 and 246: 32-bit codes; 0xFFFFFFFF (-1) when absent. Each
  // setter accepts only its own set of codes.
  uint32_t GetLong279() const;
  int SetLong279(uint32_t value);
  uint32_t GetLong246() const;
  int SetLong246(uint32_t value);

  // Options 206 and 3004: flags, read as byte 0 sign-extended, 0 when
  // absent; the setters write the word 1 for any nonzero value, else 0.
  int16_t GetFlag206() const;
  int SetFlag206(int16_t value);
  int16_t GetFlag3004() const;
  int SetFlag3004(int16_t value);

  // Options 3005 to 3007: choices 0, 1 or 2, read as byte 0 sign-extended,
  // -1 when absent; the setters write the 16-bit word.
  int16_t GetChoice3005() const;
  int SetChoice3005(int16_t value);
  int16_t GetChoice3006() const;
  int SetChoice3006(int16_t value);
  int16_t GetChoice3007() const;
  int SetChoice3007(int16_t value);

  // Options 301, 302, 303 and 307: texts ending at a NUL inside the value,
  // or at the value's end; none when absent. The views point into the
  // payload. A setter takes a text shorter than the value's length V and
  // writes it with its NUL from the value's start; bytes behind the NUL
  // keep what they held.
  std::optional<std::string_view> GetText301() const;
  int SetText301(std::string_view text);
  std::optional<std::string_view> GetText302() const;
  int SetText302(std::string_view text);
  // The library directories, separated by kLibraryDirectorySeparator.
  std::optional<std::string_view> GetLibraryDirectories() const;
  int SetLibraryDirectories(std::string_view text);
  std::optional<std::string_view> GetText307() const;
  int SetText307(std::string_view text);

 private:
  uint32_t GetLong(uint16_t id) const;
  int SetLong(uint16_t id, uint32_t value);
  int16_t GetSignedByte(uint16_t id, int16_t absent) const;
  int SetWord(uint16_t id, uint16_t value);
  std::optional<std::string_view> GetText(uint16_t id) const;
  int SetText(uint16_t id, std::string_view text);
};

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_OPTION_SECTION_H_
