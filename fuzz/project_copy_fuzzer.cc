// A structure-aware libFuzzer target of the whole copy. The input decides a
// tree of files on three drives of the in-memory system (dates, aliases,
// host names longer than 8.3, earlier copies in the output tree, injected
// failures), a project file written by the project file builder (file
// list, include files, library directories), the output path, the filespec
// lists, and the keys typed at the prompts (a bounded number, then the end
// of the input, so that every run ends). CopyProject runs on it as the
// driver runs it, and every call the run makes is watched:
//
//   outside-output     every target written, and every directory made, lies
//                      on or beneath the output path;
//   mirrored           every target is the output path followed by its
//                      source's directory and name, none of them cut;
//   two-sources        no target is written from two different sources
//                      (two names of one file are one source, and one
//                      name is one source when the run's own copy
//                      replaced its file);
//   torn-copy          every written target was read whole from its source
//                      and holds exactly the source's bytes;
//   changed-file       no file changes but by a committed copy;
//   no-end             the run ends within a bounded number of calls.
//
// A broken invariant writes the scenario and what broke, then aborts.
// TREMVALE_FUZZ_COUNT=two-sources,... (names as above) turns the named
// ones into counted reports instead, so that a campaign can go on past a
// known fault; the counts are written when the process ends.
// TREMVALE_FUZZ_SHOW=1 writes every run's scenario and transcript, to see
// what an input does.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "copy/copy_run.h"
#include "copy/project_copy.h"
#include "platform/dos/ascii.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/forwarding_dos_system.h"
#include "testing/virtual_dos_system.h"
#include "testing/project_file_builder.h"
#include "project/project_format.h"
#include "project/tracked_file.h"

namespace tremvale {
namespace {

// ---- Reporting -------------------------------------------------------------

enum Invariant { OUTSIDE_OUTPUT, MIRRORED, TWO_SOURCES, TORN_COPY, CHANGED_FILE, NO_END, kInvariantCount };
constexpr std::array<const char*, kInvariantCount> kInvariantNames = {"outside-output", "mirrored", "two-sources",
                                                                      "torn-copy", "changed-file", "no-end"};

struct Reports {
  std::array<bool, kInvariantCount> counted{};
  std::array<uint64_t, kInvariantCount> counts{};
  std::map<std::string, uint64_t> countsByKind;  // "invariant: kind"
  uint64_t runs = 0;
};

Reports& TheReports() {
  static Reports reports;
  return reports;
}

void WriteCounts() {
  const Reports& reports = TheReports();
  for (int i = 0; i < kInvariantCount; ++i) {
    if (reports.counted[i])
      std::fprintf(stderr, "project copy fuzzer: %s broken %llu times in %llu runs\n", kInvariantNames[i],
                   static_cast<unsigned long long>(reports.counts[i]), static_cast<unsigned long long>(reports.runs));
  }
  for (const auto& [kind, count] : reports.countsByKind)
    std::fprintf(stderr, "project copy fuzzer:   %s: %llu\n", kind.c_str(), static_cast<unsigned long long>(count));
}

void ReadCountedInvariants() {
  const char* names = std::getenv("TREMVALE_FUZZ_COUNT");
  if (!names)
    return;
  for (std::string_view name : SplitAtDelimiters(names, ",")) {
    bool known = false;
    for (int i = 0; i < kInvariantCount; ++i) {
      if (name == kInvariantNames[i])
        TheReports().counted[i] = known = true;
    }
    if (!known) {
      std::fprintf(stderr, "project copy fuzzer: TREMVALE_FUZZ_COUNT names no invariant '%.*s'\n",
                   static_cast<int>(name.size()), name.data());
      std::exit(2);
    }
  }
  std::atexit(WriteCounts);
}

// What the input built, in words, for a report that a person can replay.
std::string scenario;

void Describe(const std::string& line) { scenario += "  " + line + "\n"; }

// A counted invariant is written in full the first few times of each
// `kind` (a short name of how it broke) only.
void Broken(Invariant invariant, const std::string& details, const std::string& kind = "") {
  Reports& reports = TheReports();
  ++reports.counts[invariant];
  std::string kindName = std::string(kInvariantNames[invariant]) + (kind.empty() ? "" : ": " + kind);
  uint64_t count = ++reports.countsByKind[kindName];
  if (!reports.counted[invariant] || count <= 3)
    std::fprintf(stderr, "project copy fuzzer: invariant %s broken: %s\nscenario:\n%s\n", kindName.c_str(),
                 details.c_str(), scenario.c_str());
  if (!reports.counted[invariant])
    std::abort();
}

std::string Upper(std::string_view text) { return AsciiUpper(text); }

// Whether a full path holds a component longer than a DOS name allows.
bool HasLongComponent(std::string_view path) {
  for (std::string_view component : SplitAtDelimiters(path.substr(std::min<size_t>(path.size(), 2)), "\\")) {
    size_t dot = component.rfind('.');
    std::string_view name = component.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : component.substr(dot + 1);
    if (name.size() > 8 || extension.size() > 3)
      return true;
  }
  return false;
}

// How two sources of one target came to share it.
std::string HowTheyMeet(const std::string& first, const std::string& second) {
  if (first.size() > 2 && second.size() > 2 && first.substr(2) == second.substr(2))
    return "one path on two drives";
  if (HasLongComponent(first) || HasLongComponent(second))
    return "names cut to 8.3";
  return "other";
}

// ---- The watched system ------------------------------------------------------

// One source as it was opened for a copy: which file, its bytes then, and
// how much of it the copy read.
struct SourceRead {
  std::string key;  // full path, upper case
  int file = 0;     // the file's number; names of one file share it
  std::string bytes;
  uint64_t read = 0;
  bool readToEnd = false;
};

class WatchedSystem;

class WatchedStream : public BinaryStream {
 public:
  WatchedStream(std::unique_ptr<BinaryStream> inner, std::shared_ptr<SourceRead> source)
      : inner_(std::move(inner)), source_(std::move(source)) {}
  size_t Read(void* buffer, size_t count) override {
    size_t got = inner_->Read(buffer, count);
    source_->read += got;
    if (got < count && !inner_->HasError())
      source_->readToEnd = true;
    return got;
  }
  size_t Write(const void* buffer, size_t count) override { return inner_->Write(buffer, count); }
  bool Seek(uint64_t position) override { return inner_->Seek(position); }
  bool Skip(uint64_t count) override { return inner_->Skip(count); }
  bool HasError() const override { return inner_->HasError(); }
  bool AtEnd() const override { return inner_->AtEnd(); }
  void ClearError() override { inner_->ClearError(); }
  DosError Close() override { return inner_->Close(); }

 private:
  std::unique_ptr<BinaryStream> inner_;
  std::shared_ptr<SourceRead> source_;
};

class WatchedReplacement : public ReplacementFile {
 public:
  WatchedReplacement(WatchedSystem& system, std::unique_ptr<ReplacementFile> inner, std::string target,
                     std::shared_ptr<SourceRead> source)
      : system_(system), inner_(std::move(inner)), target_(std::move(target)), source_(std::move(source)) {}
  DosError Write(const void* buffer, size_t count) override {
    DosError error = inner_->Write(buffer, count);
    if (error == DOS_OK)
      written_.append(static_cast<const char*>(buffer), count);
    return error;
  }
  DosError SetModificationTime(const ModificationTime& modified) override {
    return inner_->SetModificationTime(modified);
  }
  DosError Commit() override;
  FileIdentity CommittedFile() const override { return inner_->CommittedFile(); }

 private:
  WatchedSystem& system_;
  std::unique_ptr<ReplacementFile> inner_;
  std::string target_;  // full path, upper case
  std::shared_ptr<SourceRead> source_;
  std::string written_;
};

// Forwards every call to the in-memory system (the calls it does not
// watch through its base) and checks what the copy does with it. With `hostNames`, a search for an exact name also finds a
// file whose name is longer than 8.3, as the host's search does.
class WatchedSystem : public ForwardingDosSystem {
 public:
  static constexpr uint64_t kCallLimit = 20000;

  WatchedSystem(VirtualDosSystem& inner, std::string outputKey, std::string projectKey, bool hostNames)
      : ForwardingDosSystem(inner), inner_(inner), outputKey_(std::move(outputKey)), projectKey_(std::move(projectKey)), hostNames_(hostNames) {
    for (const std::string& path : inner_.Entries()) {
      if (path.back() == '\\')
        continue;
      uint64_t identity = inner_.Stamp(path)->identity.file;
      auto [it, added] = fileOfIdentity_.emplace(identity, static_cast<int>(fileOfIdentity_.size()) + 1);
      before_[Upper(path)] = {path, *inner_.Contents(path)};
      fileOfKey_[Upper(path)] = it->second;
    }
  }

  DosError FindFirstEntry(std::string_view pattern, uint8_t attributeMask, FindRecord& record) override {
    Call();
    DosError error = inner_.FindFirstEntry(pattern, attributeMask, record);
    if (error == DOS_FILE_NOT_FOUND && hostNames_ && !HasWildcards(pattern) &&
        inner_.Contents(pattern)) {
      record = FindRecord();
      record.matches.push_back(*inner_.Stamp(pattern));
      return FindNextEntry(record);
    }
    return error;
  }

  // Answered by the search it stands for, watched as that is.
  DosError FindFile(std::string_view path, size_t, FindEntry& entry) override { return FindFileBySearch(path, entry); }

  DosError MakeDirectory(std::string_view path) override {
    Call();
    DosError error = inner_.MakeDirectory(path);
    std::optional<std::string> full = FullPath(path, Directories());
    if (error == DOS_OK && full) {
      std::string key = Upper(*full) + "\\";
      if (!key.starts_with(outputKey_) && !outputKey_.starts_with(key))
        Broken(OUTSIDE_OUTPUT, "made the directory " + *full + " outside the output path " + outputKey_);
    }
    return error;
  }

  DosError PathExists(std::string_view path) override {
    Call();
    return inner_.PathExists(path);
  }

  DosError OpenFile(std::string_view path, std::string_view mode, std::unique_ptr<BinaryStream>& stream) override {
    Call();
    DosError error = inner_.OpenFile(path, mode, stream);
    std::optional<std::string> full = FullPath(path, Directories());
    if (!stream || !full || Upper(*full) == projectKey_)
      return error;
    if (mode != "rb") {
      Broken(CHANGED_FILE, "opened " + *full + " for writing with mode " + std::string(mode));
      return error;
    }
    auto source = std::make_shared<SourceRead>();
    source->key = Upper(*full);
    source->file = FileOf(source->key);
    source->bytes = *inner_.Contents(path);
    lastSource_ = source;
    stream = std::make_unique<WatchedStream>(std::move(stream), source);
    return error;
  }

  DosError CreateReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) override {
    Call();
    DosError error = inner_.CreateReplacement(path, file);
    std::optional<std::string> full = FullPath(path, Directories());
    if (!file || !full)
      return error;
    file = std::make_unique<WatchedReplacement>(*this, std::move(file), Upper(*full), lastSource_);
    return error;
  }

  void Write(std::string_view text) override {
    Call();
    inner_.Write(text);
  }
  bool KeyAvailable() override {
    Call();
    return inner_.KeyAvailable();
  }
  int ReadKeyEcho() override {
    Call();
    return inner_.ReadKeyEcho();
  }

  // A replacement of `target`, written with `written`, took its place.
  void Committed(const std::string& target, const std::shared_ptr<SourceRead>& source, const std::string& written) {
    if (!target.starts_with(outputKey_))
      Broken(OUTSIDE_OUTPUT, "wrote " + target + " outside the output path " + outputKey_);
    if (source && target != outputKey_ + source->key.substr(3))
      Broken(MIRRORED, "wrote " + target + " from " + source->key + ", which mirrors to " + outputKey_ +
                           source->key.substr(3),
             HasLongComponent(source->key) ? "names cut to 8.3" : "other");
    if (!source) {
      Broken(TORN_COPY, "wrote " + target + " without having opened a source");
      return;
    }
    if (!source->readToEnd || source->read != source->bytes.size() || written != source->bytes)
      Broken(TORN_COPY, "wrote " + target + " with " + std::to_string(written.size()) + " bytes from " + source->key +
                            " (" + std::to_string(source->bytes.size()) + " bytes, " + std::to_string(source->read) +
                            " read" + (source->readToEnd ? " to its end" : "") + ")" +
                            (written == source->bytes ? "" : ", bytes differ"));
    // One name is one source, also when the run's own copy has replaced
    // its file meanwhile (an output tree that holds sources): its copy is
    // then brought up to date, not shared.
    auto [earlier, first] = writtenFrom_.emplace(target, Written{source->file, source->key});
    if (!first && earlier->second.file != source->file && earlier->second.key != source->key)
      Broken(TWO_SOURCES,
             "wrote " + target + " from " + earlier->second.key + " and then from " + source->key +
                 ", two different files",
             HowTheyMeet(earlier->second.key, source->key));
    // The copy is now a name of its source's bytes.
    fileOfKey_[target] = source->file;
    committed_.insert(target);
  }

  // After the run: every file that no copy was committed to is as it was.
  void CheckUnchanged() {
    for (const auto& [key, file] : before_) {
      if (committed_.count(key))
        continue;
      std::optional<std::string> now = inner_.Contents(file.path);
      if (!now || *now != file.bytes)
        Broken(CHANGED_FILE, file.path + (now ? " changed" : " vanished") + " without a copy onto it");
    }
  }

 private:
  struct Before {
    std::string path;
    std::string bytes;
  };
  struct Written {
    int file;
    std::string key;
  };

  void Call() {
    if (++calls_ < kCallLimit)
      return;
    Broken(NO_END, "the run made " + std::to_string(kCallLimit) + " calls and goes on");
    std::abort();  // even where counted: a run that does not end cannot go on
  }

  int FileOf(const std::string& key) {
    auto found = fileOfKey_.find(key);
    if (found != fileOfKey_.end())
      return found->second;
    int file = static_cast<int>(fileOfIdentity_.size() + fileOfKey_.size()) + 1000;
    fileOfKey_[key] = file;
    return file;
  }

  VirtualDosSystem& inner_;
  std::string outputKey_;   // full output path, upper case, ending in a backslash
  std::string projectKey_;  // the project file, which the walk reads itself
  bool hostNames_;
  uint64_t calls_ = 0;
  std::map<uint64_t, int> fileOfIdentity_;
  std::map<std::string, int> fileOfKey_;
  std::map<std::string, Before> before_;
  std::map<std::string, Written> writtenFrom_;
  std::set<std::string> committed_;
  std::shared_ptr<SourceRead> lastSource_;
};

DosError WatchedReplacement::Commit() {
  DosError error = inner_->Commit();
  if (error == DOS_OK)
    system_.Committed(target_, source_, written_);
  return error;
}

// ---- The scenario ------------------------------------------------------------

constexpr const char* kDirectories[] = {"\\", "\\INC\\", "\\SRC\\", "\\SRC\\SUB\\", "\\LIB\\", "\\OUT\\",
                                        "\\TC\\INCLUDE\\", "\\OUT\\SRC\\"};
constexpr const char* kNames[] = {"A.H",        "B.H",          "MAIN.C",         "UTIL.C",
                                  "X",          "GRAPH.LIB",    "LONGNAME.C",     "LONGNAME1.C",
                                  "PARSER_T.C", "PARSER_TABLE.C", "PARSER_TOOLS.C", "STDIO.H"};
constexpr char kTreeDrives[] = {'C', 'E', 'D'};
constexpr const char* kOutputPaths[] = {"D:\\OUT\\", "D:\\", "C:\\OUT\\", "E:\\BACK\\", "OUT\\", "C:\\",
                                        "D:\\A\\B\\", "C:\\SRC\\"};
constexpr const char* kFileLists[] = {"", "C:\\INC\\*.H", "\\SRC\\*.*", "C:\\SRC\\MAIN.C;E:\\INC\\", "*.C",
                                      "C:\\SRC\\PARSER_TABLE.C", "E:\\INC\\A.H;C:\\INC\\A.H"};
constexpr TargetCase kTargetCases[] = {TARGET_CASE_HOST, TARGET_CASE_UPPER, TARGET_CASE_LOWER};
constexpr const char* kLibraryDirectories[] = {"C:\\LIB", "E:\\LIB\\;C:\\LIB", "D:\\NONE;C:\\TC\\INCLUDE"};

template <typename T, size_t N>
T Pick(FuzzedDataProvider& input, const T (&choices)[N]) {
  return choices[input.ConsumeIntegralInRange<size_t>(0, N - 1)];
}

std::string TreePath(FuzzedDataProvider& input) {
  return std::string(1, Pick(input, kTreeDrives)) + ":" + Pick(input, kDirectories) + Pick(input, kNames);
}

// A name as a project file may record it: full, relative to the current
// directory, lower case, with slashes or a "..".
std::string RecordedName(FuzzedDataProvider& input) {
  std::string path = TreePath(input);
  switch (input.ConsumeIntegralInRange(0, 7)) {
    case 1: return path.substr(2);  // no drive
    case 2: return path.substr(path.rfind('\\') + 1);  // a bare name
    case 3: return "..\\" + path.substr(path.rfind('\\') + 1);
    case 4: {
      std::string lower;
      for (char c : path)
        lower += AsciiLower(c);
      return lower;
    }
    case 5: {
      for (char& c : path)
        c = c == '\\' ? '/' : c;
      return path;
    }
    case 6: return "GRAPH.LIB";
    default: return path;
  }
}

// 1995-06-15, give or take some days and seconds.
void AddTreeFile(VirtualDosSystem& system, FuzzedDataProvider& input, const std::string& path) {
  std::string bytes = path + "#" + std::to_string(input.ConsumeIntegral<uint8_t>());
  bytes.append(input.ConsumeIntegralInRange<size_t>(0, 3) * 100, 'x');
  int days = input.ConsumeIntegralInRange(-3, 3);
  int seconds = input.ConsumeIntegralInRange(0, 3);
  uint16_t date = PackDosDate(1995, 6, 15 + days);
  uint16_t time = PackDosTime(12, 0, seconds * 2);
  system.AddFile(path, bytes, date, time);
  Describe("file " + path + " (" + std::to_string(bytes.size()) + " bytes, 1995-06-" + std::to_string(15 + days) +
           " 12:00:0" + std::to_string(seconds * 2) + ")");
}

void BuildTree(VirtualDosSystem& system, FuzzedDataProvider& input) {
  int files = input.ConsumeIntegralInRange(1, 14);
  std::vector<std::string> made;
  for (int i = 0; i < files; ++i) {
    std::string path = TreePath(input);
    if (!made.empty() && input.ConsumeIntegralInRange(0, 7) == 0) {
      std::string existing = made[input.ConsumeIntegralInRange<size_t>(0, made.size() - 1)];
      if (Upper(existing) != Upper(path)) {
        system.AliasFile(path, existing);
        Describe("alias " + path + " of " + existing);
        made.push_back(path);
        continue;
      }
    }
    AddTreeFile(system, input, path);
    made.push_back(path);
  }
  // Failures at a few of the files.
  for (int failures = input.ConsumeIntegralInRange(0, 2); failures > 0 && !made.empty(); --failures) {
    std::string path = made[input.ConsumeIntegralInRange<size_t>(0, made.size() - 1)];
    switch (input.ConsumeIntegralInRange(0, 2)) {
      case 0:
        system.FailOpen(path);
        Describe("every open of " + path + " fails");
        break;
      case 1: {
        uint64_t bytes = input.ConsumeIntegralInRange<uint64_t>(0, 40);
        system.FailReadAfter(path, bytes);
        Describe("reading " + path + " fails after " + std::to_string(bytes) + " bytes");
        break;
      }
      default: {
        uint64_t bytes = input.ConsumeIntegralInRange<uint64_t>(0, 40);
        system.FailWriteAfter(path, bytes, DOS_DISK_FULL);
        Describe("writing " + path + " fails after " + std::to_string(bytes) + " bytes (disk full)");
        break;
      }
    }
  }
}

ByteVector BuildProject(FuzzedDataProvider& input) {
  NodeTableBuilder dependencies;
  FileListBuilder fileList;
  int entries = input.ConsumeIntegralInRange(1, 8);
  for (int i = 0; i < entries; ++i) {
    std::string name = RecordedName(input);
    uint16_t list = kNoDependencyNode;
    std::string includes;
    if (input.ConsumeBool()) {
      std::vector<uint16_t> nodes;
      for (int k = input.ConsumeIntegralInRange(1, 4); k > 0; --k) {
        std::string include = RecordedName(input);
        nodes.push_back(dependencies.NameNode(include));
        includes += (includes.empty() ? "" : ", ") + include;
      }
      list = dependencies.DependencyList(nodes);
    }
    fileList.Entry(name, list);
    Describe("project entry " + name + (includes.empty() ? "" : " with include files " + includes));
  }
  fileList.Entry("", kNoDependencyNode, true);
  ProjectFileBuilder project;
  project.Header();
  if (input.ConsumeBool()) {
    std::string directories = Pick(input, kLibraryDirectories);
    project.Record(kOptionTag, OptionChainBuilder().Text(kOptionLibraryDirectories, directories, 128).End().Bytes());
    Describe("library directories " + directories);
  }
  project.Record(kFileListTag, fileList.Bytes()).Record(kDependencyTag, dependencies.Bytes()).End();
  return project.Bytes();
}

std::string Keys(FuzzedDataProvider& input) {
  static constexpr char kKeys[] = {'A', 'R', 'F', 'r', 'f', 'x'};
  std::string keys;
  for (size_t count = input.ConsumeIntegralInRange<size_t>(0, 12); count > 0; --count)
    keys += Pick(input, kKeys);
  return keys;
}

void FuzzOne(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  scenario.clear();
  ++TheReports().runs;

  VirtualDosSystem system;
  system.MapDrive('D');
  system.MapDrive('E');
  bool inSource = input.ConsumeBool();
  system.MapDrive('C', inSource ? "\\SRC" : "\\");
  Describe(std::string("drives C: (current, current directory ") + (inSource ? "\\SRC" : "\\") + "), D:, E:");
  BuildTree(system, input);
  bool hostNames = input.ConsumeBool();
  if (hostNames)
    Describe("a search for an exact name finds names longer than 8.3, as on the host");

  ByteVector project = BuildProject(input);
  const std::string projectPath = "C:\\PROJECT.PRJ";
  system.AddFile(projectPath, std::string(project.begin(), project.end()));

  std::string outputPath = Pick(input, kOutputPaths);
  std::string exclude = input.ConsumeBool() ? Pick(input, kFileLists) : "";
  std::string include = input.ConsumeBool() ? Pick(input, kFileLists) : "";
  bool copyDependencies = input.ConsumeIntegralInRange(0, 3) != 0;
  std::string keys = Keys(input);
  system.QueueKeys(keys);
  Describe("output path " + outputPath + ", exclude list \"" + exclude + "\", include list \"" + include +
           "\", dependencies " + (copyDependencies ? "on" : "off") + ", keys \"" + keys + "\"");

  // An extraction, now and then: no prompts, kept times, the quick check
  // and a letter case of its own; every invariant holds for it as well.
  bool extract = input.ConsumeBool();
  TargetCase letterCase = extract ? Pick(input, kTargetCases) : TARGET_CASE_AS_FORMED;
  if (extract)
    Describe("an extraction, letter case " + std::to_string(int(letterCase)));

  std::string outputKey = Upper(*FullPath(outputPath, system.Directories()));
  if (outputKey.back() != '\\')
    outputKey += '\\';
  WatchedSystem watched(system, outputKey, Upper(projectPath), hostNames);
  CopySettings settings;
  settings.output = OutputRoot(outputPath);
  settings.copyDependencies = copyDependencies;
  settings.excludes = FileList(exclude);
  settings.includes = FileList(include);
  CopyRun watchedRun(watched, settings);
  watchedRun.extract = extract;
  watchedRun.targetCase = letterCase;
  TrackedFile file;
  if (file.Open(watched, projectPath, "rb") != DOS_OK)
    std::abort();
  CopyProject(watchedRun, file);
  (void)file.Close();  // the project file was only read
  watched.CheckUnchanged();
  if (std::getenv("TREMVALE_FUZZ_SHOW"))
    std::fprintf(stderr, "scenario:\n%s\ntranscript:%s\n\n", scenario.c_str(), system.Output().c_str());
}

}  // namespace
}  // namespace tremvale

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tremvale::ReadCountedInvariants();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tremvale::FuzzOne(data, size);
  return 0;
}
