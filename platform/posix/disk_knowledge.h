#ifndef TREMVALE_PLATFORM_POSIX_DISK_KNOWLEDGE_H_
#define TREMVALE_PLATFORM_POSIX_DISK_KNOWLEDGE_H_

#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/posix/directory_cache.h"
#include "platform/posix/lookup_directories.h"
#include "platform/posix/name_resolver.h"
#include "platform/posix/write_directories.h"

namespace tremvale {

// Everything the POSIX host remembers about the disk from one call to the
// next, so that a file's few calls in a row look at the disk once. All of
// it is facts of the disk, never a decision of the copy. Forget() drops
// whatever the user may have changed while the program waited; the parts
// keep their own narrower forgetting of one directory, used where the
// host changed it or found it changed.
class PosixDiskKnowledge {
 public:
  PosixDiskKnowledge();
  ~PosixDiskKnowledge();
  PosixDiskKnowledge(const PosixDiskKnowledge&) = delete;
  PosixDiskKnowledge& operator=(const PosixDiskKnowledge&) = delete;

  // The user may have changed any entry or directory: what was resolved,
  // seen and kept open is forgotten, and the listings are brought up to
  // date or dropped. Each drive's root stays open (it is the root the run
  // began writing beneath), and the permissions of new files stay read.
  void Forget();

  // The last two DOS paths resolved to an entry found, with their full
  // paths: a file's source and target are each asked for a few times in a
  // row (the search, the check of the target, the open or the
  // replacement), and resolve once while no listing changes. Their
  // strings keep their buffers from one path to the next.
  struct Resolved {
    std::string path;  // as the caller gave it, unless that is `full`
    std::string full;
    bool fullAsGiven = false;  // `full` is a path that IsFullPath took as it stands
    const std::string& Given() const { return fullAsGiven ? full : path; }
    size_t nameStart = 0;      // where the last component of `full` starts
    bool wildcards = false;    // that component holds wildcards
    // Where the resolver resolved the directory part of `full`.
    NameResolver::DirectoryHint directoryHint;
    HostPath where;
    // where.Full(), formed on first use: most searches look their entry up
    // relative to its directory, and never need it.
    const std::string& Host() const;
    mutable std::string host;
    mutable bool hostFormed = false;
    uint64_t generation = 0;
    bool kept = false;
    // A name that a current listing lacks, as the search of a target just
    // found: kept only for the creation of that target, which follows the
    // search at once and, through the link that puts the copy in place,
    // notices a file that someone made meanwhile, as it would one made a
    // moment after a second look.
    bool missing = false;
    // What the last search saw of the entry itself, so that the check of a
    // target found asks the host no second time.
    enum Entry { ENTRY_UNSEEN, ENTRY_NO_LINK, ENTRY_LINK } entry = ENTRY_UNSEEN;
    // What the last search showed of the regular file found there (its
    // link followed), for the open that follows it.
    struct stat searched = {};
    bool searchedFile = false;
  };

  // The listings names are resolved from; shared with the replacements,
  // which tell it of the entries they put in place.
  std::shared_ptr<DirectoryCache> cache;
  // Descriptors of directories to look entries up in (at most 8), kept
  // while no listing is dropped or changed by a notice.
  LookupDirectories lookupDirectories;
  // The directories resolved, and the recent resolutions.
  NameResolver resolver;
  Resolved resolved[2];
  int nextResolved = 0;  // which of `resolved` the next resolution replaces
  // Host directories of targets found, and whether links take them off
  // their drive.
  std::unordered_map<std::string, bool> directoriesLeaving;
  // Directories opened and checked for writing.
  WriteDirectories writeDirectories;
  // Each drive's root, open for writing beneath it; -1 until needed.
  std::array<int, 26> rootDescriptors;
  // What a new copy gets: read-write less the umask, read at the first
  // replacement (the program never changes it).
  std::optional<mode_t> newFilePermissions;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_POSIX_DISK_KNOWLEDGE_H_
