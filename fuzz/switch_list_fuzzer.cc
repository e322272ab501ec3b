// A libFuzzer target: arbitrary bytes as a command line (arguments
// separated by zero bytes, as the process receives them), through the
// switch list with and without regard to letter case. Each answer is
// checked against a plain reading of the arguments: the entries in reverse
// order, each letter found at its last occurrence, every getter's value,
// state and default, and no text written beyond its destination.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "switches/letter_case.h"
#include "switches/string_value.h"
#include "switches/switch_list.h"
#include "fuzz/fuzz_arguments.h"

namespace tremvale {
namespace {

// Reads the arguments a second time in a simple way and compares SwitchList with that reading.
// FuzzOne splits the input into arguments and parses each into an Expected; CheckList then builds
// the list, walks its entries, compares Find with LastWithLetter for a set of letters, and passes
// the expected match on to CheckGetters and CheckGetText. A mismatch reaches Violated, which
// prints the broken rule and aborts.
[[noreturn]] void Violated(const char* what) {
  std::fprintf(stderr, "switch list fuzzer: %s\n", what);
  std::abort();
}

void Require(bool condition, const char* what) {
  if (!condition)
    Violated(what);
}

// One argument as the list should read it.
struct Expected {
  char letter = 0;
  std::string value;
  SwitchState state = ARG_NO_SWITCH;
};

// So -oFOO gives letter o, value FOO and ARG_CLEAR, and +d gives letter d, an empty value and
// ARG_SET. A lone sign keeps letter 0 but still carries its state, while an argument without a
// sign keeps letter 0, its whole text and ARG_NO_SWITCH.
Expected Parse(const std::string& argument) {
  Expected expected;
  if (argument.empty() || (argument[0] != '-' && argument[0] != '+')) {
    expected.value = argument;
    return expected;
  }
  expected.state = argument[0] == '-' ? ARG_CLEAR : ARG_SET;
  if (argument.size() >= 2) {
    expected.letter = argument[1];
    expected.value = argument.substr(2);
  }
  return expected;
}

// The last argument whose letter is `letter`, or none.
const Expected* LastWithLetter(const std::vector<Expected>& arguments, char letter, bool caseSensitive) {
  // For -o1 +O2, asking for o gives +O2 when case is ignored and -o1 when it counts. The result
  // points into arguments, so it holds only while that vector is left unchanged.
  for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) {
    char candidate = caseSensitive ? it->letter : UpperLetter(it->letter);
    if (candidate == (caseSensitive ? letter : UpperLetter(letter)))
      return &*it;
  }
  return nullptr;
}

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Takes white space, one optional sign and decimal digits, stops at the first other character, and
// keeps the value modulo 2^32. Text without digits gives 0, 4294967297 gives 1, and 2147483648
// gives -2147483648.
int32_t ReferenceLong(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && IsWhiteSpace(text[at]))
    ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    negative = text[at++] == '-';
  uint64_t magnitude = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    magnitude = (magnitude * 10 + uint64_t(text[at] - '0')) & 0xFFFFFFFFu;
  // Negating as unsigned and copying the bits into the signed result avoids signed overflow for a
  // magnitude such as 0x80000000.
  uint32_t bits = negative ? uint32_t(0u - uint32_t(magnitude)) : uint32_t(magnitude);
  int32_t result;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}

void CheckGetText(const SwitchList& list, char letter, const Expected* found, std::string_view defaultText,
                  size_t size) {
  constexpr char kGuard = '\x5A';
  // Sixteen guard bytes follow the destination, and the list is told only of the first size bytes,
  // so an overrun shows as a changed guard.
  std::vector<char> buffer(size + 16, kGuard);
  SwitchState state = list.GetText(letter, std::span<char>(buffer.data(), size), defaultText);
  Require(state == (found ? found->state : ARG_NOT_SPECIFIED), "GetText returned the wrong state");
  for (size_t i = size; i < buffer.size(); ++i)
    Require(buffer[i] == kGuard, "GetText wrote beyond its destination");
  // With no room, not even a terminator can be written, and size - 1 below would wrap round.
  if (size == 0)
    return;
  std::string_view text = found ? std::string_view(found->value) : defaultText;
  size_t kept = std::min(text.size(), size - 1);
  Require(std::memcmp(buffer.data(), text.data(), kept) == 0 && buffer[kept] == '\0',
          "GetText did not copy the value, cut to its destination, with its terminator");
}

// The default applies only when the letter is absent; a switch given without a value yields a zero
// character or number instead. The character and number getters are held to the first
// kConversionLength characters of the value, while GetString must give all of it.
void CheckGetters(const SwitchList& list, char letter, const Expected* found) {
  SwitchState wanted = found ? found->state : ARG_NOT_SPECIFIED;
  std::string_view converted =
      found ? std::string_view(found->value).substr(0, SwitchList::kConversionLength) : std::string_view();

  char character = 'd';
  Require(list.GetChar(letter, character, 'd') == wanted, "GetChar returned the wrong state");
  Require(character == (found ? (converted.empty() ? '\0' : converted[0]) : 'd'), "GetChar gave the wrong character");

  int32_t number = 12345;
  Require(list.GetLong(letter, number, 12345) == wanted, "GetLong returned the wrong state");
  Require(number == (found ? ReferenceLong(converted) : 12345), "GetLong gave the wrong number");

  // A value of 70000 is expected to come back as 70000 - 65536 = 4464.
  int16_t small = -77;
  Require(list.GetInt(letter, small, -77) == wanted, "GetInt returned the wrong state");
  Require(small == (found ? int16_t(uint16_t(uint32_t(ReferenceLong(converted)))) : -77),
          "GetInt did not keep the low 16 bits of the number");

  float real = 0.5f;
  Require(list.GetFloat(letter, real, 0.5f) == wanted, "GetFloat returned the wrong state");
  float expectedReal = found ? std::strtof(std::string(converted).c_str(), nullptr) : 0.5f;
  // NaN is unequal to itself, so a pair of NaN results needs its own test.
  Require(real == expectedReal || (std::isnan(real) && std::isnan(expectedReal)), "GetFloat gave the wrong number");

  StringValue value;
  Require(list.GetString(letter, value, "DEFAULT") == wanted, "GetString returned the wrong state");
  Require(value.View() == (found ? std::string_view(found->value) : std::string_view("DEFAULT")),
          "GetString gave the wrong text");

  for (size_t size : {size_t(0), size_t(1), size_t(2), size_t(9), size_t(80), size_t(1024)})
    CheckGetText(list, letter, found, "*.PRJ", size);
}

void CheckList(const std::vector<std::string>& arguments, const std::vector<Expected>& expected,
               bool caseSensitive) {
  std::vector<const char*> argv{"TREMVALE"};
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  SwitchList list(static_cast<int>(argv.size()), argv.data(), caseSensitive ? 1 : 0);

  // The entries stand in reverse command-line order.
  size_t index = expected.size();
  for (const SwitchEntry* entry = list.Head(); entry; entry = entry->Next()) {
    // With three arguments the head must match expected[2], the next entry expected[1], and so on.
    // The check precedes the decrement so that index cannot wrap below zero.
    Require(index > 0, "the list holds more entries than arguments");
    const Expected& wanted = expected[--index];
    Require(entry->Letter() == wanted.letter && entry->Value() == wanted.value && entry->State() == wanted.state,
            "an entry does not read its argument as written");
    Require(std::strlen(entry->ValueText()) == entry->Value().size(), "an entry's value text is not terminated");
  }
  Require(index == 0, "the list holds fewer entries than arguments");

  // Every letter that occurs, in both cases, and a few that do not.
  std::string letters = "oOpPiIeEdDhH";
  // Letter 0 belongs to plain arguments and lone signs, so Find must give the last of those, or
  // nothing if there are none.
  letters.push_back('\0');
  for (const Expected& argument : expected)
    letters.push_back(argument.letter);
  for (char letter : letters) {
    const Expected* found = LastWithLetter(expected, letter, caseSensitive);
    const SwitchEntry* entry = list.Find(letter);
    Require((entry == nullptr) == (found == nullptr), "Find disagrees on whether the letter was given");
    if (entry)
      Require(entry->Value() == found->value && entry->State() == found->state,
              "Find did not give the last occurrence of the letter");
    CheckGetters(list, letter, found);
  }

  std::ostringstream out;
  list.Dump(out);
  std::string dump = out.str();
  // This is a lower bound because a value can itself contain line ends.
  Require(static_cast<size_t>(std::count(dump.begin(), dump.end(), '\n')) >= expected.size() + 1,
          "Dump wrote fewer lines than entries");
}

void FuzzOne(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments = FuzzArguments(data, size);
  std::vector<Expected> expected;
  // Parsing does not depend on letter case, so one set of expectations serves both runs.
  for (const std::string& argument : arguments)
    expected.push_back(Parse(argument));
  CheckList(arguments, expected, false);
  CheckList(arguments, expected, true);
}

}  // namespace
}  // namespace tremvale

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tremvale::FuzzOne(data, size);
  return 0;
}
