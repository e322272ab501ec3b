// Writes the builder's project files into a directory, as seeds for the
// project file fuzzer: a project with files, dependencies and options, and
// files that stop or go wrong at each part of the layout.
//
//   project_fuzz_seeds DIRECTORY

#include <cstdio>
#include <string>
#include <vector>

#include "testing/byte_file.h"
#include "testing/project_file_builder.h"

namespace tremvale {
namespace {

// Builds one complete project file in memory, derives damaged variants from it or from shorter
// builds, and writes each under the given directory. Options and Project assemble payloads through
// the testing builders, Seeds pairs the resulting bytes with names, and main turns each name into
// a .prj path and stops at the first write that fails.
ByteVector Options() {
  return OptionChainBuilder()
      .Word(kOptionFlag206, 1)
      .Long(kOptionLong246, 0x8000)
      .Byte(kOptionByte252, 2)
      .Long(kOptionLong279, 0x8000)
      .Text(kOptionText301, "", 68)
      .Text(kOptionText302, "C:\\TC\\INCLUDE", 128)
      .Text(kOptionLibraryDirectories, "C:\\TC\\LIB;D:\\LIB\\", 128)
      .Text(kOptionText307, "", 127)
      .Word(kOptionFlag3004, 0)
      .Word(kOptionChoice3005, 0)
      .Word(kOptionChoice3006, 0)
      .Word(kOptionChoice3007, 1)
      .End()
      .Bytes();
}

// Name nodes are added before the lists that refer to them, and the lists before the file entries,
// because each step needs the node number returned by an earlier one.
ByteVector Project() {
  NodeTableBuilder deps;
  uint16_t header = deps.NameNode("MAIN.H");
  uint16_t stdio = deps.NameNode("C:\\TC\\INCLUDE\\STDIO.H");
  uint16_t mainList = deps.DependencyList({header, stdio});
  // The end mark sits between two node numbers, so this list carries a cell that lies after its
  // own end.
  uint16_t utilList = deps.RawNode(DependencyListNode({stdio, kDependencyListEnd, header}, 4));
  deps.EmptySlot(0xFFFF);
  NodeTableBuilder offsets;
  offsets.RawNode({1, 2, 3, 4});
  return ProjectFileBuilder()
      .Header()
      .Record(kOptionTag, Options())
      .Record(kWordPairTag, {0, 0, 2, 1, 4, 3})
      .Record(kFixedArrayTag, ByteVector(323, 0x20))
      .Record(kSingleRecordTag, {9, 8, 7})
      .Record(kFileListTag, FileListBuilder()
                                .Entry("MAIN.C", mainList)
                                .Entry("SRC\\UTIL.C", utilList)
                                .Entry("GRAPHICS.LIB")
                                .Entry("", 0, true)
                                .Trailing(ByteVector(34, 0))
                                .Bytes())
      .Record(kDependencyTag, deps.Bytes())
      .Record(kOffsetTableTag, offsets.Bytes())
      .End()
      .Bytes();
}

struct Seed {
  const char* name;
  ByteVector bytes;
};

std::vector<Seed> Seeds() {
  ByteVector project = Project();
  // The record head in payload_cut_short announces 216 bytes but only 100 follow. Of the two cuts
  // of the full project, cut_in_payload keeps the first 600 bytes, so the project must stay at
  // least that long, while no_terminator drops just the last four.
  return {
      {"project", project},
      {"header_only", ProjectFileBuilder().Header().End().Bytes()},
      {"other_version", ProjectFileBuilder().Header(0x0600).Record(kOptionTag, Options()).End().Bytes()},
      {"cut_in_payload", ByteVector(project.begin(), project.begin() + 600)},
      {"no_terminator", ByteVector(project.begin(), project.end() - 4)},
      {"payload_cut_short", ProjectFileBuilder().Header().RecordHead(kFileListTag, 216).Raw(ByteVector(100)).Bytes()},
      {"two_option_records",
       ProjectFileBuilder().Header().Record(kOptionTag, Options()).Record(kOptionTag, Options()).End().Bytes()},
  };
}

}  // namespace
}  // namespace tremvale

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: project_fuzz_seeds DIRECTORY\n");
    return 1;
  }
  for (const tremvale::Seed& seed : tremvale::Seeds()) {
    if (!tremvale::WriteByteFile(std::string(argv[1]) + "/" + seed.name + ".prj", seed.bytes))
      return 1;
  }
  return 0;
}
