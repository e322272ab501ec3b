/*
 * Turns an ID=VALUE text into a checked write on an OptionSection and reports the outcome in
 * words. ParseAssignment settles the id against the text options and the number table, after which
 * ApplyAssignment picks the number or the text path by a table lookup alone. On either path the
 * old value is read before the setter runs, and the setter's return of 1 is the one sign of a
 * write. The switches over ids let their default stand for a last real option, so they rely on ids
 * that passed ParseAssignment.
 */
#include "prj/option_change.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "prj/option_chain.h"
#include "prj/project_description.h"
#include "project/option_meaning.h"
#include "project/project_format.h"

namespace tremvale {

namespace {

// The number options: each setter's accepted values, as its messages list
// them; an empty list accepts every 16-bit value.
struct NumberOption {
  uint16_t id;
  // Checked before SetNumber narrows the value; otherwise 256 for a byte option would reach the
  // setter as 0, which its list holds.
  uint32_t largest;  // of the setter's argument type
  // Read only to word refusals. The setter decides what is written, so a change in what it takes
  // has to be repeated here.
  std::vector<uint32_t> accepted;
};

const std::vector<NumberOption>& NumberOptions() {
  // Built once and kept for the program's run, so the pointers FindNumberOption hands out stay
  // valid.
  static const std::vector<NumberOption> options = {
      {kOptionByte252, 0xFF, {0, 1, 2, 3, 4, 5}},
      {kOptionLong279, 0xFFFFFFFF, {0x8000, 0x1, 0x100, 0x200, 0x400, 0x800, 0x4000}},
      {kOptionLong246, 0xFFFFFFFF, {0x8000, 0x1, 0x700, 0x4800}},
      {kOptionFlag206, 0xFFFF, {}},
      {kOptionFlag3004, 0xFFFF, {}},
      {kOptionChoice3005, 0xFFFF, {0, 1, 2}},
      {kOptionChoice3006, 0xFFFF, {0, 1, 2}},
      {kOptionChoice3007, 0xFFFF, {0, 1, 2}},
  };
  return options;
}

const NumberOption* FindNumberOption(uint16_t id) {
  for (const NumberOption& option : NumberOptions())
    if (option.id == id)
      return &option;
  return nullptr;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", unsigned(value));
  return text;
}

std::string Listed(const std::vector<uint32_t>& values, bool hex) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    // The last separator is a word: 0, 1, 2 becomes "0, 1 or 2", and a single value gets none.
    if (i > 0)
      text += i + 1 == values.size() ? " or " : ", ";
    text += hex ? Hex(values[i]) : std::to_string(values[i]);
  }
  return text;
}

// A decimal or 0x-hexadecimal number without a sign.
std::optional<uint64_t> ParseNumber(std::string_view text) {
  int base = 10;
  // A bare "0x" fails the length test and is read as decimal, where parsing stops at the x and the
  // text is refused.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops without an error at the first character after the digits, so the end is
  // compared to refuse "12a". A number over 64 bits comes back as an error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

std::optional<std::string_view> GetText(const OptionSection& options, uint16_t id) {
  switch (id) {
    case kOptionText301: return options.GetText301();
    case kOptionText302: return options.GetText302();
    case kOptionLibraryDirectories: return options.GetLibraryDirectories();
    default: return options.GetText307();
  }
}

int SetText(OptionSection& options, uint16_t id, std::string_view text) {
  switch (id) {
    case kOptionText301: return options.SetText301(text);
    case kOptionText302: return options.SetText302(text);
    case kOptionLibraryDirectories: return options.SetLibraryDirectories(text);
    default: return options.SetText307(text);
  }
}

// The value as the option's getter gives it.
int64_t GetNumber(const OptionSection& options, uint16_t id) {
  switch (id) {
    case kOptionByte252: return options.GetByte252();
    case kOptionLong279: return options.GetLong279();
    case kOptionLong246: return options.GetLong246();
    case kOptionFlag206: return options.GetFlag206();
    case kOptionFlag3004: return options.GetFlag3004();
    case kOptionChoice3005: return options.GetChoice3005();
    case kOptionChoice3006: return options.GetChoice3006();
    default: return options.GetChoice3007();
  }
}

int SetNumber(OptionSection& options, uint16_t id, uint32_t value) {
  switch (id) {
    case kOptionByte252: return options.SetByte252(uint8_t(value));
    case kOptionLong279: return options.SetLong279(value);
    case kOptionLong246: return options.SetLong246(value);
    case kOptionFlag206: return options.SetFlag206(int16_t(value));
    case kOptionFlag3004: return options.SetFlag3004(int16_t(value));
    case kOptionChoice3005: return options.SetChoice3005(int16_t(value));
    case kOptionChoice3006: return options.SetChoice3006(int16_t(value));
    default: return options.SetChoice3007(int16_t(value));
  }
}

std::string Quoted(std::string_view text) {
  // Built in place: g++ 12 warns falsely (-Wrestrict) of a quote prepended
  // with operator+ in Release builds.
  std::string quoted = "\"";
  quoted += PrintableText(text);
  quoted += '"';
  return quoted;
}

OptionChange ChangeText(OptionSection& options, const OptionAssignment& assignment) {
  OptionChange change;
  std::optional<OptionItem> item = options.FindItem(assignment.id);
  if (!item) {
    change.refusal = "the file holds no option " + OptionName(assignment.id) + " to change";
    return change;
  }
  // Quoted copies the old text before SetText can overwrite it. The new text is stored before the
  // outcome is known, so after a refusal it is still there and the changed flag has to be read
  // first.
  change.before = Quoted(GetText(options, assignment.id).value_or(""));
  change.after = Quoted(assignment.value);
  if (SetText(options, assignment.id, assignment.value) == 1) {
    change.changed = true;
    return change;
  }
  // One byte of the item is not counted, so an item of 80 bytes holds 79 characters. The test for
  // empty keeps 0 - 1 from wrapping to a huge size.
  size_t holds = item->value.empty() ? 0 : item->value.size() - 1;
  change.refusal = "option " + OptionName(assignment.id) + " holds at most " + std::to_string(holds) +
                   " characters; " + Quoted(assignment.value) + " has " + std::to_string(assignment.value.size());
  return change;
}

// A number, or a word that the option's values stand for ("large").
std::optional<uint64_t> NumberOrWord(uint16_t id, std::string_view text) {
  if (std::optional<uint64_t> number = ParseNumber(text))
    return number;
  if (const KnownOption* known = FindKnownOption(id))
    if (std::optional<uint32_t> value = ValueOf(*known, text))
      return *value;
  return std::nullopt;
}

// The words a value may also be given as: ", or large, small, ...".
std::string WordsTaken(uint16_t id) {
  const KnownOption* known = FindKnownOption(id);
  // An empty result lets the caller join it unconditionally; with words it brings its own leading
  // space, as in " (or one of the words large, small)".
  if (!known || known->words.empty())
    return "";
  std::string words;
  for (const OptionWord& word : known->words)
    words += (words.empty() ? "" : ", ") + std::string(word.word);
  return " (or one of the words " + words + ")";
}

// A value as messages show it: the number as the option's size takes it,
// and the word it stands for.
std::string Shown(const NumberOption& number, int64_t value) {
  // The 32-bit options are known by their largest value and shown in hexadecimal, 0x4800 rather
  // than 18432.
  bool hex = number.largest == 0xFFFFFFFF;
  std::string text = hex ? Hex(uint32_t(value)) : std::to_string(value);
  if (const KnownOption* known = FindKnownOption(number.id))
    if (std::optional<std::string_view> word = WordOf(*known, uint32_t(value)))
      text += " (" + std::string(*word) + ")";
  return text;
}

OptionChange ChangeNumber(OptionSection& options, const NumberOption& number, const OptionAssignment& assignment) {
  OptionChange change;
  // The value is read before the file is asked for the option, so a malformed value counts as a
  // usage error even when the option is absent.
  std::optional<uint64_t> value = NumberOrWord(number.id, assignment.value);
  if (!value) {
    change.refusal = "option " + OptionName(number.id) + " takes a number" + WordsTaken(number.id) + ", not \"" +
                     assignment.value + "\"";
    change.usageError = true;
    return change;
  }
  if (!options.FindItem(number.id)) {
    change.refusal = "the file holds no option " + OptionName(number.id) + " to change";
    return change;
  }
  bool hex = number.largest == 0xFFFFFFFF;
  change.before = Shown(number, GetNumber(options, number.id));
  // The size test comes first and skips the setter, because the cast would cut 0x100000001 to 1.
  if (*value <= number.largest && SetNumber(options, number.id, uint32_t(*value)) == 1) {
    change.changed = true;
    change.after = Shown(number, GetNumber(options, number.id));
    return change;
  }
  std::string accepted = number.accepted.empty() ? "a number from 0 to 65535" : Listed(number.accepted, hex);
  change.refusal = "option " + OptionName(number.id) + " takes " + accepted + ", not " + assignment.value;
  return change;
}

}  // namespace

std::string OptionName(uint16_t id) {
  std::string name = std::to_string(id);
  if (std::optional<std::string_view> label = OptionLabel(id))
    name += " (" + std::string(*label) + ")";
  return name;
}

std::optional<OptionAssignment> ParseAssignment(std::string_view text, std::string& error) {
  // Only the first equals sign splits: "301=A=B" gives the value "A=B", and "301=" an empty one.
  size_t equals = text.find('=');
  std::optional<uint64_t> id;
  if (equals != std::string_view::npos)
    id = ParseNumber(text.substr(0, equals));
  if (!id) {
    error = "--option takes ID=VALUE, not \"" + std::string(text) + "\"";
    return std::nullopt;
  }
  // The range is tested before the casts, which would turn 65838 into 302, an id that can be set.
  if (*id > 0xFFFF || (!IsTextOption(uint16_t(*id)) && !FindNumberOption(uint16_t(*id)))) {
    // The ids are written out by hand, so an option added to the number table or to the text
    // options belongs here too.
    error = "option " + std::to_string(*id) +
            " is none that can be set; these are: 206, 246, 252, 279, 301, 302, 303, 307, 3004, 3005, 3006, 3007";
    return std::nullopt;
  }
  return OptionAssignment{uint16_t(*id), std::string(text.substr(equals + 1))};
}

OptionChange ApplyAssignment(OptionSection& options, const OptionAssignment& assignment) {
  if (const NumberOption* number = FindNumberOption(assignment.id))
    return ChangeNumber(options, *number, assignment);
  return ChangeText(options, assignment);
}

}  // namespace tremvale
