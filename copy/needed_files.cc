#include "copy/needed_files.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "copy/bare_library_name.h"
#include "copy/include_scanner.h"
#include "copy/linked_libraries.h"
#include "copy/short_name_cut.h"
#include "platform/dos/ascii.h"
#include "platform/dos/binary_stream.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/find_record.h"
#include "project/dependency_section.h"
#include "project/file_list_section.h"
#include "project/option_section.h"
#include "project/project_format.h"

namespace tremvale {

bool NeededFile::MissingOnlyConditionally() const {
  if (found || origins.empty())
    return false;
  for (const NeedOrigin& origin : origins) {
    if (origin.kind != NEED_NAMED_INCLUDE || !origin.conditional)
      return false;
  }
  return true;
}

bool NeededFile::IsLibrary() const {
  NeedKind kind = origins.empty() ? NEED_LISTED : origins.front().kind;
  return kind == NEED_LIBRARY_FOUND || kind == NEED_LINKED_BY_OPTION ||
         (kind == NEED_LISTED && EqualsNoCase(SplitPathAsWritten(dosPath).extension, ".LIB"));
}

std::optional<size_t> NeededFileSet::Find(std::string_view dosPath) const {
  for (size_t index = 0; index < files.size(); ++index) {
    if (EqualsNoCase(files[index].dosPath, dosPath))
      return index;
  }
  return std::nullopt;
}

std::vector<size_t> NeededFileSet::HeadersOf(size_t index) const {
  std::vector<size_t> headers;
  std::vector<bool> seen(files.size(), false);
  seen[index] = true;
  std::deque<size_t> pending(files[index].includes.begin(), files[index].includes.end());
  while (!pending.empty()) {
    size_t header = pending.front();
    pending.pop_front();
    if (seen[header])
      continue;
    seen[header] = true;
    headers.push_back(header);
    pending.insert(pending.end(), files[header].includes.begin(), files[header].includes.end());
  }
  return headers;
}

size_t NeededFileSet::MissingCount() const {
  size_t count = 0;
  for (const NeededFile& file : files)
    count += !file.found && !file.MissingOnlyConditionally();
  return count;
}

namespace {

// The extensions that say how a file is read for include lines.
std::optional<SourceLanguage> LanguageOf(std::string_view path) {
  std::string extension = AsciiUpper(SplitPathAsWritten(path).extension);
  if (extension == ".ASM" || extension == ".INC")
    return LANGUAGE_ASSEMBLER;
  if (extension == ".C" || extension == ".CPP" || extension == ".CXX" || extension == ".H" ||
      extension == ".HPP" || extension == ".HXX")
    return LANGUAGE_C;
  return std::nullopt;
}

bool IsAbsoluteName(std::string_view name) {
  return (name.size() >= 2 && name[1] == ':') || (!name.empty() && (name[0] == '\\' || name[0] == '/'));
}

NeedOrigin KindOrigin(NeedKind kind) {
  NeedOrigin origin;
  origin.kind = kind;
  return origin;
}

NeedOrigin OptionOrigin(uint16_t option) {
  NeedOrigin origin = KindOrigin(NEED_LINKED_BY_OPTION);
  origin.option = option;
  return origin;
}

std::vector<std::string> SplitDirectories(std::optional<std::string_view> list) {
  std::vector<std::string> directories;
  if (list) {
    for (std::string_view directory : SplitAtDelimiters(*list, ";"))
      directories.emplace_back(directory);
  }
  return directories;
}

// One gathering of the set: the system, the directories relative names
// are taken from, and the files so far by their upper-case DOS path.
class NeedGathering {
 public:
  NeedGathering(DosSystem& system, const NeededFileSettings& settings)
      : system_(system), settings_(settings), directories_(ProjectDirectories()) {}

  NeededFileSet Gather(TrackedFile& project) {
    FileListSection fileList(project);
    DependencySection dependencies(project);
    OptionSection options(project);
    // Each load's fault is judged together, after all three.
    (void)dependencies.Load();
    (void)fileList.Load();
    (void)options.Load();
    for (const ProjectSection* section : {static_cast<const ProjectSection*>(&dependencies),
                                          static_cast<const ProjectSection*>(&fileList),
                                          static_cast<const ProjectSection*>(&options)}) {
      if (section->Fault() == SECTION_CUT_SHORT && set_.projectUnreadable.empty())
        set_.projectUnreadable = "cut short";
      if (section->Fault() == SECTION_UNREADABLE && set_.projectUnreadable.empty())
        set_.projectUnreadable = DosErrorText(DOS_READ_FAULT);
    }
    // The compiler opens an include directory's names as DOS cuts them.
    for (const std::string& directory : SplitDirectories(options.GetText302()))
      includeDirectories_.push_back(CutToShortNames(directory));
    for (const std::string& directory : settings_.includeDirectories)
      includeDirectories_.push_back(CutToShortNames(directory));
    libraryDirectories_ = SplitDirectories(options.GetLibraryDirectories());

    for (int index = 0; index < fileList.Count(); ++index) {
      FileEntryView entry = *fileList.GetEntry(index);
      if (entry.EndFlag())
        break;
      Entry(entry, dependencies);
    }
    for (const LinkedLibrary& library : LinkedLibraries(options, set_.notes))
      Library(library.name, OptionOrigin(library.option));
    ProjectFiles();
    MarkConditionalReach();
    return std::move(set_);
  }

 private:
  // The IDE ran in the project file's directory: relative names start
  // there.
  WorkingDirectories ProjectDirectories() const {
    WorkingDirectories directories = system_.Directories();
    int drive = DriveOfPath(settings_.projectPath);
    if (drive < 0 || !directories.directory[drive])
      return directories;
    std::string_view parent = ParentPath(settings_.projectPath).substr(2);
    directories.currentDrive = drive;
    directories.directory[drive] = parent.empty() ? std::string("\\") : std::string(parent);
    return directories;
  }

  void Entry(const FileEntryView& entry, const DependencySection& dependencies) {
    std::string_view path = entry.Path();
    std::optional<size_t> listed = ListedFile(path);
    if (!listed)
      return;
    std::vector<size_t> scan{*listed};
    if (entry.DependencyNode() != kNoDependencyNode) {
      std::string by = set_.files[*listed].dosPath;
      for (std::string_view recorded : dependencies.DependencyPaths(dependencies.GetNode(entry.DependencyNode())))
        scan.push_back(Recorded(recorded, by));
    }
    if (settings_.scanIncludes)
      ScanFrom(scan);
  }

  // A file of the file list; a bare library along the library directories
  // when it is not in the project's directory.
  std::optional<size_t> ListedFile(std::string_view path) {
    std::optional<std::string> full = FullPath(path, directories_);
    if (full && !Exists(*full) && IsBareLibraryName(path)) {
      std::optional<size_t> library = Library(path, KindOrigin(NEED_LIBRARY_FOUND));
      if (library && set_.files[*library].found)
        return library;
    }
    if (!full) {
      Note({}, 0, "the file list's path " + VisibleText(path) + " cannot be formed within 79 characters");
      return Add(std::string(path), path, KindOrigin(NEED_LISTED), false);
    }
    return Add(*full, path, KindOrigin(NEED_LISTED), Exists(*full));
  }

  size_t Recorded(std::string_view path, const std::string& by) {
    std::optional<std::string> full = FullPath(path, directories_);
    NeedOrigin origin = KindOrigin(NEED_RECORDED_INCLUDE);
    origin.by = by;
    if (!full) {
      Note(by, 0, "the recorded include " + VisibleText(path) + " leads nowhere within the drives");
      return Add(std::string(path), path, origin, false);
    }
    return Add(*full, path, origin, Exists(*full));
  }

  // A library by its bare name: the first library directory that holds it.
  std::optional<size_t> Library(std::string_view name, NeedOrigin origin) {
    for (const std::string& directory : libraryDirectories_) {
      std::string candidate = directory;
      if (candidate.back() != '\\' && candidate.back() != '/')
        candidate += '\\';
      candidate += name;
      std::optional<std::string> full = FullPath(candidate, directories_);
      if (full && Exists(*full)) {
        origin.directory = directory;
        return Add(*full, name, origin, true);
      }
    }
    if (origin.kind == NEED_LIBRARY_FOUND)
      return std::nullopt;
    return Add(std::string(name), name, origin, false);
  }

  void ProjectFiles() {
    size_t project = Add(settings_.projectPath, FileName(settings_.projectPath), KindOrigin(NEED_PROJECT_FILE), true);
    set_.files[project].hostPath = settings_.projectHostPath;
    PathParts parts = SplitPathAsWritten(settings_.projectPath);
    std::string desktop = MergePath(parts.drive, parts.directory, parts.name, ".DSK");
    if (Exists(desktop))
      Add(desktop, FileName(desktop), KindOrigin(NEED_DESKTOP_FILE), true);
  }

  // A file the copy finds as a source and can open by this name: there
  // under exactly this name, an ordinary or read-only file, no directory,
  // the name free of wildcards (a search alone would also match a name
  // that differs in blanks or past eight characters). Sources are read
  // through links wherever they lead, as the copy reads them: only the
  // DOS path has to lie on a drive.
  bool Exists(const std::string& path) {
    FindRecord record;
    return !HasControlOrWildcard(path) && system_.PathExists(path) == DOS_OK &&
           system_.FindFirstEntry(path, 0, record) == DOS_OK;
  }

  void Note(std::string file, int line, std::string text) {
    set_.notes.push_back({std::move(file), line, std::move(text)});
  }

  // The file at `path`, added when new; `origin` joins its origins unless
  // the same file already names it the same way.
  size_t Add(const std::string& path, std::string_view name, NeedOrigin origin, bool found) {
    std::string key = AsciiUpper(path);
    auto [at, added] = byPath_.try_emplace(key, set_.files.size());
    if (added) {
      NeededFile file;
      file.dosPath = path;
      file.name = std::string(name);
      file.found = found;
      if (found)
        file.hostPath = system_.HostPathFor(path);
      originIndex_.emplace(OriginKey(at->second, origin), 0);
      file.origins.push_back(std::move(origin));
      set_.files.push_back(std::move(file));
      return at->second;
    }
    NeededFile& file = set_.files[at->second];
    // A header named by thousands of files is looked up by key, not
    // compared with each of its origins.
    auto [same, firstTime] = originIndex_.try_emplace(OriginKey(at->second, origin), file.origins.size());
    if (!firstTime) {
      NeedOrigin& known = file.origins[same->second];
      known.conditional = known.conditional && origin.conditional;
      return at->second;
    }
    file.origins.push_back(std::move(origin));
    return at->second;
  }

  // What makes two ways of knowing file `index` the same way.
  static std::string OriginKey(size_t index, const NeedOrigin& origin) {
    return std::to_string(index) + "|" + std::to_string(origin.kind) + "|" + std::to_string(origin.option) + "|" +
           AsciiUpper(origin.by);
  }

  // The include lines of an entry's file and its recorded include files
  // and, in turn, of every file they find. A recorded file is read as its
  // entry's language unless its own extension tells.
  void ScanFrom(const std::vector<size_t>& start) {
    std::deque<std::pair<size_t, SourceLanguage>> pending;
    std::optional<SourceLanguage> entryLanguage = LanguageOf(set_.files[start.front()].dosPath);
    for (size_t index : start) {
      std::optional<SourceLanguage> language = LanguageOf(set_.files[index].dosPath);
      if (language || entryLanguage)
        pending.emplace_back(index, language ? *language : *entryLanguage);
    }
    while (!pending.empty()) {
      auto [index, inherited] = pending.front();
      pending.pop_front();
      if (!set_.files[index].found || scannedFiles_.contains(index))
        continue;
      scannedFiles_.insert(index);
      std::optional<std::string> text = ReadForScan(set_.files[index].dosPath);
      if (!text)
        continue;
      set_.files[index].scanned = true;
      std::string by = set_.files[index].dosPath;
      IncludeScan scan = ScanIncludes(*text, inherited);
      for (const IncludeScan::Note& note : scan.notes)
        Note(by, note.line, note.text);
      std::set<size_t> namedOnce;
      for (const IncludeLine& include : scan.includes) {
        size_t named = Named(include, by);
        if (namedOnce.insert(named).second)
          set_.files[index].includes.push_back(named);
        pending.emplace_back(named, LanguageOf(set_.files[named].dosPath).value_or(inherited));
      }
    }
  }

  // The file's text, or none, with a note, for a file that cannot be read,
  // is too large or holds binary bytes.
  std::optional<std::string> ReadForScan(const std::string& path) {
    std::unique_ptr<BinaryStream> stream;
    if (system_.OpenFile(path, "rb", stream) != DOS_OK) {
      Note(path, 0, "cannot be opened: not scanned");
      return std::nullopt;
    }
    // Read in pieces up to one byte past the limit, so that a small file
    // costs little and a large one no more than the limit.
    std::string text;
    char piece[16384];
    while (text.size() <= settings_.scanSizeLimit) {
      size_t got = stream->Read(piece, std::min(sizeof piece, settings_.scanSizeLimit + 1 - text.size()));
      text.append(piece, got);
      if (got == 0 || stream->HasError() || stream->AtEnd())
        break;
    }
    bool failed = stream->HasError();
    // The file was only read, and its reads are judged above: its close
    // has nothing left to lose.
    (void)stream->Close();
    if (failed) {
      Note(path, 0, "cannot be read: not scanned");
      return std::nullopt;
    }
    if (text.size() > settings_.scanSizeLimit) {
      Note(path, 0, "larger than " + std::to_string(settings_.scanSizeLimit) + " bytes: not scanned");
      return std::nullopt;
    }
    if (text.find('\0') != std::string::npos) {
      Note(path, 0, "holds binary bytes: not scanned");
      return std::nullopt;
    }
    return text;
  }

  // The directories an include is looked for in, in order.
  std::vector<std::string> SearchDirectories(const IncludeLine& include, const std::string& by) const {
    std::vector<std::string> directories;
    if (!include.angle) {
      directories.emplace_back(ParentPath(by));
      std::string_view project = ParentPath(settings_.projectPath);
      directories.emplace_back(project);
    }
    directories.insert(directories.end(), includeDirectories_.begin(), includeDirectories_.end());
    return directories;
  }

  // The file an include line names: the first candidate that exists, or
  // the first that could be formed, missing.
  size_t Named(const IncludeLine& include, const std::string& by) {
    NeedOrigin origin = KindOrigin(NEED_NAMED_INCLUDE);
    origin.by = by;
    origin.line = include.line;
    origin.conditional = include.conditional;
    // The same name from the same directory finds the same file: looked
    // up once.
    std::string key(1, include.angle ? '<' : '"');
    key += AsciiUpper(include.angle ? "" : ParentPath(by));
    key += '|';
    key += AsciiUpper(include.name);
    if (auto known = lookups_.find(key); known != lookups_.end()) {
      const NeededFile& file = set_.files[known->second];
      return Add(file.dosPath, include.name, origin, file.found);
    }
    size_t index = Lookup(include, by, origin);
    lookups_.emplace(std::move(key), index);
    return index;
  }

  size_t Lookup(const IncludeLine& include, const std::string& by, const NeedOrigin& origin) {
    std::string name = CutToShortNames(include.name);
    std::vector<std::string> candidates;
    if (IsAbsoluteName(name)) {
      candidates.push_back(name);
    } else {
      for (const std::string& directory : SearchDirectories(include, by)) {
        std::string candidate = directory;
        if (!candidate.empty() && candidate.back() != '\\' && candidate.back() != '/')
          candidate += '\\';
        candidates.push_back(candidate + name);
      }
    }
    std::optional<std::string> first;
    for (const std::string& candidate : candidates) {
      std::optional<std::string> full = FullPath(candidate, directories_);
      if (!full)
        continue;
      if (!first)
        first = full;
      if (Exists(*full))
        return Add(*full, include.name, origin, true);
    }
    if (!first && !candidates.empty())
      Note(by, include.line, "the include " + VisibleText(include.name) + WhyNotFormed(name) + ": not looked for");
    return Add(first ? *first : include.name, include.name, origin, false);
  }

  // Why an include's name gave no path: a drive that the drive table does
  // not map, or a path above a drive's root or too long.
  std::string WhyNotFormed(std::string_view name) const {
    int drive = DriveOfPath(name);
    if (drive >= 0 && !directories_.directory[drive])
      return " names drive " + std::string(1, char('A' + drive)) + ":, which is not mapped";
    return " leads above the root of its drive or past 79 characters";
  }

  // An include line inside #if of a file that is itself reached only
  // through such lines is conditional too. Files known other than by an
  // include line are reached; so is every file that a reached file names
  // outside #if.
  void MarkConditionalReach() {
    std::vector<std::vector<size_t>> namesPlainly(set_.files.size());
    std::vector<bool> reached(set_.files.size(), false);
    std::deque<size_t> pending;
    for (size_t index = 0; index < set_.files.size(); ++index) {
      for (const NeedOrigin& origin : set_.files[index].origins) {
        if (origin.kind != NEED_NAMED_INCLUDE) {
          if (!reached[index]) {
            reached[index] = true;
            pending.push_back(index);
          }
        } else if (!origin.conditional) {
          if (auto by = byPath_.find(AsciiUpper(origin.by)); by != byPath_.end())
            namesPlainly[by->second].push_back(index);
        }
      }
    }
    while (!pending.empty()) {
      size_t index = pending.front();
      pending.pop_front();
      for (size_t named : namesPlainly[index]) {
        if (!reached[named]) {
          reached[named] = true;
          pending.push_back(named);
        }
      }
    }
    for (size_t index = 0; index < set_.files.size(); ++index) {
      for (NeedOrigin& origin : set_.files[index].origins) {
        if (origin.kind == NEED_NAMED_INCLUDE) {
          auto by = byPath_.find(AsciiUpper(origin.by));
          if (by != byPath_.end() && !reached[by->second])
            origin.conditional = true;
        }
      }
    }
  }

  DosSystem& system_;
  const NeededFileSettings& settings_;
  WorkingDirectories directories_;
  std::vector<std::string> includeDirectories_;
  std::vector<std::string> libraryDirectories_;
  std::map<std::string, size_t> byPath_;
  std::set<size_t> scannedFiles_;
  std::map<std::string, size_t> lookups_;  // an include's name and directory: the file it found
  std::unordered_map<std::string, size_t> originIndex_;  // OriginKey: the origin's index in its file
  NeededFileSet set_;
};

}  // namespace

NeededFileSet FindNeededFiles(DosSystem& system, TrackedFile& project, const NeededFileSettings& settings) {
  return NeedGathering(system, settings).Gather(project);
}

}  // namespace tremvale
