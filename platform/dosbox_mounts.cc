/*
 * Turns the text of an emulator configuration into drive folders and refusal messages, and merges
 * them with the folders given by the environment. ReadDosboxMounts feeds numbered lines in order
 * to one MountReader, which remembers whether it is inside [autoexec] and gathers the results
 * until Take moves them out. The order of lines matters: a section head governs what follows it,
 * and a mount or unmount acts on what earlier lines left.
 */
#include "platform/dosbox_mounts.h"

#include <vector>

#include "platform/ascii.h"

namespace tremvale {

namespace {

// Counting the carriage return as a blank lets files with CR LF line ends read like those with LF
// alone.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// The words of a command line: blanks separate, double quotes group.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsBlank(line[at]))
      ++at;
    if (at >= line.size())
      break;
    std::string word;
    bool quoted = false;
    // Quotes are dropped and may open inside a word: /a" "b gives the one word "/a b". A quote
    // left open runs to the end of the line.
    while (at < line.size() && (quoted || !IsBlank(line[at]))) {
      if (line[at] == '"')
        quoted = !quoted;
      else
        word += line[at];
      ++at;
    }
    words.push_back(std::move(word));
  }
  return words;
}

// A drive letter as the emulator takes it: "c" or "C:".
int DriveLetter(std::string_view word) {
  if (word.size() == 2 && word[1] == ':')
    word.remove_suffix(1);
  if (word.size() != 1)
    return -1;
  char letter = AsciiUpper(word[0]);
  // Gives 0 for A up to 25 for Z, used directly as an index into the drive tables; "1" or "CD:"
  // gives -1.
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

// A mount line's words after the command: the options that keep the
// folder as it is, which the emulator takes anywhere on the line, and the
// others, the letter and the folder in this order.
struct MountWords {
  std::vector<std::string> positional;
  std::string refused;  // empty when the drive holds the folder as it is, else why the line is refused
};

// Scanning goes on after a refusal, and the first reason is kept. So "mount -t cdrom e /cd" still
// yields the letter E, and the refusal can be filed under that drive.
MountWords SplitMountWords(const std::vector<std::string>& words) {
  MountWords split;
  auto refuse = [&split](std::string why) {
    if (split.refused.empty())
      split.refused = std::move(why);
  };
  for (size_t at = 1; at < words.size(); ++at) {
    std::string option = AsciiUpper(words[at]);
    // An option standing last has no value to take and is handled as a plain word: "mount c /c
    // -size" is refused as an unknown option.
    bool hasValue = at + 1 < words.size();
    if (option == "-T" && hasValue) {
      std::string type = AsciiUpper(words[++at]);
      if (type == "CDROM")
        refuse("a CD-ROM drive is not taken");
      else if (type != "DIR" && type != "FLOPPY")
        refuse("the drive type " + VisibleText(words[at]) + " is not known");
    } else if ((option == "-LABEL" || option == "-FREESIZE" || option == "-SIZE") && hasValue) {
      ++at;
    } else {
      // A word is refused only once letter and folder are both filled; before that it takes the
      // next free place, so "mount f -odd" mounts the folder "-odd".
      if (split.positional.size() >= 2)
        refuse("the option " + VisibleText(words[at]) + " is not known");
      split.positional.push_back(words[at]);
    }
  }
  return split;
}

class MountReader {
 public:
  explicit MountReader(std::string_view name) : name_(name) {}

  void Line(std::string_view text, int number) {
    std::string_view line = Trimmed(text);
    if (!line.empty() && line.front() == '[') {
      // Without a closing bracket, npos + 1 wraps to 0 and the compared text is empty, so such a
      // head ends [autoexec] like the head of another section.
      inAutoexec_ = EqualsNoCase(Trimmed(line.substr(0, line.find(']') + 1)), "[autoexec]");
      return;
    }
    if (!inAutoexec_ || line.empty() || line.front() == '#' || line.front() == '%')
      return;
    if (line.front() == '@')
      line.remove_prefix(1);
    std::vector<std::string> words = Words(line);
    // A line holding only "@" has no words left, and words[0] below needs one.
    if (words.empty())
      return;
    std::string command = AsciiUpper(words[0]);
    if (command == "IMGMOUNT") {
      Refuse(words.size() > 1 ? DriveLetter(words[1]) : -1, number, "a disk image cannot be a drive", line);
    } else if (command == "MOUNT") {
      Mount(words, number, line);
    }
  }

  DosboxMounts Take() { return std::move(mounts_); }

 private:
  void Mount(const std::vector<std::string>& words, int number, std::string_view line) {
    // Unmounting is handled before the words are split, since SplitMountWords would take "-u" for
    // the drive letter. It empties the letter, so a later mount can fill it again.
    if (words.size() >= 3 && AsciiUpper(words[1]) == "-U") {
      int drive = DriveLetter(words[2]);
      if (drive >= 0)
        mounts_.drives[drive].reset();
      return;
    }
    MountWords split = SplitMountWords(words);
    int drive = split.positional.empty() ? -1 : DriveLetter(split.positional[0]);
    // The letter is judged first because the refusals after it are filed by drive.
    if (drive < 0) {
      Refuse(-1, number, "no drive letter", line);
      return;
    }
    if (split.positional.size() < 2) {
      Refuse(drive, number, "no folder", line);
      return;
    }
    if (!split.refused.empty()) {
      Refuse(drive, number, split.refused, line);
      return;
    }
    mounts_.anyMount = true;
    if (!mounts_.drives[drive])
      mounts_.drives[drive] = DriveFolder{split.positional[1], Origin(number)};
  }

  std::string Origin(int number) const { return VisibleText(name_) + " line " + std::to_string(number); }

  // Messages add up per drive, which lets ChooseDriveFolders leave out those of a letter that a
  // variable sets.
  void Refuse(int drive, int number, std::string_view why, std::string_view line) {
    std::string message = Origin(number) + ": " + std::string(why) + ": " + VisibleText(line) + "\n";
    (drive >= 0 ? mounts_.refused[drive] : mounts_.refusedWithoutDrive) += message;
  }

  // Only a view: the name must outlive the reader, while the results hold strings of their own.
  std::string_view name_;
  bool inAutoexec_ = false;
  DosboxMounts mounts_;
};

}  // namespace

DosboxMounts ReadDosboxMounts(std::string_view configuration, std::string_view name) {
  MountReader reader(name);
  size_t at = 0;
  int number = 1;
  while (at < configuration.size()) {
    size_t end = configuration.find('\n', at);
    // A last line without a line feed is still read; the step past the end then stops the loop.
    if (end == std::string_view::npos)
      end = configuration.size();
    reader.Line(configuration.substr(at, end - at), number++);
    at = end + 1;
  }
  return reader.Take();
}

DriveFolders ChooseDriveFolders(const DriveEnvironment& environment, const DosboxMounts* mounts,
                                std::string& problem) {
  DriveFolders folders;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    std::string name = "TREMVALE_DRIVE_" + std::string(1, char('A' + drive));
    auto variable = environment.find(name);
    // A variable for the letter passes over both its mount and its refusals.
    if (variable != environment.end()) {
      folders[drive] = DriveFolder{variable->second, name};
    } else if (mounts) {
      folders[drive] = mounts->drives[drive];
      problem += mounts->refused[drive];
    }
  }
  // These refusals belong to no letter, so no variable can silence them.
  if (mounts)
    problem += mounts->refusedWithoutDrive;
  return folders;
}

}  // namespace tremvale
