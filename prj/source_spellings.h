#ifndef TREMVALE_PRJ_SOURCE_SPELLINGS_H_
#define TREMVALE_PRJ_SOURCE_SPELLINGS_H_

#include "copy/needed_files.h"
#include "copy/target_case.h"
#include "platform/dos_system.h"

namespace tremvale {

// How the include lines of the set's scanned files spell the files they
// name and the directories on the way: "gfx\draw.h", found as
// C:\DEMO\GFX\DRAW.H, spells C:\DEMO\GFX "gfx" and the file "draw.h". A
// component that the line names only through "." or "..", or that DOS cut
// to 8.3, spells nothing; of two spellings of one component the first, in
// the set's order, holds. Each scanned file is read again through
// `system`.
TargetSpellings SpellingsOfIncludes(DosSystem& system, const NeededFileSet& set);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_SOURCE_SPELLINGS_H_
