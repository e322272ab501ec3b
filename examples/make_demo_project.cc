// Writes the example project file examples/drive_c/DEMO/DEMO.PRJ, as the
// IDE would have recorded the example project: two sources in two
// directories, a library named without a directory, and the include files
// each source uses, one of them missing from the tree on purpose.
//
//   make_demo_project OUTPUT.PRJ

#include <cstdio>

#include "testing/byte_file.h"
#include "testing/project_file_builder.h"
#include "project/project_format.h"

namespace tremvale {
namespace {

ByteVector DemoProject() {
  NodeTableBuilder dependencies;
  uint16_t demoHeader = dependencies.NameNode("DEMO.H");
  uint16_t stdioHeader = dependencies.NameNode("C:\\TC\\INCLUDE\\STDIO.H");
  uint16_t conioHeader = dependencies.NameNode("C:\\TC\\INCLUDE\\CONIO.H");  // missing from the tree
  uint16_t mouseHeader = dependencies.NameNode("C:\\LIBS\\INCLUDE\\MOUSE.H");
  uint16_t drawHeader = dependencies.NameNode("GFX\\DRAW.H");
  uint16_t graphicsHeader = dependencies.NameNode("..\\TC\\INCLUDE\\GRAPHICS.H");
  uint16_t mainDependencies = dependencies.DependencyList({stdioHeader, conioHeader, mouseHeader, demoHeader});
  uint16_t drawDependencies = dependencies.DependencyList({graphicsHeader, drawHeader, demoHeader});

  FileListBuilder files;
  files.Entry("MAIN.C", mainDependencies)
      .Entry("GFX\\DRAW.C", drawDependencies)
      .Entry("MOUSE.LIB")  // found along the library directories
      .Entry("", kNoDependencyNode, true);

  OptionChainBuilder options;
  options.Text(kOptionText302, "C:\\TC\\INCLUDE;C:\\LIBS\\INCLUDE", 128)
      .Text(kOptionLibraryDirectories, "C:\\TC\\LIB;C:\\LIBS\\LIB", 128)
      .End();

  ProjectFileBuilder project;
  project.Header()
      .Record(kOptionTag, options.Bytes())
      .Record(kFileListTag, files.Bytes())
      .Record(kDependencyTag, dependencies.Bytes())
      .End();
  return project.Bytes();
}

}  // namespace
}  // namespace tremvale

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_project OUTPUT.PRJ\n");
    return 2;
  }
  return tremvale::WriteByteFile(argv[1], tremvale::DemoProject()) ? 0 : 1;
}
