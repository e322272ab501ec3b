/*
 * Checks that the fixed array section offers whole 323-byte elements only, and none before it is
 * loaded.
 */
#include "project/fixed_array_section.h"

#include <gtest/gtest.h>

#include <memory>

#include "testing/project_file_builder.h"
#include "testing/memory_project_file.h"

namespace tremvale {
namespace {

TEST(FixedArraySectionTest, HandsOutWholeElementsOnly) {
  // 746 bytes hold two elements, and the last 100 bytes belong to none. Byte 323 is the first byte
  // of element 1, so the mark there shows that elements are found at multiples of 323.
  ByteVector payload(2 * 323 + 100);
  payload[323] = 0x42;
  TrackedFile file;
  AttachBytes(file, ProjectFileBuilder().Header().Record(kFixedArrayTag, payload).End().Bytes());
  FixedArraySection section(file);
  EXPECT_EQ(section.Count(), -1);
  EXPECT_FALSE(section.GetElement(0).has_value());
  ASSERT_EQ(section.Load(), 0);
  EXPECT_EQ(section.Count(), 2);
  EXPECT_FALSE(section.GetElement(-1).has_value());
  EXPECT_FALSE(section.GetElement(2).has_value());
  ASSERT_TRUE(section.GetElement(1).has_value());
  EXPECT_EQ(section.GetElement(1)->size(), 323u);
  EXPECT_EQ((*section.GetElement(1))[0], 0x42);
}

TEST(FixedArraySectionTest, APayloadShorterThanAnElementHoldsNone) {
  TrackedFile file;
  // One byte short of an element: the load still succeeds, and only the count says that there is
  // nothing to hand out.
  AttachBytes(file, ProjectFileBuilder().Header().Record(kFixedArrayTag, ByteVector(322)).End().Bytes());
  FixedArraySection section(file);
  ASSERT_EQ(section.Load(), 0);
  EXPECT_EQ(section.Count(), 0);
  EXPECT_FALSE(section.GetElement(0).has_value());
}

}  // namespace
}  // namespace tremvale
