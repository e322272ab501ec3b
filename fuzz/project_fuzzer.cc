// A libFuzzer target: arbitrary bytes as a project file, through the header
// check, every section kind, every accessor over its whole range, the option
// getters and setters, the reading of dependency lists that the copy walk
// does, and Save. Whatever the bytes, nothing may be read or written outside
// a payload, and the views handed out must lie inside their payloads.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/memory_stream.h"
#include "project/dependency_section.h"
#include "project/file_list_section.h"
#include "project/project_section.h"
#include "project/option_section.h"
#include "project/project_format.h"

namespace tremvale {
namespace {

// Puts the input bytes behind an in-memory file, opens eight sections over it, and checks what
// loading, reading and saving them give back. FuzzOne drives the run: the format check, load and
// save checks for each section, the read-only walks, then the option setters and a final round of
// saves. A broken rule ends in Require, which aborts so that libFuzzer records the input. Values
// read go into sink, whose volatile updates keep the compiler from dropping the reads.
volatile uint32_t sink;

// Reads every byte, so that the sanitizer sees a view that reaches too far.
void Touch(std::span<const uint8_t> bytes) {
  uint32_t sum = 0;
  for (uint8_t b : bytes)
    sum += b;
  sink = sink + sum;
}

void Touch(std::string_view text) { Touch({reinterpret_cast<const uint8_t*>(text.data()), text.size()}); }

void Require(bool condition) {
  if (!condition)
    std::abort();
}

bool Inside(std::span<const uint8_t> view, std::span<const uint8_t> payload) {
  // An empty view passes before its pointer is looked at, since it may point nowhere. For other
  // views the end may equal the payload's end but not pass it.
  return view.empty() ||
         (view.data() >= payload.data() && view.data() + view.size() <= payload.data() + payload.size());
}

bool Inside(std::string_view text, std::span<const uint8_t> payload) {
  return Inside({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, payload);
}

// Three outcomes are allowed. A section that was not found succeeds and writes nothing; one with a
// nonzero length but no payload reports a read fault and writes nothing; otherwise the output is
// the record head followed by the payload. A found section of length zero belongs to the last case
// even before loading, and writes only the head.
void CheckSave(ProjectSection& section) {
  auto written = std::make_shared<MemoryStream::Bytes>();
  TrackedFile output;
  output.Attach(std::make_unique<MemoryStream>(written));
  DosError result = section.Save(output);
  if (!section.IsFound()) {
    Require(result == DOS_OK && written->empty());
  } else if (section.Length() != 0 && !section.HasPayload()) {
    Require(result == DOS_READ_FAULT && written->empty());
  } else {
    Require(result == DOS_OK && written->size() == kRecordHeadSize + section.Length());
    // The size check has to come first, as this comparison has no end bound on the written side.
    Require(std::equal(section.Payload().begin(), section.Payload().end(), written->begin() + kRecordHeadSize));
  }
}

void ExerciseNodeTable(const NodeTableSection& table) {
  std::span<const uint8_t> payload = table.Payload();
  int count = table.Count();
  // Valid node numbers start at 1, so the loop also tries some below and above the range. The
  // second bound stops it at 0x8000, one past the largest signed 16-bit value.
  for (int k = -2; k <= count + 2 && k <= 0x7FFF + 1; ++k) {
    std::optional<NodeView> node = table.GetNode(k);
    if (!node)
      continue;
    Require(k >= 1 && k <= count && !node->Bytes().empty() && Inside(node->Bytes(), payload));
    Touch(node->Bytes().first(std::min<size_t>(node->Bytes().size(), 64)));
    if (std::optional<std::string_view> path = node->NamePath()) {
      Require(Inside(*path, payload));
      Touch(*path);
    }
    sink = sink + node->CellCount() + node->Kind().value_or(0);
    // Cells beyond the node's bytes are absent whatever the count says.
    int cells = std::min<int>(node->CellCount(), static_cast<int>(node->Bytes().size() / kDependencyCellSize) + 1);
    // With bytes for three cells and a stated count of 100, cells is min(100, 3 + 1) = 4: the loop
    // tries -1 to 5, and only 1 to 3 may answer.
    for (int i = -1; i <= cells + 1; ++i) {
      std::optional<uint16_t> cell = node->CellNode(i);
      Require(!cell || (i >= 1 && i < cells));
      if (cell)
        sink = sink + *cell;
    }
  }
}

// The copy walk's reading: the file list up to the end flag, each file's
// dependency list, and the path of each name node it names.
void WalkDependencies(const FileListSection& fileList, const DependencySection& dependencies) {
  // Entries count from 0, unlike nodes, and every index below Count must give one.
  for (int i = 0; i < fileList.Count(); ++i) {
    std::optional<FileEntryView> entry = fileList.GetEntry(i);
    Require(entry.has_value() && entry->Bytes().size() == kFileEntrySize && Inside(entry->Bytes(), fileList.Payload()));
    std::string_view path = entry->Path();
    Require(path.size() <= kFileEntryPathSize && Inside(path, entry->Bytes()));
    Touch(path);
    for (std::string_view dependency : dependencies.DependencyPaths(dependencies.GetNode(entry->DependencyNode()))) {
      Require(Inside(dependency, dependencies.Payload()));
      Touch(dependency);
    }
  }
  Require(!fileList.GetEntry(fileList.Count()).has_value() && !fileList.GetEntry(-1).has_value());
}

void ExerciseOptions(OptionSection& options, uint8_t pick) {
  std::span<const uint8_t> payload = options.Payload();
  for (std::optional<std::string_view> text :
       {options.GetText301(), options.GetText302(), options.GetLibraryDirectories(), options.GetText307()}) {
    if (text) {
      Require(Inside(*text, payload));
      Touch(*text);
    }
  }
  sink = sink + options.GetByte252() + options.GetLong279() + options.GetLong246() + options.GetFlag206() +
         options.GetFlag3004() + options.GetChoice3005() + options.GetChoice3006() + options.GetChoice3007();

  const uint32_t longs[] = {0x8000, 0x1, 0x100, 0x200, 0x400, 0x700, 0x800, 0x4000, 0x4800, 0x10000, 2};
  // A pick of 37 selects index 37 % 11 = 4, which is 0x400, and later gives SetChoice3006 the
  // value 37 % 5 - 1 = 1. Some picks produce values that must be refused: 9 hands SetLong279 the
  // code 0x10000.
  uint32_t code = longs[pick % std::size(longs)];
  sink = sink + options.SetByte252(pick % 8) + options.SetLong279(code) + options.SetLong246(code) +
         options.SetFlag206(static_cast<int16_t>(pick)) + options.SetFlag3004(static_cast<int16_t>(pick >> 1)) +
         options.SetChoice3005(pick % 4) + options.SetChoice3006(static_cast<int16_t>(pick % 5) - 1) +
         options.SetChoice3007(pick % 3);
  Require(options.SetByte252(6) == 0 && options.SetLong279(0x10000) == 0 && options.SetChoice3005(3) == 0);

  std::string text(pick, 'T');
  sink = sink + options.SetText301(text) + options.SetText302("") + options.SetText307(text);
  if (std::optional<std::string_view> directories = options.GetLibraryDirectories()) {
    // The text is copied because the view points into the payload that the setter writes. A
    // refusal passes only if the text is at least as long as the value of item 303: for a 128-byte
    // value, 127 characters must be accepted.
    std::string copy(*directories);
    Require(options.SetLibraryDirectories(copy) == 1 || copy.size() >= options.FindItem(303)->value.size());
  }
  Require(options.Payload().data() == payload.data());  // setters never reallocate
}

void FuzzOne(const uint8_t* data, size_t size) {
  TrackedFile file;
  file.Attach(std::make_unique<MemoryStream>(MemoryStream::Bytes(data, data + size)));
  ProjectFormat format = CheckProjectFormat(file);
  Require(format >= FORMAT_OTHER_VERSION && format <= FORMAT_NOT_PROJECT_FILE && file.Offset() == 0);

  FixedArraySection fixedArray(file);
  OptionSection options(file);
  WordPairSection wordPair(file);
  SingleRecordSection singleRecord(file);
  FileListSection fileList(file);
  DependencySection dependencies(file);
  OffsetTableSection offsetTable(file);
  // The last two input bytes, low byte first, choose the tag of the eighth section, so 34 12 in
  // hex asks for 0x1234. It may equal a tag already used above.
  uint16_t anyTag = size >= 2 ? static_cast<uint16_t>(data[size - 2] | (data[size - 1] << 8)) : 0;
  ProjectSection other(file, anyTag);

  ProjectSection* all[] = {&fixedArray, &options, &wordPair, &singleRecord, &fileList, &dependencies,
                           &offsetTable, &other};
  for (ProjectSection* section : all) {
    CheckSave(*section);  // before loading
    int result = section->Load();
    // A failed load must leave no payload behind.
    Require(result == 0 || !section->HasPayload());
    Require(section->Payload().size() == (section->HasPayload() ? section->Length() : 0));
  }
  // A second load gives the same payload.
  std::vector<uint8_t> first(fileList.Payload().begin(), fileList.Payload().end());
  (void)fileList.Load();  // judged by the payload it gives
  // The earlier payload was copied, so the comparison does not depend on the old span surviving
  // the reload. Giving both ends also catches a change in length.
  Require(std::equal(first.begin(), first.end(), fileList.Payload().begin(), fileList.Payload().end()));

  for (int i = -2; i <= fixedArray.Count() + 1; ++i) {
    if (std::optional<std::span<uint8_t>> element = fixedArray.GetElement(i)) {
      Require(element->size() == kFixedArrayElementSize && Inside(*element, fixedArray.Payload()));
      Touch(*element);
    }
  }
  sink = sink + wordPair.FirstWord() + wordPair.SecondWord();
  Touch(singleRecord.Record());
  Require(Inside(singleRecord.Record(), singleRecord.Payload()));

  WalkDependencies(fileList, dependencies);
  ExerciseNodeTable(dependencies);
  ExerciseNodeTable(offsetTable);
  ExerciseOptions(options, size > 0 ? data[0] : 0);

  // The setters may have changed the option payload by now, so this round expects Save to write
  // the edited bytes.
  for (ProjectSection* section : all)
    CheckSave(*section);
}

}  // namespace
}  // namespace tremvale

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tremvale::FuzzOne(data, size);
  return 0;
}
