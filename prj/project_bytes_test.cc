#include "prj/project_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/memory_stream.h"
#include "project/little_endian.h"

namespace tremvale {
namespace {

// Read a window at a time, a file gives the words and the zero tail that
// it gives held whole, across the windows' edges too.
TEST(ProjectBytes, StreamedBytesReadAsHeldBytes) {
  std::mt19937 random(7);
  for (size_t size : {size_t(0), size_t(1), size_t(65535), size_t(65537), size_t(200001)}) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
      b = uint8_t(random());
    for (size_t i = size * 3 / 4; i < size; ++i)
      bytes[i] = 0;
    HeldProjectBytes held(bytes);
    StreamedProjectBytes streamed(std::make_unique<MemoryStream>(bytes));
    ASSERT_TRUE(streamed.IsReadable());
    EXPECT_EQ(streamed.Size(), size);
    EXPECT_EQ(streamed.ZeroTailStart(), held.ZeroTailStart()) << size;
    std::vector<uint64_t> offsets = {0, 1, 65534, 65535, 65536, 131071, size - 2, size - 1, size, size + 5};
    for (int k = 0; k < 200; ++k)
      offsets.push_back(random() % (size + 3));
    for (uint64_t offset : offsets) {
      std::optional<uint16_t> expected =
          offset < size ? ReadWord(std::span<const uint8_t>(bytes), size_t(offset)) : std::nullopt;
      EXPECT_EQ(held.Word(offset), expected) << size << " at " << offset;
      EXPECT_EQ(streamed.Word(offset), expected) << size << " at " << offset;
    }
  }
}

}  // namespace
}  // namespace tremvale
