#ifndef TREMVALE_COPY_TARGET_CASE_H_
#define TREMVALE_COPY_TARGET_CASE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dos_system.h"

namespace tremvale {

// How the names of a copy are spelled below the output root. DOS names
// have no letter case; a host that keeps case needs one spelling or
// another, and a tree that is to build there needs each name spelled as
// the sources' includes spell it.
enum TargetCase {
  TARGET_CASE_AS_FORMED,  // the source's full path as the walk formed it (tremvale's tree)
  TARGET_CASE_HOST,       // each name as the host spells the source's
  TARGET_CASE_UPPER,      // every name in capitals
  TARGET_CASE_LOWER,      // every name in small letters
};

// Respells the part of `target` from `from` on, the part that mirrors
// `sourcePath` (a full DOS path) below its drive's root, as `letterCase`
// says. The host's spelling is asked of `system` (HostPathFor the source
// and its drive's root); where the system has no host behind it, or its
// host path does not spell the same names, the part stays as formed.
// Only letters change: the length of `target` stays.
void SpellMirroredPart(std::string& target, size_t from, std::string_view sourcePath, TargetCase letterCase,
                       DosSystem& system);

}  // namespace tremvale

#endif  // TREMVALE_COPY_TARGET_CASE_H_
