#ifndef TREMVALE_COPY_COPY_PIPELINE_H_
#define TREMVALE_COPY_COPY_PIPELINE_H_

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/dos/binary_stream.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_system.h"
#include "platform/dos/find_record.h"
#include "platform/dos/replacement_file.h"

namespace tremvale {

// A new copy whose bytes move on the pipeline's thread, with what its
// visit decided, for the end of its copy in project order.
struct QueuedCopy {
  std::unique_ptr<BinaryStream> input;
  std::unique_ptr<ReplacementFile> output;  // dropped on the thread once it failed
  DosError made = DOS_OK;                   // how making the output's file ended (see ReplacementFile::Make)
  DosError copied = DOS_OK;                 // how moving the bytes ended
  std::string name;                         // as the walk handed it over
  std::string sourcePath;
  std::string targetPath;
  std::string targetUpper;  // a buffer for the target's key in the run's origins
  FileIdentity sourceFile;
  std::optional<ModificationTime> sourceTime;
  uint64_t visitBegan = 0;  // the run's waits for the user when its visit began
  uint32_t targetNameHash = 0;  // of the target's file name in capitals (see NameHash)
};

// A hash of `name` that ignores letter case, to tell most names apart
// without comparing them.
uint32_t NameHash(std::string_view name);

// The second thread of a copy run: it makes the files of new copies and
// moves their bytes, one after the other in the order they were queued,
// while the run goes on deciding the next files. It touches nothing but
// the files of the copies handed to it, which have no name
// (DosSystem::CreateUnnamedReplacement): until the run ends a copy in
// project order, putting it in place and writing its block, nobody can
// tell that it was begun. A copy whose file could not be made is handed
// back with its source unread, for the run to make where it ends it. Only
// the run's thread queues and takes copies.
class CopyPipeline {
 public:
  // At most this many copies wait to be ended: each holds two files open.
  static constexpr size_t kDepth = 16;
  // The thread is woken once this many copies wait for it, or when the run
  // waits for one: a wake-up costs about as much as a small file's bytes.
  static constexpr size_t kBatch = 8;
  // The thread starts only once a run has queued this many copies: its
  // start and wake-ups cost more than they save in a run of a few dozen.
  static constexpr size_t kCopiesBeforeThread = 64;
  // How long the run's thread watches for a copy being moved to end
  // before it sleeps: a small file's bytes take a few microseconds, a
  // sleeping thread's wake-up many more on a busy machine.
  static constexpr std::chrono::microseconds kWatch{100};

  // The pipeline of a run on `system`. Its thread starts once a batch of
  // copies waits for it in a run that has queued many, so that a run that
  // copies a few files, or nothing, never pays for it; until then, and where the system copies on
  // one thread, the run's thread moves the bytes when it needs them.
  explicit CopyPipeline(DosSystem& system) : system_(system) {}

  // Stops the thread once it is done with the copy in hand; whatever is
  // still queued is dropped, and leaves nothing on the disk.
  ~CopyPipeline();
  CopyPipeline(const CopyPipeline&) = delete;
  CopyPipeline& operator=(const CopyPipeline&) = delete;

  bool Empty() const { return queue_.empty(); }
  bool Full() const { return queue_.size() >= kDepth; }
  // True when a queued copy's target has the file name `name`, in any
  // letter case; `hash` is its NameHash.
  bool HoldsTargetNamed(std::string_view name, uint32_t hash) const;

  void Queue(std::unique_ptr<QueuedCopy> copy);
  // The oldest queued copy once its bytes have moved; with `wait` they
  // are waited for, or moved on this thread when the pipeline's thread has
  // not begun them. None when nothing is queued, or (without `wait`) when
  // its bytes have not moved yet.
  std::unique_ptr<QueuedCopy> TakeOldest(bool wait);

 private:
  void Work();
  bool Started();
  static void Move(QueuedCopy& copy);
  void WaitForMove(std::unique_lock<std::mutex>& lock);

  DosSystem& system_;
  bool unavailable_ = false;  // the system cannot start the thread
  size_t queued_ = 0;         // copies queued in this run

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<QueuedCopy>> queue_;  // in project order
  size_t moved_ = 0;                               // the copies at the front whose bytes have moved
  bool moving_ = false;                            // the next one's bytes are moving
  std::atomic<uint64_t> movedSoFar_{0};            // every move, to be watched without the lock
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tremvale

#endif  // TREMVALE_COPY_COPY_PIPELINE_H_
