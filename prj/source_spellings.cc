#include "prj/source_spellings.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "copy/include_scanner.h"
#include "platform/ascii.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"

namespace tremvale {

namespace {

// As the scanner reads at most this much of a file.
constexpr size_t kLargestScannedFile = 1024 * 1024;

std::optional<std::string> ReadText(DosSystem& system, const std::string& path) {
  std::unique_ptr<BinaryStream> stream;
  if (system.OpenFile(path, "rb", stream) != DOS_OK)
    return std::nullopt;
  std::string text;
  char block[16 * 1024];
  size_t count;
  while ((count = stream->Read(block, sizeof block)) > 0) {
    text.append(block, count);
    if (text.size() > kLargestScannedFile)
      return std::nullopt;
  }
  return text;
}

SourceLanguage LanguageOf(std::string_view path) {
  return AsciiUpper(SplitPath(path).extension) == ".ASM" ? LANGUAGE_ASSEMBLER : LANGUAGE_C;
}

std::vector<std::string_view> Components(std::string_view path) { return SplitAtDelimiters(path, "\\/"); }

// The file that line `line` of `by` names: the one of `file.includes`
// that knows it by that line.
const NeededFile* NamedBy(const NeededFileSet& set, const NeededFile& by, int line) {
  for (size_t index : by.includes) {
    const NeededFile& named = set.files[index];
    for (const NeedOrigin& origin : named.origins) {
      if (origin.kind == NEED_NAMED_INCLUDE && origin.line == line && EqualsNoCase(origin.by, by.dosPath))
        return named.found ? &named : nullptr;
    }
  }
  return nullptr;
}

// Pairs the components of the written name with the last ones of the
// path it was found as, from the end, while they are the same name.
void Record(TargetSpellings& spellings, std::string_view written, std::string_view found) {
  std::vector<std::string_view> names = Components(written);
  std::vector<std::string_view> parts = Components(found);
  size_t n = names.size(), p = parts.size();
  while (n > 0 && p > 1) {  // parts[0] is the drive
    std::string_view name = names[n - 1];
    if (name == "." || name == ".." || !EqualsNoCase(name, parts[p - 1]))
      break;
    std::string key;
    for (size_t i = 0; i < p; ++i) {
      if (i)
        key += '\\';
      key += AsciiUpper(parts[i]);
    }
    spellings.emplace(std::move(key), std::string(name));
    --n;
    --p;
  }
}

}  // namespace

TargetSpellings SpellingsOfIncludes(DosSystem& system, const NeededFileSet& set) {
  TargetSpellings spellings;
  for (const NeededFile& file : set.files) {
    if (!file.scanned || file.includes.empty())
      continue;
    std::optional<std::string> text = ReadText(system, file.dosPath);
    if (!text)
      continue;
    for (const IncludeLine& include : ScanIncludes(*text, LanguageOf(file.dosPath)).includes) {
      if (const NeededFile* named = NamedBy(set, file, include.line))
        Record(spellings, include.name, named->dosPath);
    }
  }
  return spellings;
}

}  // namespace tremvale
