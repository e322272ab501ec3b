#include "copy/target_origins.h"

#include <gtest/gtest.h>

#include <string>

namespace tremvale {
namespace {

constexpr char kTarget[] = "D:\\OUT\\INC\\A.H";
const FileIdentity kSourceC{1, 10};
const FileIdentity kSourceE{1, 20};
const FileIdentity kCopy{2, 30};
const FileIdentity kUnknown{};

TEST(TargetOriginsTest, ATargetIsTheCopyOfTheFirstSourceRecordedForIt) {
  TargetOrigins origins;
  EXPECT_EQ(origins.OtherSource(kTarget, kCopy, "C:\\INC\\A.H", kSourceC), std::nullopt);
  origins.Record(kTarget, kCopy, "C:\\INC\\A.H", kSourceC);
  // The same source, by its path in any case or by its file under another name.
  EXPECT_EQ(origins.OtherSource(kTarget, kCopy, "c:\\inc\\a.h", kUnknown), std::nullopt);
  EXPECT_EQ(origins.OtherSource(kTarget, kCopy, "F:\\INC\\A.H", kSourceC), std::nullopt);
  // Another source, found by the target's path or by its file under another name.
  EXPECT_EQ(origins.OtherSource(kTarget, kCopy, "E:\\INC\\A.H", kSourceE), "C:\\INC\\A.H");
  EXPECT_EQ(origins.OtherSource("d:\\out\\inc\\a.h", kUnknown, "E:\\INC\\A.H", kSourceE), "C:\\INC\\A.H");
  EXPECT_EQ(origins.OtherSource("D:\\OUT\\LINK\\A.H", kCopy, "E:\\INC\\A.H", kSourceE), "C:\\INC\\A.H");
  EXPECT_EQ(origins.OtherSource("D:\\OUT\\INC\\B.H", kUnknown, "E:\\INC\\A.H", kSourceE), std::nullopt);
}

// A target written again is a new file; the number of the old one may go
// to a file that is the copy of something else.
TEST(TargetOriginsTest, AReplacedFileIsKnownByItsNewIdentity) {
  TargetOrigins origins;
  origins.Record(kTarget, kCopy, "C:\\INC\\A.H", kSourceC);
  const FileIdentity newCopy{2, 31};
  origins.Replaced(kCopy, newCopy);
  origins.Record(kTarget, newCopy, "C:\\INC\\A.H", kSourceC);
  EXPECT_EQ(origins.OtherSource("D:\\OUT\\INC\\B.H", kCopy, "C:\\INC\\B.H", FileIdentity{1, 11}), std::nullopt);
  EXPECT_EQ(origins.OtherSource("D:\\OUT\\LINK\\A.H", newCopy, "E:\\INC\\A.H", kSourceE), "C:\\INC\\A.H");
  // Known by its file only, the target is named, so that the caller can
  // tell whether that name still leads to it; by its own name it is not.
  std::string otherName = "stale";
  EXPECT_EQ(origins.OtherSource("D:\\OUT\\LINK\\A.H", newCopy, "E:\\INC\\A.H", kSourceE, &otherName),
            "C:\\INC\\A.H");
  EXPECT_EQ(otherName, "D:\\OUT\\INC\\A.H");
  EXPECT_EQ(origins.OtherSource(kTarget, newCopy, "E:\\INC\\A.H", kSourceE, &otherName), "C:\\INC\\A.H");
  EXPECT_EQ(otherName, "");

  // A source overwritten by a copy is still that source under its new file.
  const FileIdentity rewrittenSource{1, 12};
  origins.Replaced(kSourceC, rewrittenSource);
  EXPECT_EQ(origins.OtherSource(kTarget, newCopy, "F:\\INC\\A.H", rewrittenSource), std::nullopt);
  EXPECT_EQ(origins.OtherSource(kTarget, newCopy, "F:\\INC\\A.H", kSourceC), "C:\\INC\\A.H");
}

// A key formed once for a visit answers as its path does, in any letter
// case, and a record made by a key is found by the path and the other way
// round.
TEST(TargetOriginsTest, AKeyFormedOnceAnswersAsItsPath) {
  TargetOrigins origins;
  std::string buffer = "AN EARLIER, LONGER TEXT IN THE KEPT BUFFER";
  TargetOrigins::Key lower = TargetOrigins::KeyOf(buffer, "d:\\out\\inc\\a.h");
  EXPECT_EQ(lower.upper, kTarget);
  EXPECT_EQ(origins.OtherSource(lower, kCopy, "C:\\INC\\A.H", kSourceC), std::nullopt);
  origins.Record(lower, kCopy, "C:\\INC\\A.H", kSourceC);
  EXPECT_EQ(origins.OtherSource(kTarget, kUnknown, "E:\\INC\\A.H", kSourceE), "C:\\INC\\A.H");
  EXPECT_EQ(origins.OtherSource(lower, kUnknown, "E:\\INC\\A.H", kSourceE), "C:\\INC\\A.H");
  std::string otherName;
  std::string other = "X";
  TargetOrigins::Key link = TargetOrigins::KeyOf(other, "D:\\OUT\\LINK\\A.H");
  EXPECT_EQ(origins.OtherSource(link, kCopy, "E:\\INC\\A.H", kSourceE, &otherName), "C:\\INC\\A.H");
  EXPECT_EQ(otherName, kTarget);
  origins.Record("D:\\OUT\\INC\\B.H", kUnknown, "C:\\INC\\B.H", kUnknown);
  std::string third;
  EXPECT_EQ(origins.OtherSource(TargetOrigins::KeyOf(third, "D:\\OUT\\INC\\b.h"), kUnknown, "E:\\INC\\B.H",
                                kUnknown),
            "C:\\INC\\B.H");
}

// Thousands of targets, far beyond the room made at first, each found by
// its path and by its file; files replaced one after another (each old
// number dropped, so that a probe passes the slots it left) leave every
// target known by its new file only.
TEST(TargetOriginsTest, ManyTargetsAreEachFoundByTheirPathAndFile) {
  TargetOrigins origins;
  constexpr uint64_t kTargets = 3000;
  auto target = [](uint64_t i) { return "D:\\OUT\\INC\\H" + std::to_string(i) + ".H"; };
  auto source = [](uint64_t i) { return "C:\\INC\\H" + std::to_string(i) + ".H"; };
  auto copy = [](uint64_t i, uint64_t generation) { return FileIdentity{2, 1 + i + generation * kTargets}; };
  for (uint64_t i = 0; i < kTargets; ++i)
    origins.Record(target(i), copy(i, 0), source(i), FileIdentity{1, 1 + i});
  for (uint64_t i = 0; i < kTargets; i += 3) {
    origins.Replaced(copy(i, 0), copy(i, 1));
    origins.Record(target(i), copy(i, 1), source(i), FileIdentity{1, 1 + i});
  }
  const FileIdentity stranger{1, 99999};
  for (uint64_t i = 0; i < kTargets; ++i) {
    uint64_t generation = i % 3 == 0 ? 1 : 0;
    ASSERT_EQ(origins.OtherSource(target(i), kUnknown, "E:\\OTHER.H", stranger), source(i)) << i;
    std::string otherName;
    ASSERT_EQ(origins.OtherSource("D:\\OUT\\LINK.H", copy(i, generation), "E:\\OTHER.H", stranger, &otherName),
              source(i))
        << i;
    EXPECT_EQ(otherName, target(i));
    if (generation == 1) {
      EXPECT_EQ(origins.OtherSource("D:\\OUT\\LINK.H", copy(i, 0), "E:\\OTHER.H", stranger), std::nullopt) << i;
    }
  }
}

}  // namespace
}  // namespace tremvale
