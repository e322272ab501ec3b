#ifndef TREMVALE_PROJECT_OPTION_SECTION_H_
#define TREMVALE_PROJECT_OPTION_SECTION_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "project/option_item.h"
#include "project/project_section.h"

namespace tremvale {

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
