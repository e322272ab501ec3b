/*
 * Checks how the items of an option chain are found, read, changed and saved, and how stored
 * numbers turn into words and back. Most section tests build a chain, wrap it in a small in-memory
 * project file and load it through LoadedOptions; then they compare getters, setter results and,
 * where a setter must refuse, the raw payload. Setters return 1 when they wrote and 0 when they
 * refused, whereas Load returns 0 on success. Load has to run before the accessors find an option.
 * The OptionMeaningTest group works on plain values and tables and needs no file.
 */
#include "project/option_section.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/ascii.h"
#include "platform/dos/memory_stream.h"
#include "project/project_format.h"
#include "testing/memory_project_file.h"
#include "testing/project_file_builder.h"

namespace tremvale {

namespace {

// The chain goes in as it is. End() here adds the end record of the file, not the OPTION_END item,
// so a caller that wants a terminated chain must put the terminator in itself.
ByteVector WithOptions(const ByteVector& chain) {
  return ProjectFileBuilder().Header().Record(kOptionTag, chain).End().Bytes();
}

// An option section loaded from a file whose option chain is `chain`.
class LoadedOptions {
 public:
  // gtest's ASSERT macros cannot be used in a constructor, so the result of Load is kept for the
  // test to check through LoadResult().
  explicit LoadedOptions(const ByteVector& chain) {
    file_.Attach(std::make_unique<MemoryStream>(WithOptions(chain)));
    section_ = std::make_unique<OptionSection>(file_);
    loadResult_ = section_->Load();
  }
  OptionSection& operator*() { return *section_; }
  OptionSection* operator->() { return section_.get(); }
  int LoadResult() const { return loadResult_; }
  // Returns a copy of the payload bytes, so a value taken before a setter call does not change
  // with it.
  ByteVector Payload() const { return {section_->Payload().begin(), section_->Payload().end()}; }

 private:
  // Declared before section_, so it is constructed first and destroyed last: the section is built
  // on this file.
  TrackedFile file_;
  std::unique_ptr<OptionSection> section_;
  int loadResult_ = -1;
};

// Every option the program knows, each with its usual value size.
OptionChainBuilder AllOptions() {
  // The chain is returned without a terminator. Most callers add End(); one needs the bare items
  // to put them behind a terminator.
  OptionChainBuilder chain;
  // Id 100 is none of the named options, so a lookup has to step over a foreign item first. Its 4
  // head bytes and 3 value bytes make 7, which also puts the next item at an odd offset.
  chain.Item(100, {1, 2, 3})
      .Byte(kOptionByte252, 2)
      .Long(kOptionLong279, 0x8000)
      .Long(kOptionLong246, 0x8000)
      .Word(kOptionFlag206, 1)
      .Word(kOptionFlag3004, 0)
      .Word(kOptionChoice3005, 0)
      .Word(kOptionChoice3006, 0)
      .Word(kOptionChoice3007, 1)
      .Text(kOptionText301, "", 68)
      .Text(kOptionText302, "C:\\TC\\INCLUDE", 128)
      .Text(kOptionLibraryDirectories, "C:\\TC\\LIB;D:\\LIB\\", 128)
      .Text(kOptionText307, "", 127);
  return chain;
}

TEST(FindOptionItemTest, FindsTheFirstItemWithTheIdAndStopsAtTheEnd) {
  // Id 7 occurs twice, with 1 and then 9, so the expected 1 shows that the first match wins. The
  // word 0x0302 is stored low byte first, hence {2, 3} for id 8.
  ByteVector chain = OptionChainBuilder().Byte(7, 1).Word(8, 0x0302).Byte(7, 9).End().Byte(9, 4).Bytes();
  struct {
    uint16_t id;
    std::optional<ByteVector> value;
  } const cases[] = {
      {7, ByteVector{1}},
      {8, ByteVector{2, 3}},
      {9, std::nullopt},            // behind OPTION_END
      {10, std::nullopt},           // not in the chain
      {OPTION_END, std::nullopt},   // the terminator is never an item
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::optional<OptionItem> item = FindOptionItem(chain, c.id);
    // Once both sides agree on presence, *c.value is valid whenever item holds something; without
    // the ASSERT a wrong hit would dereference an empty optional.
    ASSERT_EQ(item.has_value(), c.value.has_value());
    if (item) {
      EXPECT_EQ(item->id, c.id);
      EXPECT_EQ(ByteVector(item->value.begin(), item->value.end()), *c.value);
    }
  }
}

TEST(FindOptionItemTest, NeverReachesPastTheChain) {
  struct {
    const char* name;
    ByteVector chain;
  } const cases[] = {
      {"empty chain", {}},
      {"head cut short", {7, 0, 1}},
      {"chain ends without terminator", OptionChainBuilder().Byte(1, 1).Bytes()},
      {"wanted value runs past the end", {7, 0, 5, 0, 1, 2}},
      {"earlier value runs past the end", {1, 0, 0xFF, 0xFF, 7, 0, 0, 0}},
  };
  // Heads are 4 bytes: id, then length, low byte first. {7, 0, 5, 0, 1, 2} claims 5 value bytes
  // and has 2. In the last case item 1 claims 0xFFFF bytes, so the well-formed head of item 7 at
  // offset 4 lies inside that claim and must not be found.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteVector chain = c.chain;
    EXPECT_FALSE(FindOptionItem(chain, 7).has_value());
  }
}

TEST(OptionSectionTest, GettersReadEveryKnownOption) {
  LoadedOptions options(AllOptions().End().Bytes());
  ASSERT_EQ(options.LoadResult(), 0);
  EXPECT_EQ(options->GetByte252(), 2);
  EXPECT_EQ(options->GetLong279(), 0x8000u);
  EXPECT_EQ(options->GetLong246(), 0x8000u);
  EXPECT_EQ(options->GetFlag206(), 1);
  EXPECT_EQ(options->GetFlag3004(), 0);
  EXPECT_EQ(options->GetChoice3005(), 0);
  EXPECT_EQ(options->GetChoice3006(), 0);
  EXPECT_EQ(options->GetChoice3007(), 1);
  // An empty optional compares unequal to any text, so this also shows that the option is present
  // with an empty text, not absent.
  EXPECT_EQ(options->GetText301(), "");
  EXPECT_EQ(options->GetText302(), "C:\\TC\\INCLUDE");
  EXPECT_EQ(options->GetLibraryDirectories(), "C:\\TC\\LIB;D:\\LIB\\");
  EXPECT_EQ(options->GetText307(), "");
}

// Expects the answer for a missing item from every accessor. A flag gives 0, the same as a stored
// 0, so for flags it is the refused setter that shows the absence.
void ExpectAllAbsent(OptionSection& options) {
  EXPECT_EQ(options.GetByte252(), 0xFF);
  EXPECT_EQ(options.GetLong279(), 0xFFFFFFFFu);
  EXPECT_EQ(options.GetLong246(), 0xFFFFFFFFu);
  EXPECT_EQ(options.GetFlag206(), 0);
  EXPECT_EQ(options.GetFlag3004(), 0);
  EXPECT_EQ(options.GetChoice3005(), -1);
  EXPECT_EQ(options.GetChoice3006(), -1);
  EXPECT_EQ(options.GetChoice3007(), -1);
  EXPECT_FALSE(options.GetText301().has_value());
  EXPECT_FALSE(options.GetText302().has_value());
  EXPECT_FALSE(options.GetLibraryDirectories().has_value());
  EXPECT_FALSE(options.GetText307().has_value());
  // Other tests show 279 taking 0x1 and a text option taking an empty text when the item has room,
  // so the 0 expected here comes from the missing item and not from a bad value.
  EXPECT_EQ(options.SetByte252(1), 0);
  EXPECT_EQ(options.SetLong279(0x1), 0);
  EXPECT_EQ(options.SetLong246(0x1), 0);
  EXPECT_EQ(options.SetFlag206(1), 0);
  EXPECT_EQ(options.SetFlag3004(1), 0);
  EXPECT_EQ(options.SetChoice3005(1), 0);
  EXPECT_EQ(options.SetChoice3006(1), 0);
  EXPECT_EQ(options.SetChoice3007(1), 0);
  EXPECT_EQ(options.SetText301(""), 0);
  EXPECT_EQ(options.SetText302(""), 0);
  EXPECT_EQ(options.SetLibraryDirectories(""), 0);
  EXPECT_EQ(options.SetText307(""), 0);
}

TEST(OptionSectionTest, AbsentOptionsGiveTheirDefaultsAndCannotBeSet) {
  {
    SCOPED_TRACE("first item is the terminator");
    LoadedOptions options(OptionChainBuilder().End().Bytes());
    ExpectAllAbsent(*options);
  }
  {
    SCOPED_TRACE("known options only behind the terminator");
    // The payload holds the terminator first and the full set of items after it. The bytes are
    // loaded with the record, but a lookup has to stop before them.
    ByteVector hidden = OptionChainBuilder().End().Bytes();
    ByteVector all = AllOptions().Bytes();
    hidden.insert(hidden.end(), all.begin(), all.end());
    LoadedOptions behind(hidden);
    ExpectAllAbsent(*behind);
  }
  {
    SCOPED_TRACE("no option record");
    TrackedFile file;
    AttachBytes(file, ProjectFileBuilder().Header().End().Bytes());
    OptionSection options(file);
    // A missing option record is not a load failure: the result is still 0, and the absence shows
    // in the accessors.
    EXPECT_EQ(options.Load(), 0);
    ExpectAllAbsent(options);
  }
  {
    SCOPED_TRACE("not loaded");
    TrackedFile file;
    // The file does hold the options, but Load is never called here; the accessors must cope with
    // a section that has no payload yet.
    AttachBytes(file, WithOptions(AllOptions().End().Bytes()));
    OptionSection options(file);
    ExpectAllAbsent(options);
  }
  {
    SCOPED_TRACE("load failed");
    ProjectFileBuilder builder;
    // The head claims 2000 payload bytes, but the items come to 525 plus the terminator, so the
    // file ends inside the record. Options that lie within the bytes present must not be served
    // after such a load.
    builder.Header().RecordHead(kOptionTag, 2000).Raw(AllOptions().End().Bytes());
    TrackedFile file;
    AttachBytes(file, builder.Bytes());
    OptionSection options(file);
    EXPECT_NE(options.Load(), 0);
    ExpectAllAbsent(options);
  }
}

// Values too short for an accessor count as absent for it; nothing around
// them is read or changed.
TEST(OptionSectionTest, ValuesTooShortForTheAccessorCountAsAbsent) {
  // Each value is at least one byte short for some accessor: 279 has 3 of the 4 bytes of a long,
  // and 206 and 3005 have one byte, enough for their getters but not for the word their setters
  // write.
  ByteVector chain = OptionChainBuilder()
                         .Item(kOptionByte252, {})
                         .Item(kOptionLong279, {0, 0x80, 0})
                         .Item(kOptionLong246, {})
                         .Item(kOptionFlag206, {1})
                         .Item(kOptionChoice3005, {2})
                         .Item(kOptionChoice3006, {})
                         .Item(kOptionText301, {})
                         .End()
                         .Bytes();
  LoadedOptions options(chain);
  EXPECT_EQ(options->GetByte252(), 0xFF);
  EXPECT_EQ(options->SetByte252(1), 0);
  EXPECT_EQ(options->GetLong279(), 0xFFFFFFFFu);
  EXPECT_EQ(options->SetLong279(0x8000), 0);
  EXPECT_EQ(options->GetLong246(), 0xFFFFFFFFu);
  EXPECT_EQ(options->GetFlag206(), 1);     // byte 0 is there to read
  EXPECT_EQ(options->SetFlag206(0), 0);    // but the word does not fit
  EXPECT_EQ(options->GetChoice3005(), 2);
  EXPECT_EQ(options->SetChoice3005(1), 0);
  EXPECT_EQ(options->GetChoice3006(), -1);
  // A text item with a zero-length value reads as an empty text and not as absent, although its
  // setter has no room to write.
  EXPECT_EQ(options->GetText301(), "");
  EXPECT_EQ(options->SetText301(""), 0);  // no room even for the NUL
  // Comparing the whole chain also covers the neighbours. A word written into the one-byte value
  // of 206 would spill over the low byte of the id of item 3005 behind it.
  EXPECT_EQ(options.Payload(), chain);
}

// These getters take byte 0 alone and widen it as a signed byte: {0xFF, 0} gives -1, where the
// word would give 255, and {0x7F, 0xAA} gives 0x7F, whatever the second byte is. A choice stored
// as 0xFF therefore reads the same as an absent one.
TEST(OptionSectionTest, ByteValuesAreSignExtended) {
  ByteVector chain = OptionChainBuilder()
                         .Item(kOptionChoice3005, {0xFF, 0})
                         .Item(kOptionFlag206, {0xFF, 0})
                         .Item(kOptionFlag3004, {0x80, 0})
                         .Item(kOptionChoice3007, {0x7F, 0xAA})
                         .End()
                         .Bytes();
  LoadedOptions options(chain);
  EXPECT_EQ(options->GetChoice3005(), -1);
  EXPECT_EQ(options->GetFlag206(), -1);
  EXPECT_EQ(options->GetFlag3004(), -128);
  EXPECT_EQ(options->GetChoice3007(), 0x7F);
}

// One setter call, the result it must return, and the value the matching getter must give
// afterwards: the new one when taken, the one from AllOptions when refused. The calls are plain
// function pointers, so the lambdas in the table must not capture anything.
struct NumberSetterCase {
  const char* name;
  int (*set)(OptionSection&);
  int result;
  // Getters with different return types share this one type; a getter that returned -1 would show
  // up as 0xFFFFFFFF.
  uint32_t (*get)(const OptionSection&);
  uint32_t after;
};

// The chain of AllOptions: 252 = 2, 279 = 0x8000, 246 = 0x8000, 206 = 1,
// 3004 = 0, 3005 = 0, 3006 = 0, 3007 = 1.
const NumberSetterCase kNumberSetters[] = {
    {"252 takes 5", [](OptionSection& o) { return o.SetByte252(5); }, 1,
     [](const OptionSection& o) -> uint32_t { return o.GetByte252(); }, 5},
    {"252 takes 0", [](OptionSection& o) { return o.SetByte252(0); }, 1,
     [](const OptionSection& o) -> uint32_t { return o.GetByte252(); }, 0},
    {"252 refuses 6", [](OptionSection& o) { return o.SetByte252(6); }, 0,
     [](const OptionSection& o) -> uint32_t { return o.GetByte252(); }, 2},
    {"279 takes 0x4000", [](OptionSection& o) { return o.SetLong279(0x4000); }, 1,
     [](const OptionSection& o) { return o.GetLong279(); }, 0x4000},
    {"279 takes 0x1", [](OptionSection& o) { return o.SetLong279(0x1); }, 1,
     [](const OptionSection& o) { return o.GetLong279(); }, 0x1},
    {"279 refuses 2", [](OptionSection& o) { return o.SetLong279(2); }, 0,
     [](const OptionSection& o) { return o.GetLong279(); }, 0x8000},
    {"279 refuses 0x10000", [](OptionSection& o) { return o.SetLong279(0x10000); }, 0,
     [](const OptionSection& o) { return o.GetLong279(); }, 0x8000},
    {"279 refuses 0x700", [](OptionSection& o) { return o.SetLong279(0x700); }, 0,
     [](const OptionSection& o) { return o.GetLong279(); }, 0x8000},
    {"246 takes 0x700", [](OptionSection& o) { return o.SetLong246(0x700); }, 1,
     [](const OptionSection& o) { return o.GetLong246(); }, 0x700},
    {"246 takes 0x4800", [](OptionSection& o) { return o.SetLong246(0x4800); }, 1,
     [](const OptionSection& o) { return o.GetLong246(); }, 0x4800},
    {"246 refuses 0x100", [](OptionSection& o) { return o.SetLong246(0x100); }, 0,
     [](const OptionSection& o) { return o.GetLong246(); }, 0x8000},
    {"246 refuses 0x18000", [](OptionSection& o) { return o.SetLong246(0x18000); }, 0,
     [](const OptionSection& o) { return o.GetLong246(); }, 0x8000},
    {"206 takes 7 as 1", [](OptionSection& o) { return o.SetFlag206(7); }, 1,
     [](const OptionSection& o) -> uint32_t { return static_cast<uint32_t>(o.GetFlag206()); }, 1},
    {"206 takes 0", [](OptionSection& o) { return o.SetFlag206(0); }, 1,
     [](const OptionSection& o) -> uint32_t { return static_cast<uint32_t>(o.GetFlag206()); }, 0},
    {"3004 takes -1 as 1", [](OptionSection& o) { return o.SetFlag3004(-1); }, 1,
     [](const OptionSection& o) -> uint32_t { return static_cast<uint32_t>(o.GetFlag3004()); }, 1},
    {"3005 takes 2", [](OptionSection& o) { return o.SetChoice3005(2); }, 1,
     [](const OptionSection& o) -> uint32_t { return static_cast<uint32_t>(o.GetChoice3005()); }, 2},
    {"3005 refuses 3", [](OptionSection& o) { return o.SetChoice3005(3); }, 0,
     [](const OptionSection& o) -> uint32_t { return static_cast<uint32_t>(o.GetChoice3005()); }, 0},
    {"3005 refuses -1", [](OptionSection& o) { return o.SetChoice3005(-1); }, 0,
     [](const OptionSection& o) -> uint32_t { return static_cast<uint32_t>(o.GetChoice3005()); }, 0},
    {"3006 takes 1", [](OptionSection& o) { return o.SetChoice3006(1); }, 1,
     [](const OptionSection& o) -> uint32_t { return static_cast<uint32_t>(o.GetChoice3006()); }, 1},
    {"3007 takes 0", [](OptionSection& o) { return o.SetChoice3007(0); }, 1,
     [](const OptionSection& o) -> uint32_t { return static_cast<uint32_t>(o.GetChoice3007()); }, 0},
    {"3007 refuses 0x100", [](OptionSection& o) { return o.SetChoice3007(0x100); }, 0,
     [](const OptionSection& o) -> uint32_t { return static_cast<uint32_t>(o.GetChoice3007()); }, 1},
};

// Each option has its own accepted values: 246 takes 0x700, which 279 refuses. The check covers
// the full argument and not just the byte a getter reads: 3007 takes 0 but refuses 0x100, whose
// low byte is 0.
TEST(OptionSectionTest, NumberSettersWriteOnlyAcceptedValues) {
  const ByteVector chain = AllOptions().End().Bytes();
  for (const NumberSetterCase& c : kNumberSetters) {
    SCOPED_TRACE(c.name);
    // Every case loads the chain afresh, so the cases do not depend on their order and a refused
    // call can be compared with the starting value.
    LoadedOptions options(chain);
    EXPECT_EQ(c.set(*options), c.result);
    EXPECT_EQ(c.get(*options), c.after);
    // A refusal must leave the whole payload alone, not just the option that the getter reads.
    if (c.result == 0) {
      EXPECT_EQ(options.Payload(), chain);
    }
  }
}

// Flag 206 starts as {0, 0xAA, 0xBB}. Setting 5 stores it as 1 and writes the word 1, 0, so the
// old 0xAA goes and the third byte 0xBB stays. Choice 3006 goes from {0, 0xAA} to {2, 0} in the
// same way.
TEST(OptionSectionTest, FlagAndChoiceSettersWriteAWholeWord) {
  ByteVector chain =
      OptionChainBuilder().Item(kOptionFlag206, {0, 0xAA, 0xBB}).Item(kOptionChoice3006, {0, 0xAA}).End().Bytes();
  LoadedOptions options(chain);
  ASSERT_EQ(options->SetFlag206(5), 1);
  ASSERT_EQ(options->SetChoice3006(2), 1);
  // The raw items are fetched because the getters read byte 0 alone and would not show whether the
  // high byte was cleared.
  std::optional<OptionItem> flag = options->FindItem(kOptionFlag206);
  std::optional<OptionItem> choice = options->FindItem(kOptionChoice3006);
  ASSERT_TRUE(flag && choice);
  EXPECT_EQ(ByteVector(flag->value.begin(), flag->value.end()), ByteVector({1, 0, 0xBB}));
  EXPECT_EQ(ByteVector(choice->value.begin(), choice->value.end()), ByteVector({2, 0}));
}

TEST(OptionSectionTest, TextSetterTakesTextsShorterThanTheValue) {
  using namespace std::string_literals;
  // The s suffix keeps the zeros inside the literal; as a plain C string the text would end after
  // OLD. The value is 10 bytes long, with Z at index 5.
  const std::string before = "OLD\0\0Z\0\0\0\0"s;  // a byte behind the NUL
  struct {
    const char* name;
    std::string text;
    int result;
    std::string value;  // the whole value afterwards
  } const cases[] = {
      {"nine characters in ten bytes", "ABCDEFGHI", 1, "ABCDEFGHI\0"s},
      {"ten characters refused", "ABCDEFGHIJ", 0, before},
      {"empty text", "", 1, "\0LD\0\0Z\0\0\0\0"s},
      {"bytes behind the new NUL are kept", "XY", 1, "XY\0\0\0Z\0\0\0\0"s},
  };
  // A text needs its length plus one byte for the NUL: 9 + 1 fits in 10 bytes, 10 + 1 does not.
  // Only those bytes are written, so the empty text replaces just the O, and XY replaces OLD with
  // X, Y, NUL and leaves the Z in place.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedOptions options(OptionChainBuilder().Item(kOptionText301, {before.begin(), before.end()}).End().Bytes());
    EXPECT_EQ(options->SetText301(c.text), c.result);
    std::optional<OptionItem> item = options->FindItem(kOptionText301);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(std::string(item->value.begin(), item->value.end()), c.value);
    EXPECT_EQ(options->GetText301(), c.result ? c.text : "OLD");
  }
}

TEST(OptionSectionTest, EachTextOptionHasItsOwnSetter) {
  LoadedOptions options(AllOptions().End().Bytes());
  EXPECT_EQ(options->SetText302("C:\\BC\\INCLUDE"), 1);
  EXPECT_EQ(options->SetLibraryDirectories("C:\\BC\\LIB"), 1);
  EXPECT_EQ(options->SetText307("X"), 1);
  // 127 characters and the NUL need 128 bytes, one more than this value has. The X written just
  // before must survive the refusal.
  EXPECT_EQ(options->SetText307(std::string(127, 'L')), 0);
  EXPECT_EQ(options->GetText302(), "C:\\BC\\INCLUDE");
  EXPECT_EQ(options->GetLibraryDirectories(), "C:\\BC\\LIB");
  EXPECT_EQ(options->GetText307(), "X");
  EXPECT_EQ(options->GetText301(), "");
}

TEST(OptionSectionTest, TextWithoutNulEndsAtTheValueEnd) {
  // The value fills its two bytes without a NUL. A read that ran on would pick up 0xFC, the low
  // byte of the next item's id 252, before meeting a zero.
  ByteVector chain = OptionChainBuilder().Item(kOptionText302, {'A', 'B'}).Byte(kOptionByte252, 'C').End().Bytes();
  LoadedOptions options(chain);
  EXPECT_EQ(options->GetText302(), "AB");
}

TEST(OptionSectionTest, TheFirstOfTwoItemsIsReadAndWritten) {
  ByteVector chain = OptionChainBuilder()
                         .Text(kOptionLibraryDirectories, "FIRST", 8)
                         .Text(kOptionLibraryDirectories, "SECOND", 8)
                         .End()
                         .Bytes();
  LoadedOptions options(chain);
  EXPECT_EQ(options->GetLibraryDirectories(), "FIRST");
  EXPECT_EQ(options->SetLibraryDirectories("NEW"), 1);
  EXPECT_EQ(options->GetLibraryDirectories(), "NEW");
  // The first item takes 4 head bytes and 8 value bytes, so the second begins at 12 and its text
  // at 12 + 4 = 16. Payload() returns a temporary that lives until the end of this statement, and
  // the string copies the six characters out of it.
  std::string second(reinterpret_cast<const char*>(options.Payload().data()) + 12 + 4, 6);
  EXPECT_EQ(second, "SECOND");
}

TEST(OptionSectionTest, OnlyTheFirstOptionRecordIsTheOptionSection) {
  ProjectFileBuilder builder;
  builder.Header()
      .Record(kOptionTag, OptionChainBuilder().Byte(kOptionByte252, 1).End().Bytes())
      .Record(kOptionTag, OptionChainBuilder().Byte(kOptionByte252, 3).End().Bytes())
      .End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  OptionSection options(file);
  ASSERT_EQ(options.Load(), 0);
  // The second record holds 3, so reading 1 shows that it neither replaces nor adds to the first.
  EXPECT_EQ(options.GetByte252(), 1);
}

TEST(OptionSectionTest, SaveWritesTheChangedOptions) {
  ByteVector chain = AllOptions().End().Bytes();
  LoadedOptions options(chain);
  ASSERT_EQ(options->SetChoice3007(2), 1);
  MemoryOutput output;
  ASSERT_EQ(options->Save(output.File()), DOS_OK);

  TrackedFile reread;
  // The saved bytes go between header and end record unchanged, so Save must write a whole record,
  // with tag and length, for the second Load to find it.
  AttachBytes(reread, ProjectFileBuilder().Header().Raw(output.Bytes()).End().Bytes());
  OptionSection again(reread);
  ASSERT_EQ(again.Load(), 0);
  EXPECT_EQ(again.GetChoice3007(), 2);
  // An option that was not set has to come through the save unchanged as well.
  EXPECT_EQ(again.GetLibraryDirectories(), "C:\\TC\\LIB;D:\\LIB\\");
}

}  // namespace

namespace {

// The kind depends on both numbers together, 246 first: 0x700 means Windows with 0x400 or 0x100,
// but nothing with 0x8000. The pair of 0xFFFFFFFF is what the getters give when both options are
// absent.
TEST(OptionMeaningTest, KindOfProgramFromThePairsTheIdeWrites) {
  struct Case {
    uint32_t option246, option279;
    std::optional<ProgramKind> kind;
  } cases[] = {
      {0x8000, 0x8000, PROGRAM_DOS},
      {0x700, 0x400, PROGRAM_WINDOWS},
      {0x700, 0x100, PROGRAM_WINDOWS},
      {0x4800, 0x4000, PROGRAM_WINDOWS_DLL},
      {0x4800, 0x800, PROGRAM_WINDOWS_DLL},
      // Pairs no project file shows stay unread.
      {0x8000, 0x400, std::nullopt},
      {0x700, 0x8000, std::nullopt},
      {0x4800, 0x100, std::nullopt},
      {0x1, 0x1, std::nullopt},
      {0xFFFFFFFF, 0xFFFFFFFF, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProgramKindOf(c.option246, c.option279), c.kind) << std::hex << c.option246 << " " << c.option279;
  // The round trip holds from kind to codes and back, not the other way: two pairs give
  // PROGRAM_WINDOWS, and CodesOf can return just one of them.
  for (ProgramKind kind : {PROGRAM_DOS, PROGRAM_WINDOWS, PROGRAM_WINDOWS_DLL}) {
    ProgramKindCodes codes = CodesOf(kind);
    EXPECT_EQ(ProgramKindOf(codes.option246, codes.option279), kind);
    EXPECT_EQ(ProgramKindBySetName(ProgramKindSetName(kind)), kind);
  }
  EXPECT_EQ(ProgramKindBySetName("Windows-DLL"), PROGRAM_WINDOWS_DLL);
  // Since the loop above finds PROGRAM_DOS by its own set name, that name must be something other
  // than this word.
  EXPECT_EQ(ProgramKindBySetName("dos"), std::nullopt);
}

// The index in names is the number stored in option 252, so the 2 in AllOptions is medium. The
// letter is the first one of the name, and the six differ. The word table of option 252 must agree
// with MemoryModelName.
TEST(OptionMeaningTest, MemoryModelsInTheIdesOrder) {
  const char* names[] = {"tiny", "small", "medium", "compact", "large", "huge"};
  for (uint32_t value = 0; value < 6; ++value) {
    std::optional<MemoryModel> model = MemoryModelOf(value);
    ASSERT_TRUE(model) << value;
    EXPECT_EQ(MemoryModelName(*model), names[value]);
    EXPECT_EQ(MemoryModelLetter(*model), names[value][0]);
    EXPECT_EQ(WordOf(*FindKnownOption(kOptionByte252), value), names[value]);
  }
  EXPECT_EQ(MemoryModelOf(6), std::nullopt);
  EXPECT_EQ(MemoryModelOf(0xFF), std::nullopt);  // what the getter gives for an absent item
}

// ValueOf ignores case, while WordOf returns the table's own spelling, so the way back is compared
// in upper case. The words cover less than the setter does: SetChoice3007 takes 0, yet no word of
// 3007 stands for it here.
TEST(OptionMeaningTest, WordsAndValuesOfChoicesGoBothWays) {
  struct Case {
    uint16_t id;
    const char* word;
    std::optional<uint32_t> value;
  } cases[] = {
      {kOptionByte252, "LARGE", 4},   {kOptionByte252, "big", std::nullopt},
      {kOptionFlag206, "yes", 1},     {kOptionFlag206, "no", 0},
      {kOptionFlag3004, "Yes", 1},    {kOptionChoice3005, "dynamic", 2},
      {kOptionChoice3006, "none", 0}, {kOptionChoice3006, "static", 1},
      {kOptionChoice3007, "static", 1}, {kOptionChoice3007, "dynamic", 2},
      {kOptionChoice3007, "none", std::nullopt},  // no project file shows it
  };
  for (const Case& c : cases) {
    const KnownOption* option = FindKnownOption(c.id);
    ASSERT_NE(option, nullptr) << c.id;
    EXPECT_EQ(ValueOf(*option, c.word), c.value) << c.id << " " << c.word;
    if (c.value) {
      EXPECT_EQ(AsciiUpper(*WordOf(*option, *c.value)), AsciiUpper(c.word)) << c.id;
    }
  }
  // SetFlag206 would store 7 as 1, but that folding belongs to the setter; the word lookup knows 0
  // and 1 and has no word for 7.
  EXPECT_EQ(WordOf(*FindKnownOption(kOptionFlag206), 7), std::nullopt);
}

// In STRICT;;DEBUG=1; the doubled and the trailing semicolon each enclose nothing and add no item,
// which leaves two. A lone semicolon gives an empty list.
TEST(OptionMeaningTest, ListsSplitAtSemicolonsWithoutEmptyItems) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  } cases[] = {
      {"", {}},
      {";", {}},
      {"C:\\TC\\INCLUDE", {"C:\\TC\\INCLUDE"}},
      {"C:\\BORLANDC\\INCLUDE;C:\\BC\\INCLUDE", {"C:\\BORLANDC\\INCLUDE", "C:\\BC\\INCLUDE"}},
      {"STRICT;;DEBUG=1;", {"STRICT", "DEBUG=1"}},
      {" A ; B", {" A ", " B"}},  // blanks are the item's own
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitOptionList(c.text), c.items) << c.text;
}

TEST(OptionMeaningTest, EveryNameIsOnceInTheTableAndFindsItsOption) {
  std::set<uint16_t> ids;
  std::set<std::string_view> names;
  for (const KnownOption& option : KnownOptions()) {
    // insert reports false in second when the id is already in the set, which is how a duplicate
    // shows.
    EXPECT_TRUE(ids.insert(option.id).second) << option.id;
    EXPECT_FALSE(option.label.empty()) << option.id;
    EXPECT_EQ(option.kind == OPTION_VALUE_CHOICE, !option.words.empty()) << option.id;
    // Options without a set name are skipped, since a second empty name would count as a
    // duplicate.
    if (option.setName.empty())
      continue;
    EXPECT_TRUE(names.insert(option.setName).second) << option.setName;
    // Addresses are compared, so the lookup must return the table's own entry and not a copy.
    EXPECT_EQ(FindKnownOptionBySetName(option.setName), &option);
  }
  EXPECT_EQ(FindKnownOption(201), nullptr);
  EXPECT_EQ(FindKnownOptionBySetName("kind"), nullptr);  // the pair is set through its kind
  // Only the two library choices whose order alone tells them apart are
  // marked as likely.
  for (uint16_t id : {kOptionChoice3005, kOptionChoice3006})
    EXPECT_TRUE(FindKnownOption(id)->likely) << id;
  EXPECT_FALSE(FindKnownOption(kOptionChoice3007)->likely);
}

}  // namespace

}  // namespace tremvale
