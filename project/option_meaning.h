#ifndef TREMVALE_PROJECT_OPTION_MEANING_H_
#define TREMVALE_PROJECT_OPTION_MEANING_H_

// What the options whose meaning the IDE's own project files show stand
// for, in one table: their names, the readings of their values, and the two
// compound meanings (the memory model and the kind of program) that builds
// depend on. Every other option is carried as a bare number.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tremvale {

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

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_OPTION_MEANING_H_
