#include "copy/file_copier.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "copy/copy_pipeline.h"
#include "copy/mirror_path.h"
#include "platform/dos/ascii.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/find_record.h"

namespace tremvale {

namespace {

// A length that no DOS path reaches, to tell a full path that is merely
// too long from one that cannot be formed at all.
constexpr size_t kUnboundedPathSize = 64 * 1024;

constexpr char kOntoItself[] = "Cannot copy a file onto itself!\n";

// What a step of the copy hands back: none to go on with the next step,
// or how the file's copy ended.
using Step = std::optional<CopyOutcome>;
constexpr Step kGoOn = std::nullopt;
// What a step hands back when the visit is to begin again: it found what
// a copy still on the run's pipeline may change, which is now in place.
// (No outcome is negative.)
constexpr CopyOutcome kVisitAgain = static_cast<CopyOutcome>(-1);

// What the end of a file's copy needs of its visit: which file, the paths
// and files it decided on.
struct CopiedFile {
  std::string_view name;  // as the walk handed it over
  uint64_t visitBegan;    // the run's waits for the user when its visit began
  const std::string& sourcePath;
  const std::string& targetPath;
  FileIdentity sourceFile;  // unknown where the search failed oddly
  std::optional<ModificationTime> sourceModified;  // where the host gives it
  FileIdentity targetFile;  // the file it replaces, where known
  bool targetFound;         // the copy existed
  const TargetOrigins::Key& key;
};

// The end of a file's copy, on the run's thread: its replacement where it
// is made here, its block, how its bytes moved, and its place. The same
// for a copy made where it was decided and for one that the run's
// pipeline moved, or handed back unmade.
class CopyEnd {
 public:
  CopyEnd(CopyRun& run, const CopiedFile& file) : run_(run), file_(file) {}

  Step CreateReplacement(std::unique_ptr<ReplacementFile>& output);
  CopyOutcome CopyHere(BinaryStream& input, ReplacementFile& output);
  void Announce();
  Step JudgeBytes(DosError copied);
  Step KeepSourceTime(ReplacementFile& output);
  CopyOutcome PutInPlace(BinaryStream& input, ReplacementFile& output);
  CopyOutcome Refuse(std::string_view message);
  CopyOutcome Fail(std::string_view message);

 private:
  std::string_view CopyReason() const;
  void RememberIfUpToDate(const ReplacementFile& output, FileIdentity written);
  void Tell(CopyDecision decision, std::string_view detail = {});

  CopyRun& run_;
  const CopiedFile& file_;
};

// The date and time of a file's last write, as a search shows them, and
// which file it is.
struct Stamp {
  uint16_t date = 0;
  uint16_t time = 0;
  uint64_t size = 0;
  std::optional<ModificationTime> modified;
  FileIdentity identity;
};

// One call of CopyFile: the source's full path, the target's, and the
// steps between them.
class FileCopier {
 public:
  // The paths start empty, as the observer is told them before they are formed.
  explicit FileCopier(CopyRun& run) : run_(run), sourcePath_(run.paths.source), targetPath_(run.paths.target) {
    sourcePath_.clear();
    targetPath_.clear();
  }

  CopyOutcome Copy(std::string_view source);

 private:
  DosSystem& System() { return run_.system; }

  // The steps, in their order.
  Step FormSourcePath(std::string_view source);
  bool PassesFilter();
  Step FormTargetPath();
  DosNameFault JudgeSourceFolder();
  Step RefuseDosName(DosNameFault fault);
  Step FindSource();
  DosError FindTarget(FindEntry& entry);
  Step CompareWithTarget();
  Step MakeTargetDirectory();
  Step SettleNamesakes();
  Step OpenSource(std::unique_ptr<BinaryStream>& input);
  Step CreateReplacement(std::unique_ptr<ReplacementFile>& output, bool& unnamed);
  CopyOutcome Queue(std::unique_ptr<BinaryStream> input, std::unique_ptr<ReplacementFile> output);
  CopyOutcome CopyHere(BinaryStream& input, ReplacementFile& output);

  // What the steps share.
  bool FormFullSourcePath(std::string& full, std::string_view source);
  bool IsCopyOfAnotherSource(FileIdentity target, std::string& message);
  Step AskAbortRetryFail(std::string_view prompt, std::string_view reason);
  std::string_view CopyReason() const;
  CopyOutcome Remembered(CopyDecision decision);
  CopyOutcome Refuse(std::string_view message);
  CopyOutcome Fail(std::string_view message);
  CopyOutcome Planned(ReplacementFile& output);
  void Tell(CopyDecision decision, std::string_view detail = {});
  const TargetOrigins::Key& TargetKey();
  CopiedFile Copied();
  FileIdentity SourceFile() const { return sourceStamp_ ? sourceStamp_->identity : FileIdentity(); }
  std::optional<ModificationTime> SourceTime() const { return sourceStamp_ ? sourceStamp_->modified : std::nullopt; }
  bool Busy() const { return run_.pipeline && !run_.pipeline->Empty(); }
  Step Drain();
  Step DrainAndVisitAgain();

  CopyRun& run_;
  std::string& sourcePath_;  // in the run's buffers, as targetPath_
  std::string& targetPath_;
  std::optional<Stamp> sourceStamp_;  // none when the search failed oddly
  FileIdentity targetFile_;  // the file at the target's name before the copy, where known
  uint64_t visitBegan_ = 0;  // the run's waits for the user when this visit began
  std::string_view name_;     // the name as the walk handed it over
  bool targetFull_ = true;    // targetPath_ is full as FullPath forms it
  size_t sourceNameStart_ = 0;  // where the name in sourcePath_ starts, after its last backslash
  bool targetFound_ = false;  // the copy exists: a copy would replace it
  std::optional<TargetOrigins::Key> targetKey_;  // targetPath_ as the origins know it, once asked for
};

// A visit of a file not remembered (see CopyFile); a planning run stops
// before the copy.
CopyOutcome FileCopier::Copy(std::string_view source) {
  name_ = source;
  visitBegan_ = run_.knowledge.WaitsSoFar();
  if (Step end = FormSourcePath(source))  // 1. the source's full path
    return *end;
  if (!PassesFilter())  // 2. the exclude and include lists
    return Remembered(DECISION_FILTERED_OUT);
  if (Step end = FormTargetPath())  // 3. the target that mirrors it
    return *end;
  if (Step end = SettleNamesakes())  // the copies on the pipeline that this visit could meet
    return *end;
  if (sourcePath_ == targetPath_)  // 4. never a copy onto itself
    return Fail(kOntoItself);
  if (Step end = FindSource())  // 5. the source's date, asked for while missing
    return *end;
  if (Step end = CompareWithTarget())  // 6. an up-to-date copy is kept
    return *end;
  if (Step end = MakeTargetDirectory())  // 7. the target's directory
    return *end;
  std::unique_ptr<BinaryStream> input;
  if (Step end = OpenSource(input))  // 8. the source, asked for while it cannot be opened
    return *end;
  std::unique_ptr<ReplacementFile> output;
  bool unnamed = false;
  if (Step end = CreateReplacement(output, unnamed))  // 9. the target's replacement
    return *end;
  if (run_.dryRun)
    return Planned(*output);
  if (unnamed)  // 10 to 12 on the pipeline
    return Queue(std::move(input), std::move(output));
  return CopyHere(*input, *output);
}

CopyOutcome FileCopier::CopyHere(BinaryStream& input, ReplacementFile& output) {
  CopiedFile file = Copied();
  return CopyEnd(run_, file).CopyHere(input, output);
}

// A new copy's bytes move on the run's pipeline; the copies that the
// pipeline has finished meanwhile are ended first, in their order, and the
// oldest is waited for when the pipeline is full. One of them may have
// ended the run: this file is then never copied, as on one thread.
CopyOutcome FileCopier::Queue(std::unique_ptr<BinaryStream> input, std::unique_ptr<ReplacementFile> output) {
  CopyPipeline& pipeline = *run_.pipeline;
  if (EndMovedCopies(run_, false) == COPY_FATAL)
    return COPY_FATAL;
  while (pipeline.Full())
    if (EndMovedCopies(run_, true) == COPY_FATAL)
      return COPY_FATAL;
  auto copy = std::make_unique<QueuedCopy>();
  copy->input = std::move(input);
  copy->output = std::move(output);
  copy->name.assign(name_);
  copy->sourcePath = sourcePath_;
  copy->targetPath = targetPath_;
  copy->targetNameHash = NameHash(FileName(targetPath_));
  copy->sourceFile = SourceFile();
  copy->sourceTime = SourceTime();
  copy->visitBegan = visitBegan_;
  pipeline.Queue(std::move(copy));
  return COPY_QUEUED;
}

// ---- The steps ------------------------------------------------------------

// The full path of `source`. A path from the root of a drive that is not
// mapped needs no current directory, so it is given the root: its search
// then fails for the drive, and the prompt names it, where a refusal would
// only say that the path is invalid. Every other name is made full from
// the system's own directories, without a copy of them.
bool FileCopier::FormFullSourcePath(std::string& full, std::string_view source) {
  const WorkingDirectories& directories = System().Directories();
  int drive = DriveOfPath(source);
  bool fromRoot = source.size() > 2 && (source[2] == '\\' || source[2] == '/');
  if (drive < 0 || !fromRoot || directories.directory[drive])
    return FormFullPath(full, source, directories, kUnboundedPathSize);
  WorkingDirectories rooted = directories;
  rooted.directory[drive].emplace(1, '\\');
  return FormFullPath(full, source, rooted, kUnboundedPathSize);
}

// A source is only ever copied by its full path: a name that cannot be
// made full could mirror to a place outside the output tree.
// No DOS name holds a control character: a name that does (one from a
// hostile project file, or a current directory whose host name does) is
// invalid, and is shown with its control characters made visible. Nor
// does a file's name hold a wildcard: searched for, it would give another
// file's date, and its target would be found up to date by the date of
// any copy that the pattern matches.
Step FileCopier::FormSourcePath(std::string_view source) {
  if (source.size() > kMaxPathLength)
    return Refuse("\n\nPath too long, file not copied: " + VisibleText(source) + "\n");
  std::string& full = run_.paths.forming;
  if (!FormFullSourcePath(full, source) || HasControlOrWildcard(full))
    return Refuse("\n\nInvalid path, file not copied: " + VisibleText(source) + "\n");
  if (full.size() > kMaxPathLength)
    return Refuse("\n\nPath too long, file not copied: " + full + "\n");
  sourcePath_.swap(full);
  // A full path separates its components by backslashes alone.
  sourceNameStart_ = sourcePath_.rfind('\\') + 1;
  return kGoOn;
}

// The include list only takes back what the exclude list removed.
bool FileCopier::PassesFilter() {
  int drive = System().CurrentDrive();
  if (!run_.settings.excludes.Matches(sourcePath_, drive))
    return true;
  return run_.settings.includes.Matches(sourcePath_, drive);
}

// A copy's path below the output path is its source's: every folder and
// the name of the source must be DOS names as they stand. A name or
// extension longer than DOS holds, cut to fit, would name another file,
// and two sources would share one copy ('PARSER_TABLE.C' and
// 'PARSER_TOOLS.C' both 'PARSER_T.C') or a copy would land on a sibling
// source; a folder as long would be made under a name no DOS drive holds,
// and so would a name with two dots or a character DOS forbids.
std::string TargetTooLong(std::string_view sourcePath) {
  return "\n\nPath of the copy too long, file not copied: " + std::string(sourcePath) + "\n";
}

// The faults of the source's folders as DOS names, judged again only
// for a folder other than the last one judged.
DosNameFault FileCopier::JudgeSourceFolder() {
  std::string_view folder = std::string_view(sourcePath_).substr(0, sourceNameStart_ - 1);
  CopyPathBuffers& paths = run_.paths;
  if (folder != paths.judgedFolder) {
    paths.judgedFolder.assign(folder);
    paths.judgedFolderFault = JudgeDosPath(folder);
  }
  return paths.judgedFolderFault;
}

// The refusal of a source whose name or folders are no DOS names.
Step FileCopier::RefuseDosName(DosNameFault fault) {
  if (fault == DOS_NAME_TOO_LONG)
    return Refuse("\n\nName too long, file not copied: " + sourcePath_ + "\n");
  if (fault == DOS_NAME_INVALID)
    return Refuse("\n\nInvalid path, file not copied: " + sourcePath_ + "\n");
  return kGoOn;
}

// A copy takes its source's name and folders unchanged, or is not made:
// the name is judged first, the folders once the copy's path is known to
// fit. The source is split once, for the mirrored path.
Step FileCopier::FormTargetPath() {
  if (Step end = RefuseDosName(JudgeDosName(std::string_view(sourcePath_).substr(sourceNameStart_))))
    return end;
  PathParts parts = SplitFullPath(sourcePath_, sourceNameStart_);
  std::string& mirrored = run_.paths.forming;
  bool isMirrored = FormMirrorPath(mirrored, run_.settings.output, parts);
  if (!isMirrored)
    return Refuse(TargetTooLong(sourcePath_));
  // A mirrored target that is full as it stands is the full target: its
  // directory and name are the ones FormMirrorPath measured, so a split
  // would cut nothing. One made full from the current directory may
  // outgrow a DOS directory where the mirrored one did not (a relative
  // output path in a deep current directory). Under a full output path
  // every target is full, the source being full.
  std::string* full = &mirrored;
  const WorkingDirectories& directories = System().Directories();
  if (!run_.settings.output.MirrorsFullPaths(directories) && !IsFullPath(mirrored, directories)) {
    full = &run_.paths.fullTarget;
    if (!FormFullPath(*full, mirrored, System().Directories(), kUnboundedPathSize)) {
      full = &mirrored;
      targetFull_ = false;
    }
    else if (full->size() > kMaxPathLength || SplitPath(*full).cut)
      return Refuse(TargetTooLong(sourcePath_));
  }
  if (Step end = RefuseDosName(JudgeSourceFolder()))
    return end;
  targetPath_.swap(*full);
  // The target ends in the source's path below its drive's root.
  size_t below = sourcePath_.size() - 3;
  if (run_.targetCase != TARGET_CASE_AS_FORMED && targetPath_.size() >= below)
    SpellMirroredPart(targetPath_, targetPath_.size() - below, sourcePath_, run_.targetCase, System(),
                      run_.spellings);
  return kGoOn;
}

// Where the name of a full path starts: after its last backslash.
size_t NameStart(std::string_view full) { return full.rfind('\\') + 1; }

// Any failure but a missing file (a drive that is not mapped) leaves the
// source without a date: it is taken as stale, so that opening it
// reports it. The source's path is full and holds no wildcard: its search
// need not take it apart again.
Step FileCopier::FindSource() {
  FindEntry entry;
  DosError error;
  while ((error = System().FindFile(sourcePath_, sourceNameStart_, entry)) != DOS_OK) {
    if (Step end = DrainAndVisitAgain())
      return end;
    if (error != DOS_FILE_NOT_FOUND)
      break;
    if (Step end = AskAbortRetryFail("\n\nUnable to open file: " + sourcePath_ + "\n  A)bort, R)etry, F)ail ",
                                     "not found"))
      return end;
  }
  if (error == DOS_OK)
    sourceStamp_ = Stamp{entry.date, entry.time, entry.size, entry.modified, entry.identity};
  return kGoOn;
}

// The target's search; a target that could not be made full (see
// FormTargetPath) is searched for as it stands.
DosError FileCopier::FindTarget(FindEntry& entry) {
  if (targetFull_)
    return System().FindFile(targetPath_, NameStart(targetPath_), entry);
  FindRecord record;
  DosError error = System().FindFirstEntry(targetPath_, 0, record);
  entry = std::move(record.entry);
  return error;
}

// A copy is up to date unless it is older than its source. Where the host
// gives both files' times of last write, those decide: DOS stamps miss
// a change within the two seconds of the copy, go back an hour when
// daylight saving time ends, and stop at 1980. Elsewhere the DOS dates and
// times are compared, as unsigned numbers, the date first.
bool IsUpToDate(const FindEntry& target, const Stamp& source) {
  if (target.modified && source.modified)
    return *target.modified >= *source.modified;
  if (target.date != source.date)
    return target.date > source.date;
  return target.time >= source.time;
}

// An extraction's copy carries its source's time, so that the two are
// compared as rsync's quick check compares them: the same size and the
// same time of last write (to the nanosecond where the host has it, else
// the DOS date and time) make the copy up to date; any difference, a
// newer copy too, has it copied again.
bool IsSameAsSource(const FindEntry& target, const Stamp& source) {
  if (target.size != source.size)
    return false;
  if (target.modified && source.modified)
    return *target.modified == *source.modified;
  return target.date == source.date && target.time == source.time;
}

// The target decides whether the file is copied: it is kept when it is
// not older than the source; it ends the run when it is the source itself
// under another name (two drive letters on one folder, a host name in
// another letter case), whose copy would destroy it; and the file is
// refused when the target is the copy of another source of this run.
Step FileCopier::CompareWithTarget() {
  std::string message;
  FindEntry target;
  if (!sourceStamp_ || FindTarget(target) != DOS_OK) {
    if (IsCopyOfAnotherSource(FileIdentity(), message))
      return Refuse(message);
    return kGoOn;
  }
  targetFound_ = true;
  if (target.identity.Known() && target.identity == sourceStamp_->identity)
    return Fail(kOntoItself);
  targetFile_ = target.identity;
  if (IsCopyOfAnotherSource(target.identity, message))
    return Refuse(message);
  // A file reached through a link off the output drive is no copy: the
  // copy is tried, and refused with the reason where it would be written.
  bool upToDate = run_.extract ? IsSameAsSource(target, *sourceStamp_) : IsUpToDate(target, *sourceStamp_);
  if (System().LeavesItsDrive(targetPath_) || !upToDate)
    return kGoOn;
  run_.knowledge.origins.Record(TargetKey(), target.identity, sourcePath_, sourceStamp_->identity);
  return Remembered(DECISION_UP_TO_DATE);
}

// Two sources never share one copy within a run: the one that came second
// is refused, whichever of them is newer. The first one's name may lead
// to this very file by now (rewritten by an editor at a prompt, and
// reached here through another drive letter): then it is the same source.
bool FileCopier::IsCopyOfAnotherSource(FileIdentity target, std::string& message) {
  FileIdentity source = sourceStamp_ ? sourceStamp_->identity : FileIdentity();
  run_.knowledge.origins.LearnTargetsFor(TargetKey(), target, System());
  std::string otherName;
  std::optional<std::string> other =
      run_.knowledge.origins.OtherSource(TargetKey(), target, sourcePath_, source, &otherName);
  if (!other)
    return false;
  FindRecord record;
  if (!otherName.empty() &&
      !(System().FindFirstEntry(otherName, 0, record) == DOS_OK && record.entry.identity == target))
    return false;
  if (source.Known() && System().FindFirstEntry(*other, 0, record) == DOS_OK && record.entry.identity == source)
    return false;
  message = "\n\nSame target as " + *other + ", file not copied: " + sourcePath_ + "\n";
  return true;
}

// A directory that this run made or found already is not made again; one
// to be made is made after the names of the copies before it.
Step FileCopier::MakeTargetDirectory() {
  if (Busy() && !run_.knowledge.IsDirectoryKnown(targetPath_))
    if (Step end = Drain())
      return end;
  std::string message;
  if (run_.knowledge.MakeTargetDirectory(System(), targetPath_, message) == DOS_OK)
    return kGoOn;
  return Fail(message);
}

Step FileCopier::OpenSource(std::unique_ptr<BinaryStream>& input) {
  while (System().OpenFile(sourcePath_, "rb", input) != DOS_OK) {
    if (Step end = DrainAndVisitAgain())
      return end;
    if (Step end = AskAbortRetryFail("\n\nUnable to open file: " + sourcePath_ + " \n  A)bort, R)etry, F)ail ",
                                     "cannot be opened"))
      return end;
  }
  return kGoOn;
}

// The bytes go to a replacement of the target, which takes the target's
// name only once they are all there; on any failure the replacement is
// dropped, the earlier copy stays as it was and the file is not counted.
// A new copy goes to the run's pipeline where it can be made without a
// name (its file is made there, or at the end of its copy where the
// pipeline could not make it); any other is made after the earlier copies
// are in place, as whatever name it takes on the way comes after theirs. A target that
// turns out to hold something all the same, while copies are still on the
// pipeline, is visited again once they are in place: one of them may be
// what it leads to.
Step FileCopier::CreateReplacement(std::unique_ptr<ReplacementFile>& output, bool& unnamed) {
  if (run_.pipeline && !targetFound_) {
    unnamed = System().CreateUnnamedReplacement(targetPath_, output) == DOS_OK && output;
    if (unnamed)
      return kGoOn;
    if (Step end = DrainAndVisitAgain())
      return end;
  }
  if (Step end = Drain())
    return end;
  CopiedFile file = Copied();
  return CopyEnd(run_, file).CreateReplacement(output);
}

// The replacement, with a name where it needs one; a folder of the target
// that this run made and that is gone is made again. The file is the one
// being made, so what a host finds missing is its path: a folder of it is
// gone, or is a file.
Step CopyEnd::CreateReplacement(std::unique_ptr<ReplacementFile>& output) {
  DosError error = run_.knowledge.CreateReplacement(run_.system, file_.targetPath, output);
  if (!output && error == DOS_FILE_NOT_FOUND)
    error = DOS_PATH_NOT_FOUND;
  if (!output)
    return Fail("\n\nUnable to create file: " + VisibleText(file_.targetPath) + " (" + DosErrorText(error) + ")\n");
  return kGoOn;
}

// 10. the "Copying file" block, 11. the bytes, 12. the copy in place,
// counted.
CopyOutcome CopyEnd::CopyHere(BinaryStream& input, ReplacementFile& output) {
  Announce();
  if (Step stop = JudgeBytes(output.CopyFrom(input)))
    return *stop;
  if (Step stop = KeepSourceTime(output))  // an extraction's copy keeps the source's time
    return *stop;
  return PutInPlace(input, output);
}

// The block is formed in one text that the run keeps; the target is made
// visible only when it holds a control character, which nearly none does.
void CopyEnd::Announce() {
  constexpr std::string_view kFrom = "\nCopying file \n  From: ";
  constexpr std::string_view kTo = "\n  To  : ";
  std::string& block = run_.paths.announcement;
  block.assign(kFrom).append(file_.sourcePath).append(kTo);
  if (HasAsciiControl(file_.targetPath))
    block.append(VisibleText(file_.targetPath));
  else
    block.append(file_.targetPath);
  block += '\n';
  run_.system.Write(block);
}

// Bytes that match no version of the source are not put in place.
Step CopyEnd::JudgeBytes(DosError copied) {
  if (copied == DOS_SOURCE_CHANGED)
    return Refuse("\n\nSource changed while it was copied, file not copied: " + file_.sourcePath + "\n");
  if (copied == DOS_READ_FAULT)
    return Fail("\n\nUnable to read file: " + file_.sourcePath + "\n");
  if (copied != DOS_OK)
    return Fail("\n\nUnable to write file: " + VisibleText(file_.targetPath) + " (" + DosErrorText(copied) + ")\n");
  return kGoOn;
}

// Where the source's time is known to the host's precision, the copy
// takes it before it is put in place, so that it never carries another
// time under the target's name. A copy that cannot be given it is not put
// in place: it would be copied again at every extraction, and its date
// would say something untrue.
Step CopyEnd::KeepSourceTime(ReplacementFile& output) {
  if (!run_.extract || !file_.sourceModified)
    return kGoOn;
  DosError error = output.SetModificationTime(*file_.sourceModified);
  if (error != DOS_OK)
    return Refuse("\n\nUnable to give the copy its source's time, file not copied: " +
                  VisibleText(file_.targetPath) + " (" + DosErrorText(error) + ")\n");
  return kGoOn;
}

// The copy takes the target's name. Whatever the run knew of the file it
// replaced holds no longer, even where the rename failed halfway; once in
// place, the target is the copy of this source. The replacement tells
// which file the copy is; a system that cannot is asked by a search, at
// once where the copy replaced a file that the run knows, else only when
// a question needs it (see TargetOrigins::RecordNew).
CopyOutcome CopyEnd::PutInPlace(BinaryStream& input, ReplacementFile& output) {
  // The source was only read, and every read was judged as it arrived: its
  // close has nothing left to lose.
  (void)input.Close();
  DosError error = output.Commit();
  run_.knowledge.Written(file_.targetPath, file_.targetFile);
  if (error != DOS_OK)
    return Fail("\n\nUnable to write file: " + VisibleText(file_.targetPath) + " (" + DosErrorText(error) + ")\n");
  FileIdentity written = output.CommittedFile();
  FindRecord record;
  if (written.Known() || file_.targetFile.Known()) {
    if (!written.Known() && run_.system.FindFirstEntry(file_.targetPath, 0, record) == DOS_OK)
      written = record.entry.identity;
    run_.knowledge.origins.Replaced(file_.targetFile, written);
    run_.knowledge.origins.Record(file_.key, written, file_.sourcePath, file_.sourceFile);
  } else {
    run_.knowledge.origins.RecordNew(file_.key, file_.sourcePath, file_.sourceFile);
  }
  RememberIfUpToDate(output, written);
  ++run_.filesCopied;
  Tell(DECISION_COPY, CopyReason());
  return COPY_DONE;
}

CopyOutcome CopyEnd::Refuse(std::string_view message) {
  Tell(DECISION_REFUSED, message);
  run_.system.Write(message);
  ++run_.filesRefused;
  return COPY_REFUSED;
}

CopyOutcome CopyEnd::Fail(std::string_view message) {
  Tell(DECISION_REFUSED, message);
  run_.system.Write(message);
  return COPY_FATAL;
}

// Why the file is copied: it has no copy, or its copy is older (an
// extraction's: differs from it).
std::string_view CopyEnd::CopyReason() const {
  if (!file_.targetFound)
    return "missing";
  return run_.extract ? "different" : "older";
}

void CopyEnd::Tell(CopyDecision decision, std::string_view detail) {
  if (run_.observer)
    run_.observer->Decided({decision, file_.name, file_.sourcePath, file_.targetPath, detail});
}

// ---- What the steps share ------------------------------------------------------

// A source that cannot be found or opened: the user answers with one key,
// 'A' to end the run, 'F' to give the file up, any other to try again (none
// then). No answer at all ends the run. A planning run asks nothing: the
// file is told as missing, with the prompt a run would show, and given
// up; an extraction asks nothing either, and tells why it is missing.
Step FileCopier::AskAbortRetryFail(std::string_view prompt, std::string_view reason) {
  if (run_.extract) {
    Tell(DECISION_MISSING, reason);
    return COPY_SKIPPED;
  }
  if (run_.dryRun) {
    Tell(DECISION_MISSING, prompt);
    return COPY_SKIPPED;
  }
  if (Step end = Drain())
    return end;
  System().Write(prompt);
  int key = run_.knowledge.AwaitKey(System());
  if (key == DosSystem::END_OF_INPUT) {
    System().Write("\nNo answer could be read (end of input)  process aborted!\n");
    return COPY_FATAL;
  }
  switch (AsciiUpper(char(key))) {
    case 'A':
      return COPY_FATAL;
    case 'F':
      return COPY_SKIPPED;
    default:
      return kGoOn;
  }
}

// What a prompt decided is never remembered: the answer may come after the
// user changed files (the run's knowledge drops a decision from before
// the last wait). A file just copied is remembered at once only where its
// copy is known to be no older than its source (RememberIfUpToDate), else
// at its next visit, when its copy is found up to date: a source dated in
// the future is copied anew at every visit, as without the run's memory.
CopyOutcome FileCopier::Remembered(CopyDecision decision) {
  if (sourceStamp_)
    run_.knowledge.Remember(visitBegan_, name_, sourcePath_, sourceStamp_->identity, targetPath_, targetFile_);
  else
    run_.knowledge.Remember(visitBegan_, name_, sourcePath_);
  Tell(decision);
  return COPY_SKIPPED;
}

// A message comes after the blocks and messages of the copies before it.
CopyOutcome FileCopier::Refuse(std::string_view message) {
  if (Step end = Drain())
    return *end;
  Tell(DECISION_REFUSED, message);
  System().Write(message);
  ++run_.filesRefused;
  return COPY_REFUSED;
}

CopyOutcome FileCopier::Fail(std::string_view message) {
  if (Step end = Drain())
    return *end;
  Tell(DECISION_REFUSED, message);
  System().Write(message);
  return COPY_FATAL;
}

// A planning run stops where the bytes would be written, its planning
// system having answered every question of the steps before as the real
// one would. The planned copy is then put in place, in the plan only, and
// counts as this source's copy from here on, as after a real copy: a
// second source of the same target is planned as the refusal a run would
// make, and a later visit finds the copy up to date.
CopyOutcome FileCopier::Planned(ReplacementFile& output) {
  Tell(DECISION_COPY, CopyReason());
  // A planned commit only records the copy in the plan: it cannot fail.
  (void)output.Commit();
  run_.knowledge.Written(targetPath_, targetFile_);
  FileIdentity planned = output.CommittedFile();
  run_.knowledge.origins.Replaced(targetFile_, planned);
  run_.knowledge.origins.Record(TargetKey(), planned, sourcePath_, SourceFile());
  return COPY_SKIPPED;
}

// A copy known to be no older than its source is what its next visit
// would find up to date: it is remembered at once, and that visit searches
// for neither file. A copy that may be older (its source dated ahead of
// the clock) is not, and is copied anew at every visit. Where an observer
// is told each visit's decision, the next visit finds the copy up to date
// as the plan of the run tells it.
void CopyEnd::RememberIfUpToDate(const ReplacementFile& output, FileIdentity written) {
  if (run_.observer || run_.extract || !file_.sourceModified)
    return;
  std::optional<ModificationTime> noEarlierThan = output.WrittenNoEarlierThan();
  if (noEarlierThan && *noEarlierThan >= *file_.sourceModified)
    run_.knowledge.Remember(file_.visitBegan, file_.name, file_.sourcePath, file_.sourceFile, file_.targetPath,
                            written);
}

// Why the file is copied: it has no copy, or its copy is older (an
// extraction's: differs from it).
std::string_view FileCopier::CopyReason() const {
  if (!targetFound_)
    return "missing";
  return run_.extract ? "different" : "older";
}

// The copies on the pipeline are ended, in their order, before the visit
// goes on; one of them may have ended the run.
Step FileCopier::Drain() {
  if (Busy() && DrainCopies(run_) == COPY_FATAL)
    return COPY_FATAL;
  return kGoOn;
}

// A visit that met what a copy on the pipeline may change begins again
// once the copies are in place; with none on it, it goes on.
Step FileCopier::DrainAndVisitAgain() {
  if (!Busy())
    return kGoOn;
  if (DrainCopies(run_) == COPY_FATAL)
    return COPY_FATAL;
  return kVisitAgain;
}

// A visit that may meet the name of a copy still on the pipeline (the same
// target again, or a source that is a copy of this run) is made after
// that copy is in place, with those before it: only a name tells, where
// links and drive letters lead one path to another's file. Names that
// differ lead to different files, as the copies on the pipeline are new
// ones.
Step FileCopier::SettleNamesakes() {
  if (!Busy())
    return kGoOn;
  std::string_view target = FileName(targetPath_);
  std::string_view source = FileName(sourcePath_);
  uint32_t targetHash = NameHash(target);
  uint32_t sourceHash = NameHash(source);
  bool ended = false;
  while (Busy() && (run_.pipeline->HoldsTargetNamed(target, targetHash) ||
                    run_.pipeline->HoldsTargetNamed(source, sourceHash))) {
    ended = true;
    if (EndMovedCopies(run_, true) == COPY_FATAL)
      return COPY_FATAL;
  }
  // A copy remembered as it was put in place is passed over, as a visit
  // after it is at once.
  if (ended && run_.knowledge.IsRemembered(name_)) {
    TellRemembered(run_, name_);
    return COPY_SKIPPED;
  }
  return kGoOn;
}

// A copy that the pipeline moved ends as one copied where it was decided.
// One whose file the pipeline could not make is made here, as on one
// thread from its replacement on: the copies before it are in place, and
// the visits after it have left nothing that anyone can see.
CopyOutcome EndQueuedCopy(CopyRun& run, QueuedCopy& copy) {
  TargetOrigins::Key key = TargetOrigins::KeyOf(copy.targetUpper, copy.targetPath);
  CopiedFile file{copy.name,       copy.visitBegan, copy.sourcePath, copy.targetPath, copy.sourceFile,
                  copy.sourceTime, FileIdentity(),  false,           key};
  CopyEnd end(run, file);
  if (copy.made != DOS_OK) {
    if (Step stop = end.CreateReplacement(copy.output))
      return *stop;
    return end.CopyHere(*copy.input, *copy.output);
  }
  end.Announce();
  if (Step stop = end.JudgeBytes(copy.copied))
    return *stop;
  return end.PutInPlace(*copy.input, *copy.output);
}

// What the end of the copy needs of this visit.
CopiedFile FileCopier::Copied() {
  return {name_,        visitBegan_, sourcePath_,  targetPath_, SourceFile(),
          SourceTime(), targetFile_, targetFound_, TargetKey()};
}

// The target's path is upper-cased and hashed once for the origins'
// questions and records of the visit; the target is formed by then.
const TargetOrigins::Key& FileCopier::TargetKey() {
  if (!targetKey_)
    targetKey_ = TargetOrigins::KeyOf(run_.paths.targetUpper, targetPath_);
  return *targetKey_;
}

// The run's observer, if it has one, learns what is decided for the file.
void FileCopier::Tell(CopyDecision decision, std::string_view detail) {
  if (run_.observer)
    run_.observer->Decided({decision, name_, sourcePath_, targetPath_, detail});
}

}  // namespace

// An include file that many sources record is remembered at an early visit
// and skipped at the later ones.
CopyOutcome CopyFile(CopyRun& run, std::string_view source) {
  if (run.knowledge.IsRemembered(source)) {
    TellRemembered(run, source);
    return COPY_SKIPPED;
  }
  return CopyUnrememberedFile(run, source);
}

// A visit begins again at most once: the pipeline is empty by then.
CopyOutcome CopyUnrememberedFile(CopyRun& run, std::string_view source) {
  CopyOutcome outcome;
  while ((outcome = FileCopier(run).Copy(source)) == kVisitAgain) {
  }
  return outcome;
}

CopyOutcome EndMovedCopies(CopyRun& run, bool wait) {
  if (!run.pipeline)
    return COPY_DONE;
  while (std::unique_ptr<QueuedCopy> copy = run.pipeline->TakeOldest(wait)) {
    if (EndQueuedCopy(run, *copy) == COPY_FATAL) {
      // The copies after it were never made: on one thread the run ended
      // before their visits.
      while (run.pipeline->TakeOldest(true)) {
      }
      return COPY_FATAL;
    }
    wait = false;
  }
  return COPY_DONE;
}

CopyOutcome DrainCopies(CopyRun& run) {
  while (run.pipeline && !run.pipeline->Empty())
    if (EndMovedCopies(run, true) == COPY_FATAL)
      return COPY_FATAL;
  return COPY_DONE;
}

// Neither full path is formed for a remembered file.
void TellRemembered(CopyRun& run, std::string_view source) {
  if (run.observer)
    run.observer->Decided({DECISION_REMEMBERED, source, {}, {}, {}});
}

}  // namespace tremvale
