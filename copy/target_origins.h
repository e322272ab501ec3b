#ifndef TREMVALE_COPY_TARGET_ORIGINS_H_
#define TREMVALE_COPY_TARGET_ORIGINS_H_

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/dos_system.h"
#include "platform/dos/find_record.h"

namespace tremvale {

// Which source each target of one run is the copy of. The mirrored target
// drops the source's drive, so 'C:\INC\A.H' and 'E:\INC\A.H' (or any two
// sources whose targets are one file) would share one copy: within a run,
// a target written from one source, or found up to date for it, is never
// written from, nor taken as up to date for, a different source.
//
// Two sources are one when they are the same file (two drive letters on
// one folder, a host name in another letter case) or have the same full
// path. Prompts do not reset this: what the run wrote stays written.
class TargetOrigins {
 public:
  // A target's full path as the records know it: upper-cased and hashed
  // once, for every question that one visit asks about its target. Its
  // text lies in the buffer given to KeyOf, and holds while that does.
  struct Key {
    std::string_view upper;
    size_t hash = 0;
  };
  static Key KeyOf(std::string& buffer, std::string_view targetPath);

  // The full path of the other source that the target at `targetPath` (a
  // full path, any letter case), or the file `target` under another name,
  // is the copy of; none when it is the copy of no source yet, or of this
  // one (`sourcePath`, its file `source`).
  // When the target is known only by its file, under another name,
  // `otherName` (if given) is set to that name, else cleared: a file's
  // number may since have been given to another file (a copy replaced by
  // another program), so the two are one file only while that name still
  // leads to it.
  std::optional<std::string> OtherSource(std::string_view targetPath, FileIdentity target,
                                         std::string_view sourcePath, FileIdentity source,
                                         std::string* otherName = nullptr) const;
  std::optional<std::string> OtherSource(const Key& targetPath, FileIdentity target, std::string_view sourcePath,
                                         FileIdentity source, std::string* otherName = nullptr) const;

  // The target at `targetPath`, whose file is now `target` (unknown where
  // the search could not tell), is the copy of `sourcePath` (file `source`).
  void Record(std::string_view targetPath, FileIdentity target, std::string_view sourcePath, FileIdentity source);
  void Record(const Key& targetPath, FileIdentity target, std::string_view sourcePath, FileIdentity source);

  // Makes room for the origins of `targets` targets.
  void Reserve(size_t targets);

  // A copy put the file `written` in the place of the file `replaced`: a
  // source or target known as `replaced` is now `written`.
  void Replaced(FileIdentity replaced, FileIdentity written);

  // Records, as Record does, a copy just made at a name that was free,
  // whose file the system did not tell: it is learnt by a search of the
  // target only when a question needs it (LearnTargets), as most copies
  // are never asked about.
  void RecordNew(const Key& targetPath, std::string_view sourcePath, FileIdentity source);

  // Learns the file of every target recorded by RecordNew and not recorded
  // since, by a search of it in `system`. Called before a question about a
  // file under another name (see LearnTargetsFor), and before the run waits
  // for the user, who may replace a copy.
  void LearnTargets(DosSystem& system);
  // The same, when a question about `targetPath`, found as the file
  // `target`, could need them: the target is not recorded by its path.
  void LearnTargetsFor(const Key& targetPath, FileIdentity target, DosSystem& system);

 private:
  // One target's origin; none is ever removed. Its texts come from the
  // arena: the run adds some at every target it remembers or writes and
  // gives none back before its end.
  struct Origin {
    Origin(std::string_view upper, size_t hash, std::pmr::memory_resource* arena)
        : upper(upper), hash(hash), sourcePath(arena) {}
    std::string_view upper;  // the target's full path, upper-cased
    size_t hash;             // as its Key has it
    std::pmr::string sourcePath;
    FileIdentity source;
    FileIdentity target;
    bool toLearn = false;  // recorded by RecordNew, its file not learnt yet
  };
  // The origins are found by their targets' paths and by their targets'
  // files in two flat tables probed in a line, each slot the number of an
  // origin plus one (0 for a free slot): one array each, where a map would
  // make a node apiece. A table is a power of two of slots, at most 3/4
  // used.
  struct FileSlot {
    FileIdentity file;
    uint32_t origin;
  };
  static constexpr uint32_t kNone = UINT32_MAX;

  uint32_t OriginOf(const Key& targetPath) const;  // kNone for none
  uint32_t OriginOf(FileIdentity target) const;    // the same
  size_t PathSlot(const Key& targetPath) const;
  size_t FileSlotOf(FileIdentity target) const;
  uint32_t OriginMade(const Key& targetPath);  // the origin there, or a new one
  void SetFile(FileIdentity target, uint32_t origin);
  void EraseFile(FileIdentity target, uint32_t origin);  // where the file is that origin's
  void GrowPaths(size_t slots);
  void GrowFiles(size_t slots);

  std::pmr::monotonic_buffer_resource arena_;
  std::vector<Origin> origins_;
  std::vector<uint32_t> byPath_ = std::vector<uint32_t>(16);  // by upper-case target path
  std::vector<FileSlot> byFile_ = std::vector<FileSlot>(16);  // by known target file
  size_t filesUsed_ = 0;
  // The origins recorded by RecordNew since the last LearnTargets.
  std::vector<uint32_t> toLearn_;
  mutable std::string upper_;  // an upper-cased target path of the calls without a Key, its buffer kept
};

}  // namespace tremvale

#endif  // TREMVALE_COPY_TARGET_ORIGINS_H_
