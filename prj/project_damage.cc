/*
 * Looks for damage in a project file and returns one message for each fault, in the order of the
 * checks. FindDamage stops at a foreign header; otherwise it walks the record chain, loads each
 * known section found there, and then judges what the sections hold: options, node tables, file
 * list and names. The walk reads through ProjectBytes, the sections through TrackedFile, so both
 * arguments must stand for the same file. The checks share nothing but the growing list of faults
 * and, from the walk to the loads, the set of tags.
 */
#include "prj/project_damage.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

#include "platform/dos/ascii.h"
#include "prj/dos_name_check.h"
#include "prj/file_list_end.h"
#include "project/option_section.h"
#include "prj/option_change.h"
#include "prj/project_description.h"
#include "project/project_format.h"
#include "project/dependency_section.h"
#include "project/file_list_section.h"
#include "project/project_section.h"

namespace tremvale {

namespace {

using Faults = std::vector<std::string>;

std::string Name(uint16_t tag) { return "tag " + std::to_string(tag) + " (" + std::string(SectionKindName(tag)) + ")"; }

// Behind the end record nothing is read: what lies there is no fault.
// Returns the tags of the records of the chain proper.
std::set<uint16_t> CheckChain(ProjectBytes& file, Faults& faults) {
  // A set, so a tag that occurs in several records is loaded and reported once by CheckLoads.
  std::set<uint16_t> tags;
  RecordChain chain = WalkRecordChain(file, [&](const RecordHead& head) {
    if (head.behindEnd)
      return;
    tags.insert(head.tag);
    if (head.CutShort())
      faults.push_back("record at offset " + std::to_string(head.offset) + ", " + Name(head.tag) +
                       ", is cut short: " + std::to_string(head.present) + " of " + std::to_string(head.length) +
                       " bytes");
  });
  // A cut head is the more exact message, so it takes the place of the one about the missing end
  // record. Once the end record is found, neither applies.
  if (chain.cutHeadBytes > 0 && !chain.endFound)
    faults.push_back("record head at offset " + std::to_string(chain.cutHeadOffset) + " is cut short");
  else if (!chain.endFound)
    faults.push_back("the record chain ends without an end record");
  return tags;
}

// Each known section of the chain loads with the project library's own
// section object.
void CheckLoads(TrackedFile& file, const std::set<uint16_t>& tags, Faults& faults) {
  // A tag without a section class is passed over: `continue` inside the switch goes on with the
  // next tag. Sections that the chain does not have are not tried, so their absence is not
  // reported here.
  for (uint16_t tag : tags) {
    std::unique_ptr<ProjectSection> section;
    switch (tag) {
      case kFixedArrayTag: section = std::make_unique<FixedArraySection>(file); break;
      case kOptionTag: section = std::make_unique<OptionSection>(file); break;
      case kWordPairTag: section = std::make_unique<WordPairSection>(file); break;
      case kSingleRecordTag: section = std::make_unique<SingleRecordSection>(file); break;
      case kFileListTag: section = std::make_unique<FileListSection>(file); break;
      case kDependencyTag: section = std::make_unique<DependencySection>(file); break;
      case kOffsetTableTag: section = std::make_unique<OffsetTableSection>(file); break;
      default: continue;
    }
    if (section->Load() != SECTION_WHOLE)
      faults.push_back(Name(tag) + " does not load");
  }
}

void CheckOptions(const OptionSection& options, Faults& faults) {
  if (!options.HasPayload())
    return;
  // The way the chain ended decides the message, and an end item means no fault. For a value that
  // is cut short the id is taken from the last item listed, so this relies on ListOptionChain
  // listing that item too.
  OptionChain chain = ListOptionChain(options.Payload());
  std::string at = " at payload offset " + std::to_string(chain.endOffset);
  switch (chain.end) {
    case CHAIN_END_ITEM:
      break;
    case CHAIN_END_PAYLOAD:
      faults.push_back("option chain has no end item");
      break;
    case CHAIN_END_CUT_HEAD:
      faults.push_back("option item" + at + " is cut short");
      break;
    case CHAIN_END_CUT_VALUE:
      faults.push_back("option " + std::to_string(chain.items.back().id) + at + " reaches past its payload");
      break;
  }
}

// Slots, nodes and cells of a node table, inside its payload; the cells of
// the dependency lists name slots of the table.
void CheckNodeTable(const NodeTableSection& table, bool dependencyTable, Faults& faults) {
  if (!table.HasPayload())
    return;
  std::span<uint8_t> payload = table.Payload();
  std::string name = Name(table.Tag());
  int16_t count = table.Count();
  // Slots count from 1 and slot k lies at k * kNodeSlotSize, so the room of one slot at the front
  // is skipped. Testing `count > 0` first matters because a negative count would become a huge
  // size_t. Past this test, every slot read in the loop below lies inside the payload, which is
  // why its word is used unasked.
  if (count > 0 && !FitsWithin(payload.size(), kNodeSlotSize, size_t(count) * kNodeSlotSize)) {
    faults.push_back(name + ": its " + std::to_string(count) + " slots reach past the payload");
    return;
  }
  for (int k = 1; k <= count; ++k) {
    uint16_t slot = *ReadWord(payload, size_t(k) * kNodeSlotSize);
    if (slot == kEmptySlot || slot == kEmptySlotAlso)
      continue;
    // A slot that points at the payload's very end holds an empty node,
    // as the IDE writes one into a table without dependencies.
    if (slot > payload.size()) {
      faults.push_back(name + ": node " + std::to_string(k) + " lies outside the payload");
      continue;
    }
    // For the offset table the position of a node is all that is judged. Paths and cells are
    // looked at in the dependency table alone.
    if (!dependencyTable || slot == payload.size())
      continue;
    NodeView node = *table.GetNode(k);
    if (!node.IsDependencyList()) {
      std::span<uint8_t> bytes = node.Bytes();
      // A path is whole when a zero byte follows somewhere from kNameNodePathOffset on. The size
      // is compared first, since the search must not start behind the end of the node's bytes.
      bool ended = bytes.size() > kNameNodePathOffset &&
                   std::find(bytes.begin() + kNameNodePathOffset, bytes.end(), 0) != bytes.end();
      if (!ended)
        faults.push_back(name + ": the path of node " + std::to_string(k) + " reaches past the payload");
      continue;
    }
    int16_t cells = node.CellCount();
    // A count of 1 or less names no node, and a negative one must not reach the cast to size_t.
    // The cells that are present are still checked after this fault.
    if (cells > 1 && !FitsWithin(node.Bytes().size(), 0, size_t(cells) * kDependencyCellSize))
      faults.push_back(name + ": the " + std::to_string(cells) + " cells of node " + std::to_string(k) +
                       " reach past the payload");
    // Cell 0 is left out: a count of 3 means that cells 1 and 2 name nodes. The list may also stop
    // earlier, at its end mark or where a cell can no longer be read.
    for (int i = 1; i < cells; ++i) {
      std::optional<uint16_t> cell = node.CellNode(i);
      if (!cell || *cell == kDependencyListEnd)
        break;
      if (*cell < 1 || *cell > count)
        faults.push_back(name + ": cell " + std::to_string(i) + " of node " + std::to_string(k) + " names node " +
                         std::to_string(*cell) + ", outside 1 to " + std::to_string(count));
    }
  }
}

void CheckFileList(const FileListSection& fileList, const DependencySection& dependencies, Faults& faults) {
  // Without a file list in the file there is nothing to judge, and the missing end flag below is
  // not reported either.
  if (!fileList.IsFound() || !fileList.HasPayload())
    return;
  int16_t nodes = dependencies.Count();
  FileListEnd end = FindFileListEnd(fileList);
  // Entries before the one with the end flag count as listed. Where no entry has the flag, all
  // entries are checked, and that lack is a fault of its own.
  int listed = end.index < 0 ? fileList.Count() : end.index;
  for (int index = 0; index < listed; ++index) {
    uint16_t node = fileList.GetEntry(index)->DependencyNode();
    // kNoDependencyNode says that an entry has no dependencies and is no fault. A negative node
    // count makes every other reference a fault, and the message then gives 0 as the upper bound.
    if (node != kNoDependencyNode && node > nodes)
      faults.push_back("file list entry " + std::to_string(index) + " names dependency node " +
                       std::to_string(node) + ", outside 1 to " + std::to_string(nodes < 0 ? 0 : nodes));
  }
  if (end.index < 0)
    faults.push_back("file list has no entry with the end flag");
}

// The path goes through PrintableText because names from a damaged file can hold any bytes, and
// they end up in a message for the user.
void CheckName(const std::string& what, std::string_view path, Faults& faults) {
  if (std::optional<std::string> problem = DosPathProblem(path))
    faults.push_back(what + " \"" + PrintableText(path) + "\" is no DOS path: " + *problem);
}

// The paths that a copy is given: each file of the list proper, each name
// that a dependency list names and each item of the directory options.
void CheckNames(const FileListSection& fileList, const DependencySection& dependencies,
                const OptionSection& options, Faults& faults) {
  FileListEnd end = FindFileListEnd(fileList);
  // Keeps the range inside the entries that exist: a negative count gives 0, and an end index
  // beyond the count is cut to it.
  int listed = end.index < 0 ? std::max<int>(fileList.Count(), 0) : std::min<int>(end.index, fileList.Count());
  for (int index = 0; index < listed; ++index)
    CheckName("file list entry " + std::to_string(index), fileList.GetEntry(index)->Path(), faults);
  // Both the node and its path are used without a test, so NamedNameNodes must give nothing but
  // nodes that have a readable path.
  for (int k : dependencies.NamedNameNodes())
    CheckName("dependency node " + std::to_string(k), *dependencies.GetNode(k)->NamePath(), faults);
  for (uint16_t id : {kOptionText301, kOptionText302, kOptionLibraryDirectories}) {
    std::optional<OptionItem> item = options.FindItem(id);
    // An option that is absent, or whose value holds no readable text, has no names to judge and
    // is passed over.
    std::optional<std::string_view> text = item ? ReadText(item->value, 0) : std::nullopt;
    if (!text)
      continue;
    constexpr std::string_view kSeparator(&kLibraryDirectorySeparator, 1);
    // Each directory is judged by itself. With ; as the separator, C:\INC;C:\LIB gives two names,
    // and a fault in the second is told without the first.
    for (std::string_view directory : SplitAtDelimiters(*text, kSeparator))
      CheckName("option " + OptionName(id) + " item", directory, faults);
  }
}

}  // namespace

// An empty result means that no check found a fault. Without a project file's header nothing else
// is checked, as the further messages would describe bytes that were never meant as records.
std::vector<std::string> FindDamage(TrackedFile& file, ProjectBytes& bytes) {
  Faults faults;
  if (CheckProjectFormat(file) == FORMAT_NOT_PROJECT_FILE) {
    faults.push_back("the header is not a project file's");
    return faults;
  }
  std::set<uint16_t> tags = CheckChain(bytes, faults);
  CheckLoads(file, tags, faults);

  // New section objects, apart from those that CheckLoads made and dropped. A section that does
  // not load whole still goes through the checks below, so each of them has to cope with a missing
  // payload.
  FileListSection fileList(file);
  DependencySection dependencies(file);
  OffsetTableSection offsets(file);
  OptionSection options(file);
  // CheckLoads above has told every record that cannot be read whole; what
  // follows judges what the records that can be read hold.
  (void)fileList.Load();
  (void)dependencies.Load();
  (void)offsets.Load();
  (void)options.Load();
  CheckOptions(options, faults);
  CheckNodeTable(dependencies, true, faults);
  CheckNodeTable(offsets, false, faults);
  CheckFileList(fileList, dependencies, faults);
  CheckNames(fileList, dependencies, options, faults);
  return faults;
}

}  // namespace tremvale
