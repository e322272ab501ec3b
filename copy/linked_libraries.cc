/*
 * Turns the project's option values into bare library names, each paired with the option number
 * that ends up in the file's origin. The disk is not consulted here: NeedGathering looks each name
 * up along the library directories and adds it as missing when none holds it. Notes are appended
 * to the caller's list, which may already hold earlier ones.
 */
#include "copy/linked_libraries.h"

#include <array>

namespace tremvale {

namespace {

constexpr uint16_t kFrameworkOption = 3004;
constexpr uint16_t kWindowsFrameworkOption = 3005;
constexpr uint16_t kClassLibraryOption = 3006;
constexpr uint16_t kGraphicsOption = 206;

constexpr int16_t kStaticLibrary = 1;
constexpr int16_t kDynamicLibrary = 2;

// The letter of each memory model's libraries, by option 252. The tiny
// model links the small model's libraries.
constexpr std::array<char, 6> kModelLetters = {'S', 'S', 'M', 'C', 'L', 'H'};

// Any value but 1 reads as "dynamic", so the caller must first rule out values other than 1 and 2.
const char* ChoiceName(int16_t choice) { return choice == kStaticLibrary ? "static" : "dynamic"; }

}  // namespace

std::vector<LinkedLibrary> LinkedLibraries(const OptionSection& options, std::vector<NeedNote>& notes) {
  std::vector<LinkedLibrary> libraries;
  if (options.GetFlag3004() != 0)
    libraries.push_back({"TV.LIB", kFrameworkOption});

  int16_t windowsFramework = options.GetChoice3005();
  // Any other value, such as 0, yields neither a library nor a note.
  if (windowsFramework == kStaticLibrary || windowsFramework == kDynamicLibrary)
    notes.push_back({{}, 0,
                     "option " + std::to_string(kWindowsFrameworkOption) + " links the " + ChoiceName(windowsFramework) +
                         " Windows framework library, whose file the program cannot name: not looked for"});

  int16_t classLibrary = options.GetChoice3006();
  if (classLibrary == kDynamicLibrary) {
    libraries.push_back({"TCLASDLL.LIB", kClassLibraryOption});
  } else if (classLibrary == kStaticLibrary) {
    uint8_t model = options.GetByte252();
    // The bound keeps the index inside the table: model 3 gives TCLASSC.LIB, while 6 or more gives
    // the note.
    if (model < kModelLetters.size())
      libraries.push_back({std::string("TCLASS") + kModelLetters[model] + ".LIB", kClassLibraryOption});
    else
      notes.push_back({{}, 0,
                       "option " + std::to_string(kClassLibraryOption) +
                           " links the static container class library, but the memory model (option 252) is "
                           "unknown: not looked for"});
  }

  if (options.GetFlag206() != 0)
    libraries.push_back({"GRAPHICS.LIB", kGraphicsOption});
  return libraries;
}

}  // namespace tremvale
