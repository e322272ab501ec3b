#ifndef TREMVALE_PLATFORM_DOS_GROWING_BLOCKS_H_
#define TREMVALE_PLATFORM_DOS_GROWING_BLOCKS_H_

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace tremvale {

// Where a table keeps many short runs of elements (the bytes of its texts,
// the words of its names) in a few allocations: each run is taken from the
// current block, and a new block, twice the size of the one before, is
// made when a run does not fit. Blocks are never moved, so a run stays
// where it is until the blocks go; the elements are left unset.
template <class T>
class GrowingBlocks {
 public:
  // The first block holds at least `firstBlock` elements.
  explicit GrowingBlocks(size_t firstBlock) : nextBlock_(std::max<size_t>(1, firstBlock)) {}

  GrowingBlocks(GrowingBlocks&& other) noexcept { *this = std::move(other); }
  GrowingBlocks& operator=(GrowingBlocks&& other) noexcept {
    blocks_ = std::move(other.blocks_);
    unused_ = std::exchange(other.unused_, nullptr);
    unusedCount_ = std::exchange(other.unusedCount_, 0);
    nextBlock_ = other.nextBlock_;
    return *this;
  }

  // Room for `count` elements, valid as long as these blocks.
  T* Take(size_t count) {
    if (count > unusedCount_)
      NewBlock(count);
    T* taken = unused_;
    unused_ += count;
    unusedCount_ -= count;
    return taken;
  }

 private:
  // Apart from Take, which makes a block once for many runs.
  [[gnu::noinline]] void NewBlock(size_t count) {
    size_t size = std::max(count, nextBlock_);
    blocks_.push_back(std::make_unique_for_overwrite<T[]>(size));
    unused_ = blocks_.back().get();
    unusedCount_ = size;
    nextBlock_ = 2 * size;
  }

  std::vector<std::unique_ptr<T[]>> blocks_;
  T* unused_ = nullptr;
  size_t unusedCount_ = 0;
  size_t nextBlock_;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_DOS_GROWING_BLOCKS_H_
