#include "platform/posix/temporary_files.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace tremvale {

namespace {

// One replacement is live at a time in a run; the rest is room.
constexpr int kSlotCount = 16;

char slotPath[kSlotCount][PATH_MAX];
volatile std::sig_atomic_t slotUsed[kSlotCount];

}  // namespace

int RegisterTemporaryFile(const char* path) {
  size_t length = strlen(path);
  if (length >= PATH_MAX)
    return -1;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (slotUsed[slot])
      continue;
    memcpy(slotPath[slot], path, length + 1);
    // The path must be complete before a handler may see the slot in use.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slotUsed[slot] = 1;
    return slot;
  }
  return -1;
}

void ReleaseTemporaryFile(int slot) {
  if (slot >= 0 && slot < kSlotCount)
    slotUsed[slot] = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void RemoveTemporaryFiles() {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (slotUsed[slot]) {
      unlink(slotPath[slot]);
      slotUsed[slot] = 0;
    }
  }
}

}  // namespace tremvale
