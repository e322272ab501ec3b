#include "copy/run_knowledge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "testing/virtual_dos_system.h"

namespace tremvale {
namespace {

using Lines = std::vector<std::string>;

class RunKnowledgeTest : public testing::Test {
 protected:
  RunKnowledgeTest() { dos.MapDrive('D'); }

  VirtualDosSystem dos;
  RunKnowledge knowledge;
};

// A wait forgets the files remembered and the directories made before it,
// and keeps which source each target is the copy of.
TEST_F(RunKnowledgeTest, AWaitForTheUserForgetsAllButTheTargetsOrigins) {
  knowledge.Remember(knowledge.WaitsSoFar(), "C:\\INC\\A.H", "C:\\INC\\A.H");
  ASSERT_EQ(knowledge.MakeTargetDirectory(dos, "D:\\OUT\\INC\\A.H"), DOS_OK);
  knowledge.origins.Record("D:\\OUT\\INC\\A.H", {}, "C:\\INC\\A.H", {});
  ASSERT_TRUE(knowledge.IsRemembered("C:\\INC\\A.H"));

  dos.QueueKeys("r");
  EXPECT_EQ(knowledge.AwaitKey(dos), 'r');
  EXPECT_EQ(dos.Output(), "r");
  EXPECT_FALSE(knowledge.IsRemembered("C:\\INC\\A.H"));
  EXPECT_EQ(knowledge.origins.OtherSource("D:\\OUT\\INC\\A.H", {}, "E:\\INC\\A.H", {}), "C:\\INC\\A.H");
  dos.log.clear();
  EXPECT_EQ(knowledge.MakeTargetDirectory(dos, "D:\\OUT\\INC\\B.H"), DOS_OK);
  EXPECT_EQ(dos.log, (Lines{"mkdir D:\\OUT", "mkdir D:\\OUT\\INC"}));  // looked at again
}

// What a visit decided after a wait of its own is not kept: the visit
// began in the generation before.
TEST_F(RunKnowledgeTest, ADecisionFromBeforeTheLastWaitIsNotRemembered) {
  uint64_t visitBegan = knowledge.WaitsSoFar();
  dos.QueueKeys("r");
  knowledge.AwaitKey(dos);
  EXPECT_EQ(knowledge.AwaitKey(dos), DosSystem::END_OF_INPUT);
  EXPECT_EQ(knowledge.WaitsSoFar(), visitBegan + 2);
  knowledge.Remember(visitBegan, "C:\\INC\\A.H", "C:\\INC\\A.H");
  EXPECT_FALSE(knowledge.IsRemembered("C:\\INC\\A.H"));
  knowledge.Remember(knowledge.WaitsSoFar(), "C:\\INC\\A.H", "C:\\INC\\A.H");
  EXPECT_TRUE(knowledge.IsRemembered("C:\\INC\\A.H"));
}

// A directory made for an earlier copy is made once; removed by someone
// else meanwhile, it is made again when the replacement finds it missing.
TEST_F(RunKnowledgeTest, ADirectoryRemovedSinceItWasMadeIsMadeAgainForTheReplacement) {
  ASSERT_EQ(knowledge.MakeTargetDirectory(dos, "D:\\OUT\\SRC\\A.C"), DOS_OK);
  dos.log.clear();
  ASSERT_EQ(knowledge.MakeTargetDirectory(dos, "D:\\OUT\\SRC\\B.C"), DOS_OK);
  EXPECT_EQ(dos.log, Lines{});
  dos.Remove("D:\\OUT");
  std::unique_ptr<ReplacementFile> output;
  ASSERT_EQ(knowledge.CreateReplacement(dos, "D:\\OUT\\SRC\\B.C", output), DOS_OK);
  ASSERT_NE(output, nullptr);
  EXPECT_TRUE(dos.Exists("D:\\OUT\\SRC"));
}

}  // namespace
}  // namespace tremvale
