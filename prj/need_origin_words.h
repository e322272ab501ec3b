#ifndef TREMVALE_PRJ_NEED_ORIGIN_WORDS_H_
#define TREMVALE_PRJ_NEED_ORIGIN_WORDS_H_

#include <string>

#include "copy/needed_files.h"
#include "prj/description_writer.h"

namespace tremvale {

// How a needed file is known, as deps and extract both tell it: the same
// words on a line and the same record in JSON, so that a user (or a
// script) reads one account of a project's files whichever command wrote it.

// The line's words: "listed in the file list", "named by C:\SRC\A.C line 3", ...;
// names are shown as recorded, control bytes escaped.
std::string NeedOriginText(const NeedOrigin& origin);

// The JSON record: {"how", "by", "line", "option", "directory", "conditional"},
// absent parts null.
Json NeedOriginJson(const NeedOrigin& origin);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_NEED_ORIGIN_WORDS_H_
