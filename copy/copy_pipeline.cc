#include "copy/copy_pipeline.h"

#include <optional>
#include <utility>

#include "platform/dos/ascii.h"
#include "platform/dos/dos_path.h"

namespace tremvale {

uint32_t NameHash(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (char c : name)
    hash = (hash ^ uint8_t(AsciiUpper(c))) * 16777619u;
  return hash;
}

// The thread is asked for once.
bool CopyPipeline::Started() {
  if (thread_.joinable())
    return true;
  if (unavailable_)
    return false;
  std::optional<std::thread> thread = system_.StartCopyThread([this] { Work(); });
  unavailable_ = !thread;
  if (thread)
    thread_ = std::move(*thread);
  return !unavailable_;
}

CopyPipeline::~CopyPipeline() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable())
    thread_.join();
}

bool CopyPipeline::HoldsTargetNamed(std::string_view name, uint32_t hash) const {
  for (const std::unique_ptr<QueuedCopy>& copy : queue_)
    if (copy->targetNameHash == hash && EqualsNoCase(FileName(copy->targetPath), name))
      return true;
  return false;
}

void CopyPipeline::Queue(std::unique_ptr<QueuedCopy> copy) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(copy));
    wake = queue_.size() - moved_ >= kBatch;
  }
  ++queued_;
  if (wake && queued_ >= kCopiesBeforeThread && Started())
    changed_.notify_all();
}

std::unique_ptr<QueuedCopy> CopyPipeline::TakeOldest(bool wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (queue_.empty())
    return nullptr;
  while (wait && moved_ == 0) {
    if (moving_) {
      WaitForMove(lock);
      continue;
    }
    // The thread sleeps until a batch is there: waking it would cost more
    // than moving the bytes here.
    moving_ = true;
    lock.unlock();
    Move(*queue_.front());
    lock.lock();
    moving_ = false;
    ++moved_;
    movedSoFar_.fetch_add(1, std::memory_order_release);
    changed_.notify_all();  // the thread may be waiting for the next one
  }
  if (moved_ == 0)
    return nullptr;
  std::unique_ptr<QueuedCopy> oldest = std::move(queue_.front());
  queue_.pop_front();
  --moved_;
  return oldest;
}

void CopyPipeline::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || (!moving_ && moved_ < queue_.size()); });
    if (stopping_)
      return;
    QueuedCopy& copy = *queue_[moved_];
    moving_ = true;
    lock.unlock();
    Move(copy);
    lock.lock();
    moving_ = false;
    ++moved_;
    movedSoFar_.fetch_add(1, std::memory_order_release);
    changed_.notify_all();
  }
}

// The copy being moved is watched for a moment before the run's thread
// sleeps until it has moved.
void CopyPipeline::WaitForMove(std::unique_lock<std::mutex>& lock) {
  uint64_t before = movedSoFar_.load(std::memory_order_relaxed);
  lock.unlock();
  auto until = std::chrono::steady_clock::now() + kWatch;
  while (movedSoFar_.load(std::memory_order_acquire) == before && std::chrono::steady_clock::now() < until) {
  }
  lock.lock();
  if (moving_ && movedSoFar_.load(std::memory_order_relaxed) == before)
    changed_.wait(lock);
}

// A copy whose bytes failed gives its space back at once, before the next
// copy's bytes are written, as on one thread. The source is closed once
// read: it was only read, and every read was judged as it arrived. One
// whose file could not be made keeps its source open, unread, for the
// run's thread to copy where it ends it.
void CopyPipeline::Move(QueuedCopy& copy) {
  copy.made = copy.output->Make();
  if (copy.made != DOS_OK) {
    copy.output.reset();
    return;
  }
  copy.copied = copy.output->CopyFrom(*copy.input);
  (void)copy.input->Close();
  if (copy.copied != DOS_OK)
    copy.output.reset();
}

}  // namespace tremvale
