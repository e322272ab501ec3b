#include "project/option_section.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "project/little_endian.h"
#include "project/project_format.h"

namespace tremvale {

namespace {

constexpr uint8_t kAbsentByte = 0xFF;
constexpr uint32_t kAbsentLong = 0xFFFFFFFF;
constexpr int16_t kAbsentFlag = 0;
constexpr int16_t kAbsentChoice = -1;
constexpr uint8_t kMaxByte252 = 5;
constexpr int16_t kMaxChoice = 2;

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
  return ReadByte(item->value, 0).value_or(kAbsentByte);
}

int OptionSection::SetByte252(uint8_t value) {
  if (value > kMaxByte252)
    return 0;
  std::optional<OptionItem> item = FindItem(kOptionByte252);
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
  return item && WriteLong(item->value, 0, value) ? 1 : 0;
}

uint32_t OptionSection::GetLong279() const { return GetLong(kOptionLong279); }

int OptionSection::SetLong279(uint32_t value) {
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
  return static_cast<int16_t>(static_cast<int8_t>(*byte));
}

int OptionSection::SetWord(uint16_t id, uint16_t value) {
  std::optional<OptionItem> item = FindItem(id);
  return item && WriteWord(item->value, 0, value) ? 1 : 0;
}

int16_t OptionSection::GetFlag206() const { return GetSignedByte(kOptionFlag206, kAbsentFlag); }

int OptionSection::SetFlag206(int16_t value) { return SetWord(kOptionFlag206, value != 0 ? 1 : 0); }

int16_t OptionSection::GetFlag3004() const { return GetSignedByte(kOptionFlag3004, kAbsentFlag); }

int OptionSection::SetFlag3004(int16_t value) { return SetWord(kOptionFlag3004, value != 0 ? 1 : 0); }

int16_t OptionSection::GetChoice3005() const { return GetSignedByte(kOptionChoice3005, kAbsentChoice); }

int OptionSection::SetChoice3005(int16_t value) {
  return value >= 0 && value <= kMaxChoice ? SetWord(kOptionChoice3005, static_cast<uint16_t>(value)) : 0;
}

int16_t OptionSection::GetChoice3006() const { return GetSignedByte(kOptionChoice3006, kAbsentChoice); }

int OptionSection::SetChoice3006(int16_t value) {
  return value >= 0 && value <= kMaxChoice ? SetWord(kOptionChoice3006, static_cast<uint16_t>(value)) : 0;
}

int16_t OptionSection::GetChoice3007() const { return GetSignedByte(kOptionChoice3007, kAbsentChoice); }

int OptionSection::SetChoice3007(int16_t value) {
  return value >= 0 && value <= kMaxChoice ? SetWord(kOptionChoice3007, static_cast<uint16_t>(value)) : 0;
}

// ---- Texts ----

std::optional<std::string_view> OptionSection::GetText(uint16_t id) const {
  std::optional<OptionItem> item = FindItem(id);
  if (!item)
    return std::nullopt;
  // A value of length 0 holds the empty text.
  return ReadText(item->value, 0).value_or(std::string_view());
}

int OptionSection::SetText(uint16_t id, std::string_view text) {
  std::optional<OptionItem> item = FindItem(id);
  if (!item || text.size() >= item->value.size())
    return 0;
  std::memcpy(item->value.data(), text.data(), text.size());
  item->value[text.size()] = 0;
  return 1;
}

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
