#ifndef TREMVALE_COPY_TARGET_CASE_H_
#define TREMVALE_COPY_TARGET_CASE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/dos_system.h"

namespace tremvale {

// How the names of a copy are spelled below the output root. DOS names
// have no letter case; a host that keeps case needs one spelling or
// another, and a tree that is to build there needs each name spelled as
// the sources' includes spell it.
enum TargetCase {
  TARGET_CASE_AS_FORMED,  // the source's full path as the walk formed it (tremvale's tree)
  TARGET_CASE_HOST,       // each name as the sources spell it (see TargetSpellings), else as the host does
  TARGET_CASE_UPPER,      // every name in capitals
  TARGET_CASE_LOWER,      // every name in small letters
};

// How the sources spell the files and directories they name, where that
// differs from the host's spelling: a source that includes "gfx\draw.h"
// compiles on a host that keeps case only where the copy's directory is
// "gfx" and its name "draw.h", whatever the drive showed. By the full DOS
// path of the source's file or directory in capitals ("C:\DEMO\GFX"),
// the spelling of its last component ("gfx").
using TargetSpellings = std::unordered_map<std::string, std::string>;

// Respells the part of `target` from `from` on, the part that mirrors
// `sourcePath` (a full DOS path) below its drive's root, as `letterCase`
// says. For TARGET_CASE_HOST each component that `spellings` (may be
// null) holds takes that spelling, every other the host's, which is asked
// of `system` (HostPathFor the source and its drive's root); where the
// system has no host behind it, or its host path does not spell the same
// names, a component stays as formed. Only letters change: the length of
// `target` stays.
void SpellMirroredPart(std::string& target, size_t from, std::string_view sourcePath, TargetCase letterCase,
                       DosSystem& system, const TargetSpellings* spellings = nullptr);

}  // namespace tremvale

#endif  // TREMVALE_COPY_TARGET_CASE_H_
