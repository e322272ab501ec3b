#ifndef TREMVALE_COPY_COPY_MEMO_H_
#define TREMVALE_COPY_COPY_MEMO_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "copy/flat_text_set.h"
#include "platform/dos/find_record.h"
#include "platform/dos/text_words.h"

namespace tremvale {

// What one run already knows about its files, so that the visits after
// the first do not search again only to skip.
//
// A file is remembered (the run keeps its decision on it) once the filter
// removes it or it is found up to date: a later visit of the same name (an include file
// that hundreds of sources record) is skipped at once, searching and
// writing nothing. A file just copied is remembered when the host tells that
// its copy is dated no earlier than the source, else at its next visit, when
// its copy is found up to date; so a source dated in the future, whose copy
// is never up to date, is copied anew at every visit.
//
// What a prompt decided is never remembered: the user may restore or change
// files while the program waits for an answer, so every prompt forgets
// everything known before it (RunKnowledge, which holds the memo, keeps
// that rule). A copy onto a file that was remembered, as a
// source or as the target found up to date for one, forgets everything
// too, since that source is newer now or its copy is no longer its copy;
// the file is known by its path in any letter case and by its identity,
// so that another drive letter on its folder is no way round.
class CopyMemo {
 public:
  // True when `source` (the name as the walk hands it over) was remembered.
  bool IsRemembered(std::string_view source) const;

  // Remembers `source`; `sourcePath` is its full path and `sourceFile` its
  // identity; `targetPath` and `targetFile` are those of the copy found up
  // to date (none for a file that the filter removed).
  void Remember(std::string_view source, const std::string& sourcePath,
              FileIdentity sourceFile = {}, std::string_view targetPath = {}, FileIdentity targetFile = {});

  // A copy has written `targetPath` (a full path; letter case does not
  // matter), in place of the file `replaced` (unknown for a new file).
  void Written(const std::string& targetPath, FileIdentity replaced = {});

  // True when the directory that holds `targetPath` was made, or found
  // there, for an earlier copy of the run: making it again would only
  // find every level present.
  bool IsDirectoryMade(std::string_view targetPath) const;
  void DirectoryMade(std::string_view targetPath);
  // Someone removed it meanwhile: it is to be made again.
  void ForgetDirectory(std::string_view targetPath);

  // Makes room for `files` remembered names.
  void Reserve(size_t files) {
    contents_->remembered.Reserve(files);
    contents_->pendingIdentities.reserve(2 * files);  // a source's and its copy's
    // Their full paths, each after its length: most are shorter than 48.
    contents_->pendingFiles.reserve(2 * files * 48);
    contents_->pendingEnds.reserve(2 * files);
  }

  // Forgets everything (at every wait for the user).
  void Clear();

  // How many times the memo forgot everything: a mark taken at one count
  // holds for as long as the count stays, since nothing remembered is
  // forgotten but all at once.
  uint64_t TimesForgotten() const { return timesForgotten_; }

 private:
  // Looks texts up without making a string of them.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return HashText(text); }
  };
  using TextSet = std::pmr::unordered_set<std::pmr::string, TextHash, std::equal_to<>>;

  struct IdentityHash {
    size_t operator()(const std::pair<uint64_t, uint64_t>& file) const {
      return std::hash<uint64_t>{}(file.first * 0x9E3779B97F4A7C15ull ^ file.second);
    }
  };
  using IdentitySet = std::pmr::unordered_set<std::pair<uint64_t, uint64_t>, IdentityHash>;

  // What the memo knows. Its texts and nodes come from the memo's arena:
  // every remembered file adds a handful of them, and none is given back
  // before the memo forgets everything at once.
  //
  // The full paths and identities of remembered files are only asked about
  // when a copy is written, which a rerun with nothing to do never does:
  // Remember keeps them as they come, and Written hashes those that came
  // since its last call into the sets before it looks.
  struct Contents {
    explicit Contents(std::pmr::memory_resource* arena)
        : rememberedFiles(arena),
          rememberedIdentities(arena),
          madeDirectories(arena),
          pendingFiles(arena),
          pendingEnds(arena),
          pendingIdentities(arena) {}

    FlatTextSet remembered;  // their names as handed over
    TextSet rememberedFiles;  // their full paths and their copies', upper-cased
    IdentitySet rememberedIdentities;  // the files of both, where known
    TextSet madeDirectories;  // directories of targets
    // Full paths not in rememberedFiles yet, as given, one after another in
    // one text, and where each ends in it: one text grows where a string
    // apiece would be allocated apiece.
    std::pmr::string pendingFiles;
    std::pmr::vector<size_t> pendingEnds;
    std::pmr::vector<std::pair<uint64_t, uint64_t>> pendingIdentities;  // nor in rememberedIdentities
  };

  // Moves the pending paths and identities into their sets.
  void IndexPending(Contents& known);
  static void AddPending(Contents& known, std::string_view path);

  // Inserts `text` upper-cased into `set`, formed in upper_.
  void InsertUpper(TextSet& set, std::string_view text);
  bool ContainsUpper(const TextSet& set, std::string_view text) const;

  std::pmr::monotonic_buffer_resource arena_;
  // Made anew in a fresh arena whenever the memo forgets everything.
  std::optional<Contents> contents_{std::in_place, &arena_};
  mutable std::string upper_;  // an upper-cased path being looked up, its buffer kept
  uint64_t timesForgotten_ = 0;
};

}  // namespace tremvale

#endif  // TREMVALE_COPY_COPY_MEMO_H_
