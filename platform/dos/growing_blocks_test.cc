#include "platform/dos/growing_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tremvale {
namespace {

struct TakenRun {
  char* at;
  std::string bytes;
};

// Runs of 1 to 40 bytes, each filled with its own pattern, through many
// new blocks: every run keeps its bytes and no two runs share one.
TEST(GrowingBlocksTest, EveryRunKeepsItsBytesWhileLaterRunsTakeNewBlocks) {
  GrowingBlocks<char> blocks(16);
  std::vector<TakenRun> runs;
  for (int i = 0; i < 2000; ++i) {
    std::string bytes(size_t(1 + i % 40), char('a' + i % 26));
    bytes.back() = char(i);
    char* at = blocks.Take(bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    runs.push_back({at, std::move(bytes)});
  }
  for (const TakenRun& run : runs)
    ASSERT_EQ(std::string(run.at, run.bytes.size()), run.bytes);
}

TEST(GrowingBlocksTest, ARunLargerThanTheNextBlockGetsABlockOfItsOwn) {
  GrowingBlocks<uint64_t> blocks(4);
  uint64_t* small = blocks.Take(3);
  uint64_t* large = blocks.Take(100);
  for (size_t i = 0; i < 100; ++i)
    large[i] = i;
  small[0] = small[1] = small[2] = 7;
  uint64_t* after = blocks.Take(1);
  *after = 9;
  for (size_t i = 0; i < 100; ++i)
    ASSERT_EQ(large[i], i);
  EXPECT_EQ(small[2], 7u);
}

// Moved, the runs go with the blocks; the one moved from starts afresh
// instead of handing out room in blocks it no longer owns.
TEST(GrowingBlocksTest, MovedBlocksKeepTheirRunsAndTheSourceStartsAfresh) {
  GrowingBlocks<char> first(64);
  char* run = first.Take(5);
  std::memcpy(run, "hello", 5);
  GrowingBlocks<char> second(std::move(first));
  char* next = second.Take(3);
  std::memcpy(next, "abc", 3);
  char* fresh = first.Take(5);
  std::memcpy(fresh, "world", 5);
  EXPECT_EQ(std::string(run, 5), "hello");
  EXPECT_EQ(std::string(next, 3), "abc");
}

}  // namespace
}  // namespace tremvale
