#ifndef TREMVALE_COPY_FILE_COPIER_H_
#define TREMVALE_COPY_FILE_COPIER_H_

#include <string_view>

#include "copy/copy_run.h"

namespace tremvale {

// Copies one file of the project into the output tree under run.settings.output,
// at the place that mirrors the source's directory. A relative `source` is
// taken from the current directory.
//
// The file is skipped (COPY_SKIPPED, nothing written) when the exclude
// list removes it and the include list does not take it back, when its
// copy is not older than the source, or when the user gives it up with 'F'
// at a prompt. A source that cannot be found or opened is prompted for with
// Abort/Retry/Fail. A copied file is announced with a "Copying file" block,
// written in full beside the target and put in its place only when
// complete, and counted in run.filesCopied (COPY_DONE).
//
// A source whose full path cannot be formed or holds a control character,
// whose path or target is longer than a DOS path, whose name or extension
// DOS would cut, whose target is already the copy of another source of
// this run, or that changed while it was copied, is refused with a message
// and counted in run.filesRefused (COPY_REFUSED). An 'A' answer, no answer at all, a copy
// onto the source itself, a directory that cannot be made and a copy that
// cannot be written end the run (COPY_FATAL); every message is written
// before returning, and an earlier copy of the target is left as it was.
CopyOutcome CopyFile(CopyRun& run, std::string_view source);

// CopyFile for a `source` that the caller found not remembered (see
// RunKnowledge::IsRemembered), without looking again.
CopyOutcome CopyUnrememberedFile(CopyRun& run, std::string_view source);

// What a visit of a remembered `source` does: it only tells the run's observer,
// if it has one, and is skipped.
void TellRemembered(CopyRun& run, std::string_view source);

}  // namespace tremvale

#endif  // TREMVALE_COPY_FILE_COPIER_H_
