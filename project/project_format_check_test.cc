/*
 * Runs the header check on small files built in memory: a good header, cut copies of it, copies
 * with one byte changed, and other version words. After each verdict the position is checked and
 * the first byte, if there is one, is read again, since a check that met a short read must still
 * leave the file usable.
 */
#include "project/project_format_check.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/dos/memory_stream.h"
#include "testing/project_file_builder.h"

namespace tremvale {
namespace {

// The low byte comes first in the file: (1, 7) builds 0x0701, while (7, 1) builds 0x0107, whose
// major byte is 1.
ByteVector HeaderWithVersion(uint8_t low, uint8_t high) {
  return ProjectFileBuilder().Header(static_cast<uint16_t>(low | (high << 8))).End().Bytes();
}

ByteVector Changed(ByteVector bytes, size_t offset, uint8_t value) {
  bytes[offset] = value;
  return bytes;
}

TEST(CheckProjectFormatTest, JudgesSignaturesAndVersion) {
  const ByteVector good = HeaderWithVersion(1, 7);
  // The text signature fills bytes 0 to 22, the binary one 23 to 29 and the version 30 and 31, so
  // 31 bytes lack only the version's high byte.
  struct {
    const char* name;
    ByteVector file;
    ProjectFormat format;
  } const cases[] = {
      {"version 7.1", good, FORMAT_VERSION_7_1},
      {"header alone", ByteVector(good.begin(), good.begin() + 32), FORMAT_VERSION_7_1},
      {"version 7.0", HeaderWithVersion(0, 7), FORMAT_VERSION_7_OTHER},
      {"version 7.255", HeaderWithVersion(0xFF, 7), FORMAT_VERSION_7_OTHER},
      {"version 6.1", HeaderWithVersion(1, 6), FORMAT_OTHER_VERSION},
      {"version 0x0107", HeaderWithVersion(7, 1), FORMAT_OTHER_VERSION},
      {"31 bytes", ByteVector(good.begin(), good.begin() + 31), FORMAT_NOT_PROJECT_FILE},
      {"empty file", {}, FORMAT_NOT_PROJECT_FILE},
      {"text signature letter case", Changed(good, 0, 't'), FORMAT_NOT_PROJECT_FILE},
      {"text signature without its NUL", Changed(good, 22, ' '), FORMAT_NOT_PROJECT_FILE},
      {"text signature without 0x1A", Changed(good, 21, 0), FORMAT_NOT_PROJECT_FILE},
      {"binary signature first byte", Changed(good, 23, 0x02), FORMAT_NOT_PROJECT_FILE},
      {"binary signature final zero", Changed(good, 29, 0x01), FORMAT_NOT_PROJECT_FILE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrackedFile file;
    file.Attach(std::make_unique<MemoryStream>(c.file));
    // Starting away from offset 0 shows that the check rewinds before it reads.
    ASSERT_EQ(file.Seek(17), 0);
    EXPECT_EQ(CheckProjectFormat(file), c.format);
    EXPECT_EQ(file.Offset(), 0u);
    uint8_t first = 0;
    if (!c.file.empty()) {
      EXPECT_EQ(file.Read(&first, 1), 0);  // back at the start, readable
      EXPECT_EQ(first, c.file[0]);
    }
  }
}

TEST(CheckProjectFormatTest, AFileThatIsNotOpenIsNoProjectFile) {
  TrackedFile file;
  EXPECT_EQ(CheckProjectFormat(file), FORMAT_NOT_PROJECT_FILE);
  EXPECT_EQ(file.Offset(), 0u);
}

}  // namespace
}  // namespace tremvale
