// A planning run through the copy walk: every decision reaches the
// observer, and nothing is asked, made or written.

#include "copy/copy_observer.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "copy/project_copy.h"
#include "copy/quiet_dos_system.h"
#include "platform/memory_stream.h"
#include "testing/virtual_dos_system.h"
#include "testing/project_file_builder.h"
#include "project/project_format.h"

namespace tremvale {
namespace {

// One decision with its texts copied into strings, because the observation's views end with the
// call. Equality compares all four fields, and PrintTo lets a failed comparison show them
// readably.
struct Seen {
  CopyDecision decision;
  std::string name;
  std::string sourcePath;
  std::string detail;
  bool operator==(const Seen&) const = default;
  friend void PrintTo(const Seen& s, std::ostream* out) {
    *out << int(s.decision) << " " << s.name << " " << s.sourcePath << " [" << s.detail << "]";
  }
};

class RecordingObserver : public CopyObserver {
 public:
  void Decided(const CopyObservation& o) override {
    seen.push_back({o.decision, std::string(o.name), std::string(o.sourcePath), std::string(o.detail)});
  }
  std::vector<Seen> seen;
};

class CopyObserverTest : public testing::Test {
 protected:
  // The plan works through quiet, the real run directly on dos. Both report to the same observer,
  // so a test walks with only one of them to keep the recorded decisions apart.
  CopyObserverTest() : quiet(dos), run(dos, settings), plan(quiet, settings) {
    dos.MapDrive('D');
    run.observer = &observer;
    plan.observer = &observer;
    plan.dryRun = true;
  }

  // Builds a project of four named files and copies it with the chosen run. A.C alone has a
  // dependency list, which names A.H, then GONE.H, then A.H again, so that one header is visited
  // twice with a missing file between.
  CopyOutcome Walk(bool dryRun) {
    NodeTableBuilder deps;
    uint16_t header = deps.NameNode("INC\\A.H");
    uint16_t gone = deps.NameNode("INC\\GONE.H");
    uint16_t list = deps.DependencyList({header, gone, header});
    ByteVector bytes = ProjectFileBuilder()
                           .Header()
                           .Record(kOptionTag,
                                   OptionChainBuilder().Text(kOptionLibraryDirectories, "C:\\LIB", 128).End().Bytes())
                           .Record(kFileListTag, FileListBuilder()
                                                     .Entry("C:\\SRC\\A.C", list)
                                                     .Entry("C:\\SRC\\B.C")
                                                     .Entry("C:\\SRC\\X.BAK")
                                                     .Entry("MOUSE.LIB")
                                                     .Entry("", 0, true)
                                                     .Bytes())
                           .Record(kDependencyTag, deps.Bytes())
                           .End()
                           .Bytes();
    project.Attach(std::make_unique<MemoryStream>(bytes));
    settings.excludes = FileList("C:\\SRC\\*.BAK");
    settings.output = OutputRoot("D:\\OUT\\");
    return CopyProject(dryRun ? plan : run, project);
  }

  // GONE.H is left out, so its visit finds no source. MOUSE.LIB exists only in C:\LIB, the library
  // directory named in the project's options, so its bare name has to be resolved by the library
  // search.
  void MakeTree() {
    dos.SetClock(0x5100, 0);  // copies are written after every source
    dos.AddFile("C:\\SRC\\A.C", "a", 0x5000, 0);
    dos.AddFile("C:\\SRC\\B.C", "b", 0x5000, 0);
    dos.AddFile("D:\\OUT\\SRC\\B.C", "b", 0x5001, 0);  // newer than its source
    dos.AddFile("C:\\SRC\\X.BAK", "x", 0x5000, 0);
    dos.AddFile("C:\\INC\\A.H", "h", 0x5000, 0);
    dos.AddFile("C:\\LIB\\MOUSE.LIB", "l", 0x5000, 0);
  }

  // Members are initialised in this order, so dos and settings exist before quiet and the two runs
  // that are built from them, and are destroyed after them.
  VirtualDosSystem dos;
  CopySettings settings;
  QuietDosSystem quiet;
  CopyRun run;
  CopyRun plan;
  RecordingObserver observer;
  TrackedFile project;
};

TEST_F(CopyObserverTest, PlanningRunTellsEachDecisionAndTouchesNothing) {
  MakeTree();
  dos.MapDrive('C', "\\");
  EXPECT_EQ(Walk(true), COPY_DONE);
  // MOUSE.LIB gives two entries: the search reports the bare name with no source path and the
  // directory as detail, then the file is visited under its full name. GONE.H is reported with its
  // prompt text, yet no key is queued, and the walk goes on to the next header.
  std::vector<Seen> expected = {
      {DECISION_COPY, "C:\\SRC\\A.C", "C:\\SRC\\A.C", "missing"},
      {DECISION_COPY, "INC\\A.H", "C:\\INC\\A.H", "missing"},
      {DECISION_MISSING, "INC\\GONE.H", "C:\\INC\\GONE.H",
       "\n\nUnable to open file: C:\\INC\\GONE.H\n  A)bort, R)etry, F)ail "},
      // The planned copy is up to date at the second visit, as a run's
      // fresh copy is.
      {DECISION_UP_TO_DATE, "INC\\A.H", "C:\\INC\\A.H", ""},
      {DECISION_UP_TO_DATE, "C:\\SRC\\B.C", "C:\\SRC\\B.C", ""},
      {DECISION_FILTERED_OUT, "C:\\SRC\\X.BAK", "C:\\SRC\\X.BAK", ""},
      {DECISION_LIBRARY_FOUND, "MOUSE.LIB", "", "C:\\LIB"},
      {DECISION_COPY, "C:\\LIB\\MOUSE.LIB", "C:\\LIB\\MOUSE.LIB", "missing"},
  };
  EXPECT_EQ(observer.seen, expected);
  // Three copies were planned (A.C, A.H and MOUSE.LIB), but the count covers only copies made.
  EXPECT_EQ(plan.FilesCopied, 0);
  // rfind with position 0 matches only at the start of a line, so the first two checks look at how
  // the line begins; the last looks for its text anywhere in the line.
  for (const std::string& line : dos.log) {
    EXPECT_NE(line.rfind("mkdir ", 0), 0u) << line;
    EXPECT_NE(line.rfind("replace ", 0), 0u) << line;
    EXPECT_EQ(line.find("open wb"), std::string::npos) << line;
  }
  EXPECT_FALSE(dos.Exists("D:\\OUT\\SRC\\A.C"));
}

TEST_F(CopyObserverTest, RealRunTellsTheSameDecisionsWhereItCopies) {
  MakeTree();
  // Answers the one prompt, for GONE.H, with F; the walk then goes on instead of ending.
  dos.QueueKeys("F");
  EXPECT_EQ(Walk(false), COPY_DONE);
  std::vector<CopyDecision> decisions;
  for (const Seen& s : observer.seen)
    decisions.push_back(s.decision);
  // The real run tells "copy" once each copy is in place, prompts for
  // GONE.H without telling it, and finds A.H's fresh copy up to date at
  // its second visit.
  std::vector<CopyDecision> expected = {DECISION_COPY,         DECISION_COPY,          DECISION_UP_TO_DATE,
                                        DECISION_UP_TO_DATE,   DECISION_FILTERED_OUT,  DECISION_LIBRARY_FOUND,
                                        DECISION_COPY};
  EXPECT_EQ(decisions, expected);
  EXPECT_EQ(run.FilesCopied, 3);
  EXPECT_TRUE(dos.Exists("D:\\OUT\\SRC\\A.C"));
}

TEST_F(CopyObserverTest, CopyOntoItselfIsRefusedAndEndsThePlan) {
  dos.AddFile("C:\\SRC\\A.C", "a", 0x5000, 0);
  project.Attach(std::make_unique<MemoryStream>(
      ProjectFileBuilder()
          .Header()
          .Record(kFileListTag, FileListBuilder().Entry("C:\\SRC\\A.C").Entry("C:\\SRC\\B.C").Bytes())
          .End()
          .Bytes()));
  settings.output = OutputRoot("C:\\");
  EXPECT_EQ(CopyProject(plan, project), COPY_FATAL);
  ASSERT_EQ(observer.seen.size(), 1u);
  EXPECT_EQ(observer.seen[0].decision, DECISION_REFUSED);
  EXPECT_EQ(observer.seen[0].detail, "Cannot copy a file onto itself!\n");
}

TEST_F(CopyObserverTest, SecondSourceOfOnePlannedTargetIsPlannedAsRefused) {
  dos.MapDrive('E');
  dos.AddFile("C:\\INC\\A.H", "c", 0x5000, 0);
  dos.AddFile("E:\\INC\\A.H", "e", 0x5000, 0);
  project.Attach(std::make_unique<MemoryStream>(
      ProjectFileBuilder()
          .Header()
          .Record(kFileListTag, FileListBuilder().Entry("C:\\INC\\A.H").Entry("E:\\INC\\A.H").Bytes())
          .End()
          .Bytes()));
  // The drive letter is not part of the target, so both sources lead to D:\OUT\INC\A.H. The first
  // keeps it; the second is refused and counted in filesRefused, and the run still ends with
  // COPY_DONE.
  settings.output = OutputRoot("D:\\OUT\\");
  EXPECT_EQ(CopyProject(plan, project), COPY_DONE);
  ASSERT_EQ(observer.seen.size(), 2u);
  EXPECT_EQ(observer.seen[0].decision, DECISION_COPY);
  EXPECT_EQ(observer.seen[1].decision, DECISION_REFUSED);
  EXPECT_EQ(observer.seen[1].detail, "\n\nSame target as C:\\INC\\A.H, file not copied: E:\\INC\\A.H\n");
  EXPECT_EQ(plan.filesRefused, 1);
}

}  // namespace
}  // namespace tremvale
