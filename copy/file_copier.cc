#include "copy/file_copier.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "copy/file_list_match.h"
#include "copy/mirror_path.h"
#include "copy/target_directory.h"
#include "platform/ascii.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/find_record.h"
#include "platform/short_name.h"

namespace tremvale {

namespace {

// A length that no DOS path reaches, to tell a full path that is merely
// too long from one that cannot be formed at all.
constexpr size_t kUnboundedPathSize = 64 * 1024;

enum StepResult { STEP_GO_ON, STEP_SKIP, STEP_REFUSE, STEP_FATAL };

constexpr char kOntoItself[] = "Cannot copy a file onto itself!\n";

// The user's answer at an Abort/Retry/Fail prompt.
enum Answer { ANSWER_ABORT, ANSWER_RETRY, ANSWER_FAIL, ANSWER_NONE };

// The date and time of a file's last write, as a search shows them, and
// which file it is.
struct Stamp {
  uint16_t date = 0;
  uint16_t time = 0;
  std::optional<ModificationTime> modified;
  FileIdentity identity;
};

// One call of CopyFile: the source's full path, the target's, and the
// steps between them.
class FileCopier {
 public:
  FileCopier(CopyRun& run, std::string_view outputPath) : run_(run), outputPath_(outputPath) {}

  CopyOutcome Copy(std::string_view source);

 private:
  DosSystem& System() { return run_.system; }

  CopyOutcome Refuse(std::string_view message);
  CopyOutcome Fail(std::string_view message);

  WorkingDirectories DirectoriesFor(std::string_view source);
  bool FormSourcePath(std::string_view source, std::string& message);
  bool PassesFilter();
  bool FormTargetPath(std::string& message);
  StepResult FindSource();
  StepResult CompareWithTarget(std::string& message);
  bool IsCopyOfAnotherSource(FileIdentity target, std::string& message);
  void NoteWritten();
  bool MakeTargetDirectory();
  std::unique_ptr<ReplacementFile> CreateReplacement(int& error);
  StepResult OpenSource(std::unique_ptr<BinaryStream>& input);
  CopyOutcome CopyContents(BinaryStream& input);
  Answer ReadAnswer();
  void Prompt(std::string_view text);
  void Settle(std::string_view source);
  void Tell(CopyDecision decision, std::string_view detail = {});
  CopyOutcome Planned();

  CopyRun& run_;
  std::string_view outputPath_;
  std::string sourcePath_;
  std::string targetPath_;
  std::optional<Stamp> sourceStamp_;  // none when the search failed oddly
  FileIdentity targetFile_;  // the file at the target's name before the copy, where known
  bool prompted_ = false;  // this call asked the user something
  std::string_view name_;     // the name as the walk handed it over
  bool targetFound_ = false;  // the copy exists: a copy would replace it
};

CopyOutcome FileCopier::Copy(std::string_view source) {
  // An include file that many sources record is settled at an early visit.
  name_ = source;
  if (run_.memo.IsSettled(source, outputPath_)) {
    Tell(DECISION_SETTLED);
    return COPY_SKIPPED;
  }
  std::string message;
  if (!FormSourcePath(source, message))
    return Refuse(message);
  if (!PassesFilter()) {
    Settle(source);
    Tell(DECISION_FILTERED_OUT);
    return COPY_SKIPPED;
  }
  if (!FormTargetPath(message))
    return Refuse(message);
  if (sourcePath_ == targetPath_)
    return Fail(kOntoItself);

  StepResult found = FindSource();
  if (found != STEP_GO_ON)
    return found == STEP_SKIP ? COPY_SKIPPED : COPY_FATAL;
  StepResult compared = CompareWithTarget(message);
  if (compared == STEP_REFUSE)
    return Refuse(message);
  if (compared != STEP_GO_ON) {
    if (compared == STEP_SKIP) {
      Settle(source);
      Tell(DECISION_UP_TO_DATE);
    }
    return compared == STEP_SKIP ? COPY_SKIPPED : COPY_FATAL;
  }
  if (!run_.dryRun && !MakeTargetDirectory())
    return COPY_FATAL;

  std::unique_ptr<BinaryStream> input;
  StepResult opened = OpenSource(input);
  if (opened != STEP_GO_ON)
    return opened == STEP_SKIP ? COPY_SKIPPED : COPY_FATAL;
  if (run_.dryRun)
    return Planned();
  return CopyContents(*input);
}

// What a prompt decided is never settled: the answer may come after the
// user changed files. A file just copied is settled only at its next
// visit, when its copy is found up to date: a source dated in the future
// is copied anew at every visit, as without the run's memory.
void FileCopier::Settle(std::string_view source) {
  if (prompted_)
    return;
  if (sourceStamp_)
    run_.memo.Settle(source, outputPath_, sourcePath_, sourceStamp_->identity, targetPath_, targetFile_);
  else
    run_.memo.Settle(source, outputPath_, sourcePath_);
}

// The user may change any file while the prompt waits: nothing that the
// run knew before it holds any longer.
void FileCopier::Prompt(std::string_view text) {
  prompted_ = true;
  run_.memo.Clear();
  System().Write(text);
}

// The run's observer, if it has one, learns what is decided for the file.
void FileCopier::Tell(CopyDecision decision, std::string_view detail) {
  if (run_.observer)
    run_.observer->Decided({decision, name_, sourcePath_, targetPath_, detail});
}

// A planning run stops where the copy would begin. The target counts as
// this source's copy from here on, as after a real copy, so that a second
// source of the same target is planned as the refusal a run would make.
CopyOutcome FileCopier::Planned() {
  Tell(DECISION_COPY, targetFound_ ? "older" : "missing");
  run_.origins.Record(targetPath_, targetFile_, sourcePath_, sourceStamp_ ? sourceStamp_->identity : FileIdentity());
  return COPY_SKIPPED;
}

CopyOutcome FileCopier::Refuse(std::string_view message) {
  Tell(DECISION_REFUSED, message);
  System().Write(message);
  ++run_.filesRefused;
  return COPY_REFUSED;
}

CopyOutcome FileCopier::Fail(std::string_view message) {
  Tell(DECISION_REFUSED, message);
  System().Write(message);
  return COPY_FATAL;
}

// The working directories for making `source` full. A path from the root
// of a drive that is not mapped needs no current directory, so it is given
// the root: its search then fails for the drive, and the prompt names it,
// where a refusal would only say that the path is invalid.
WorkingDirectories FileCopier::DirectoriesFor(std::string_view source) {
  WorkingDirectories directories = System().Directories();
  int drive = DriveOfPath(source);
  bool fromRoot = source.size() > 2 && (source[2] == '\\' || source[2] == '/');
  if (drive >= 0 && fromRoot && !directories.directory[drive])
    directories.directory[drive] = "\\";
  return directories;
}

// A source is only ever copied by its full path: a name that cannot be
// made full could mirror to a place outside the output tree.
// No DOS name holds a control character: a name that does (one from a
// hostile project file, or a current directory whose host name does) is
// invalid, and is shown with its control characters made visible. Nor
// does a file's name hold a wildcard: searched for, it would give another
// file's date, and its target would be found up to date by the date of
// any copy that the pattern matches.
bool FileCopier::FormSourcePath(std::string_view source, std::string& message) {
  if (source.size() > kMaxPathLength) {
    message = "\n\nPath too long, file not copied: " + VisibleText(source) + "\n";
    return false;
  }
  std::optional<std::string> full = FullPath(source, DirectoriesFor(source), kUnboundedPathSize);
  if (!full || HasAsciiControl(*full) || HasWildcards(*full)) {
    message = "\n\nInvalid path, file not copied: " + VisibleText(source) + "\n";
    return false;
  }
  if (full->size() > kMaxPathLength) {
    message = "\n\nPath too long, file not copied: " + *full + "\n";
    return false;
  }
  sourcePath_ = *full;
  return true;
}

// The include list only takes back what the exclude list removed.
bool FileCopier::PassesFilter() {
  int drive = System().CurrentDrive();
  if (run_.ExcludeList.empty() || !MatchesFileList(sourcePath_, run_.ExcludeList, drive))
    return true;
  return !run_.IncludeList.empty() && MatchesFileList(sourcePath_, run_.IncludeList, drive);
}

// True when the name or extension of `path` (a full path) is longer than
// a DOS name holds: cut to fit, it would name another file, and two
// sources would share one copy ('PARSER_TABLE.C' and 'PARSER_TOOLS.C'
// both 'PARSER_T.C') or a copy would land on a sibling source.
bool NameWouldBeCut(std::string_view path) {
  std::string_view written = FileName(path);
  PathParts parts = SplitPath(path);
  return parts.name.size() + parts.extension.size() != written.size();
}

// A copy takes its source's name unchanged, or is not made.
bool FileCopier::FormTargetPath(std::string& message) {
  if (NameWouldBeCut(sourcePath_)) {
    message = "\n\nName too long, file not copied: " + sourcePath_ + "\n";
    return false;
  }
  std::optional<std::string> mirrored = MirrorPath(outputPath_, sourcePath_);
  std::optional<std::string> full;
  if (mirrored)
    full = FullPath(*mirrored, System().Directories(), kUnboundedPathSize);
  // The full target's directory may outgrow a DOS directory where the
  // mirrored one did not (a relative output path in a deep current
  // directory).
  if (!mirrored || (full && (full->size() > kMaxPathLength || SplitPath(*full).cut))) {
    message = "\n\nPath of the copy too long, file not copied: " + sourcePath_ + "\n";
    return false;
  }
  targetPath_ = full ? *full : *mirrored;
  return true;
}

StepResult FileCopier::FindSource() {
  FindRecord record;
  int error;
  while ((error = System().FindFirstEntry(sourcePath_, 0, record)) == DOS_FILE_NOT_FOUND) {
    std::string prompt = "\n\nUnable to open file: " + sourcePath_ + "\n  A)bort, R)etry, F)ail ";
    if (run_.dryRun) {
      Tell(DECISION_MISSING, prompt);
      return STEP_SKIP;
    }
    Prompt(prompt);
    Answer answer = ReadAnswer();
    if (answer == ANSWER_FAIL)
      return STEP_SKIP;
    if (answer != ANSWER_RETRY)
      return STEP_FATAL;
  }
  // Any other failure (a drive that is not mapped) leaves the source
  // without a date: it is taken as stale, so that opening it reports it.
  if (error == DOS_OK)
    sourceStamp_ = Stamp{record.entry.date, record.entry.time, record.entry.modified, record.entry.identity};
  return STEP_GO_ON;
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

// The target decides whether the file is copied: STEP_SKIP when it is not
// older than the source, STEP_FATAL when it is the source itself under
// another name (two drive letters on one folder, a host name in another
// letter case), whose copy would destroy it, and STEP_REFUSE, with
// `message`, when it is the copy of another source of this run.
StepResult FileCopier::CompareWithTarget(std::string& message) {
  FindRecord record;
  if (!sourceStamp_ || System().FindFirstEntry(targetPath_, 0, record) != DOS_OK)
    return IsCopyOfAnotherSource(FileIdentity(), message) ? STEP_REFUSE : STEP_GO_ON;
  const FindEntry& target = record.entry;
  targetFound_ = true;
  if (target.identity.Known() && target.identity == sourceStamp_->identity) {
    Tell(DECISION_REFUSED, kOntoItself);
    System().Write(kOntoItself);
    return STEP_FATAL;
  }
  targetFile_ = target.identity;
  if (IsCopyOfAnotherSource(target.identity, message))
    return STEP_REFUSE;
  // A file reached through a link off the output drive is no copy: the
  // copy is tried, and refused with the reason where it would be written.
  if (System().LeavesItsDrive(targetPath_) || !IsUpToDate(target, *sourceStamp_))
    return STEP_GO_ON;
  run_.origins.Record(targetPath_, target.identity, sourcePath_, sourceStamp_->identity);
  return STEP_SKIP;
}

// Two sources never share one copy within a run: the one that came second
// is refused, whichever of them is newer. The first one's name may lead
// to this very file by now (rewritten by an editor at a prompt, and
// reached here through another drive letter): then it is the same source.
bool FileCopier::IsCopyOfAnotherSource(FileIdentity target, std::string& message) {
  FileIdentity source = sourceStamp_ ? sourceStamp_->identity : FileIdentity();
  std::string otherName;
  std::optional<std::string> other = run_.origins.OtherSource(targetPath_, target, sourcePath_, source, &otherName);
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

// The copy is in place: it is the copy of this source, and what the run
// knew of the file it replaced holds no longer.
void FileCopier::NoteWritten() {
  FindRecord record;
  FileIdentity written;
  if (System().FindFirstEntry(targetPath_, 0, record) == DOS_OK)
    written = record.entry.identity;
  run_.origins.Replaced(targetFile_, written);
  run_.origins.Record(targetPath_, written, sourcePath_, sourceStamp_ ? sourceStamp_->identity : FileIdentity());
}

// A directory that this run made or found already is not made again.
bool FileCopier::MakeTargetDirectory() {
  if (run_.memo.IsDirectoryMade(targetPath_))
    return true;
  if (CreateTargetDirectory(System(), targetPath_) != 0)
    return false;
  run_.memo.DirectoryMade(targetPath_);
  return true;
}

// Someone may have removed a directory that the run made earlier: then it
// is made again, as it would have been without the run's memory of it.
std::unique_ptr<ReplacementFile> FileCopier::CreateReplacement(int& error) {
  std::unique_ptr<ReplacementFile> output;
  error = System().CreateReplacement(targetPath_, output);
  if (!output && error == DOS_FILE_NOT_FOUND && run_.memo.IsDirectoryMade(targetPath_)) {
    run_.memo.ForgetDirectory(targetPath_);
    if (MakeTargetDirectory())
      error = System().CreateReplacement(targetPath_, output);
  }
  return output;
}

StepResult FileCopier::OpenSource(std::unique_ptr<BinaryStream>& input) {
  while (System().OpenFile(sourcePath_, "rb", input) != DOS_OK) {
    std::string prompt = "\n\nUnable to open file: " + sourcePath_ + " \n  A)bort, R)etry, F)ail ";
    if (run_.dryRun) {
      Tell(DECISION_MISSING, prompt);
      return STEP_SKIP;
    }
    Prompt(prompt);
    while (!System().KeyAvailable()) {
    }
    Answer answer = ReadAnswer();
    if (answer == ANSWER_FAIL)
      return STEP_SKIP;
    if (answer != ANSWER_RETRY)
      return STEP_FATAL;
  }
  return STEP_GO_ON;
}

// The bytes go to a replacement of the target, which takes the target's
// name only once they are all there; on any failure the replacement is
// dropped, the earlier copy stays as it was and the file is not counted.
CopyOutcome FileCopier::CopyContents(BinaryStream& input) {
  int error = DOS_OK;
  std::unique_ptr<ReplacementFile> output = CreateReplacement(error);
  if (!output)
    return Fail("\n\nUnable to create file: " + VisibleText(targetPath_) + " (" + DosErrorText(error) + ")\n");

  System().Write("\nCopying file \n  From: " + sourcePath_ + "\n  To  : " + VisibleText(targetPath_) + "\n");
  error = output->CopyFrom(input);
  // The bytes match no version of the source: the earlier copy stays.
  if (error == DOS_SOURCE_CHANGED)
    return Refuse("\n\nSource changed while it was copied, file not copied: " + sourcePath_ + "\n");
  if (error == DOS_READ_FAULT)
    return Fail("\n\nUnable to read file: " + sourcePath_ + "\n");
  if (error != DOS_OK)
    return Fail("\n\nUnable to write file: " + VisibleText(targetPath_) + " (" + DosErrorText(error) + ")\n");
  input.Close();
  error = output->Commit();
  run_.memo.Written(targetPath_, targetFile_);
  if (error != DOS_OK)
    return Fail("\n\nUnable to write file: " + VisibleText(targetPath_) + " (" + DosErrorText(error) + ")\n");
  NoteWritten();
  ++run_.FilesCopied;
  return COPY_DONE;
}

Answer FileCopier::ReadAnswer() {
  int key = System().ReadKeyEcho();
  if (key == DosSystem::END_OF_INPUT) {
    System().Write("\nNo answer could be read (end of input)  process aborted!\n");
    return ANSWER_NONE;
  }
  switch (AsciiUpper(char(key))) {
    case 'A':
      return ANSWER_ABORT;
    case 'F':
      return ANSWER_FAIL;
    default:
      return ANSWER_RETRY;
  }
}

}  // namespace

CopyOutcome CopyFile(CopyRun& run, std::string_view source, std::string_view outputPath) {
  return FileCopier(run, outputPath).Copy(source);
}

}  // namespace tremvale
