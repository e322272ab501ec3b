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
// A new copy that the system can make without a name goes to the run's
// pipeline, if it has one (COPY_QUEUED): its block, its failure and its
// place come when the pipeline is drained.
CopyOutcome CopyFile(CopyRun& run, std::string_view source);

// CopyFile for a `source` that the caller found not remembered (see
// RunKnowledge::IsRemembered), without looking again.
CopyOutcome CopyUnrememberedFile(CopyRun& run, std::string_view source);

// Ends the copies on the run's pipeline (see CopyRun::pipeline) whose
// bytes have moved, in their order, first waiting for the oldest when
// `wait` is set: each one's block, message, count and place as a copy
// made where it was decided. COPY_FATAL when one of them ended the run (the
// copies queued after it are dropped: the run never reached them), else
// COPY_DONE.
CopyOutcome EndMovedCopies(CopyRun& run, bool wait);

// Ends every copy on the run's pipeline, as EndMovedCopies does: before
// anything that the run writes, asks, makes or waits for, and at its end,
// so that nothing is seen in another order than on one thread.
CopyOutcome DrainCopies(CopyRun& run);

// What a visit of a remembered `source` does: it only tells the run's observer,
// if it has one, and is skipped.
void TellRemembered(CopyRun& run, std::string_view source);

}  // namespace tremvale

#endif  // TREMVALE_COPY_FILE_COPIER_H_
