// A libFuzzer target: arbitrary texts through the include scanner, alone
// and as the files of a small tree gathered into a project's needed set.
// Whatever the bytes, the scanner ends, each include names a file on one
// line of the text with a line number inside it, CR LF line ends read as
// LF ones, and the gathering ends
// with every file once, every include index inside the set, every found
// file on the drive within a DOS path, and no file read twice.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "copy/include_scanner.h"
#include "copy/needed_files.h"
#include "platform/ascii.h"
#include "platform/dos_path.h"
#include "platform/memory_stream.h"
#include "project/project_format.h"
#include "testing/project_file_builder.h"
#include "testing/virtual_dos_system.h"

namespace tremvale {
namespace {

[[noreturn]] void Violated(const char* what, std::string_view detail) {
  std::fprintf(stderr, "include scanner fuzzer: %s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

void CheckScan(std::string_view text, SourceLanguage language) {
  int lines = 1;
  for (char c : text)
    lines += c == '\n';
  IncludeScan scan = ScanIncludes(text, language);
  for (const IncludeLine& include : scan.includes) {
    if (include.name.empty() || include.name.find('\n') != std::string::npos)
      Violated("an include name that is empty or spans lines", include.name);
    if (include.line < 1 || include.line > lines)
      Violated("an include line outside the text", include.name);
  }
  for (const IncludeScan::Note& note : scan.notes) {
    if (note.line < 1 || note.line > lines)
      Violated("a note line outside the text", note.text);
  }
}

// DOS sources end their lines in CR LF, which the compiler reads as LF: a
// text without carriage returns and the same text with CR LF line ends
// name the same files on the same lines.
bool SameScan(const IncludeScan& a, const IncludeScan& b) {
  if (a.includes.size() != b.includes.size() || a.notes.size() != b.notes.size())
    return false;
  for (size_t at = 0; at < a.includes.size(); ++at) {
    const IncludeLine &x = a.includes[at], &y = b.includes[at];
    if (x.name != y.name || x.angle != y.angle || x.line != y.line || x.conditional != y.conditional)
      return false;
  }
  for (size_t at = 0; at < a.notes.size(); ++at) {
    if (a.notes[at].line != b.notes[at].line || a.notes[at].text != b.notes[at].text)
      return false;
  }
  return true;
}

void CheckLineEnds(std::string_view text, SourceLanguage language) {
  if (text.find('\r') != std::string_view::npos)
    return;
  std::string dos;
  for (char c : text) {
    if (c == '\n')
      dos += '\r';
    dos += c;
  }
  if (!SameScan(ScanIncludes(text, language), ScanIncludes(dos, language)))
    Violated("CR LF line ends read otherwise than LF", text);
}

// The tree: the input cut at '|' into the texts of the files below, which
// the sources name with quotes and angles in any case.
constexpr const char* kTreeFiles[] = {
    "C:\\SRC\\A.C", "C:\\SRC\\B.H", "C:\\SRC\\SUB\\C.H", "C:\\INC\\D.H", "C:\\INC\\STRSTREA.H", "C:\\SRC\\E.ASM",
    "C:\\SRC\\F.INC",
};

void CheckGathering(std::string_view data) {
  VirtualDosSystem dos;
  size_t file = 0;
  while (file < std::size(kTreeFiles)) {
    size_t cut = data.find('|');
    dos.AddFile(kTreeFiles[file++], data.substr(0, cut));
    if (cut == std::string_view::npos)
      break;
    data.remove_prefix(cut + 1);
  }
  dos.AddFile("C:\\SRC\\P.PRJ", "");
  ByteVector options = OptionChainBuilder().Text(kOptionText302, "C:\\INC;..\\INC;SUB", 128).End().Bytes();
  ByteVector list = FileListBuilder().Entry("A.C").Entry("E.ASM").Entry("", kNoDependencyNode, true).Bytes();
  ByteVector bytes =
      ProjectFileBuilder().Header().Record(kOptionTag, options).Record(kFileListTag, list).End().Bytes();
  TrackedFile project;
  project.Attach(std::make_unique<MemoryStream>(bytes));
  NeededFileSettings settings;
  settings.projectPath = "C:\\SRC\\P.PRJ";
  settings.scanSizeLimit = 4096;
  NeededFileSet set = FindNeededFiles(dos, project, settings);

  std::set<std::string> paths;
  for (const NeededFile& needed : set.files) {
    if (!paths.insert(AsciiUpper(needed.dosPath)).second)
      Violated("a file in the set twice", needed.dosPath);
    if (needed.origins.empty())
      Violated("a file known in no way", needed.dosPath);
    for (size_t index : needed.includes) {
      if (index >= set.files.size())
        Violated("an include index outside the set", needed.dosPath);
    }
    if (needed.found && (needed.dosPath.size() > kMaxPathLength || !dos.Exists(needed.dosPath)))
      Violated("a found file that is not on the drive", needed.dosPath);
  }
  std::set<std::string> opened;
  for (const std::string& line : dos.log) {
    if (line.starts_with("open ") && !opened.insert(AsciiUpper(line)).second)
      Violated("a file read twice", line);
  }
}

}  // namespace
}  // namespace tremvale

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  tremvale::CheckScan(text, tremvale::LANGUAGE_C);
  tremvale::CheckScan(text, tremvale::LANGUAGE_ASSEMBLER);
  tremvale::CheckLineEnds(text, tremvale::LANGUAGE_C);
  tremvale::CheckLineEnds(text, tremvale::LANGUAGE_ASSEMBLER);
  tremvale::CheckGathering(text);
  return 0;
}
