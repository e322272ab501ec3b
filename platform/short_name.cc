#include "platform/short_name.h"

#include <array>
#include <string>

#include "platform/ascii.h"
#include "platform/dos_path.h"

namespace tremvale {

namespace {

constexpr size_t kNameField = 8;
constexpr size_t kExtensionField = 3;

// One field of a name as a directory search compares it: upper case, cut
// to the field, padded with blanks; a "*" fills the rest with "?".
template <size_t Width>
std::array<char, Width> SearchField(std::string_view text) {
  std::array<char, Width> field;
  field.fill(' ');
  for (size_t i = 0; i < Width && i < text.size(); ++i) {
    if (text[i] == '*') {
      for (size_t j = i; j < Width; ++j)
        field[j] = '?';
      break;
    }
    field[i] = AsciiUpper(text[i]);
  }
  return field;
}

// The name and extension fields of `text`, split at its first dot.
std::array<char, kNameField + kExtensionField> SearchFields(std::string_view text) {
  size_t dot = text.find('.');
  std::string_view name = text.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  std::array<char, kNameField + kExtensionField> fields;
  auto nameField = SearchField<kNameField>(name);
  auto extensionField = SearchField<kExtensionField>(extension);
  std::copy(nameField.begin(), nameField.end(), fields.begin());
  std::copy(extensionField.begin(), extensionField.end(), fields.begin() + kNameField);
  return fields;
}

}  // namespace

bool IsShortName(std::string_view name) { return JudgeDosName(name) == DOS_NAME_HELD; }

bool MatchesSearchPattern(std::string_view name, std::string_view pattern) {
  auto nameFields = SearchFields(name);
  auto patternFields = SearchFields(pattern);
  for (size_t i = 0; i < nameFields.size(); ++i) {
    if (patternFields[i] != '?' && patternFields[i] != nameFields[i])
      return false;
  }
  return true;
}

bool HasWildcards(std::string_view component) {
  // One comparison per character, where find_first_of would search its
  // set of two for each.
  for (char c : component)
    if (c == '*' || c == '?')
      return true;
  return false;
}

}  // namespace tremvale
