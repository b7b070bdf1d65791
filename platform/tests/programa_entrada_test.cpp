// Running a program with its input and a time limit.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/processes.hpp"

namespace korvane::platform {
namespace {

using namespace std::chrono_literals;

TEST(RunProgramWithInput, FeedsInputAndCollectsBothOutputs) {
  const std::string grande(1 << 20, 'z');  // more than a pipe holds
  const ProgramRun eco = RunProgramWithInput({"cat"}, grande, 10s);
  EXPECT_EQ(eco.status, 0);
  EXPECT_EQ(eco.output, grande);
  const ProgramRun falha = RunProgramWithInput({"sh", "-c", "cat >/dev/null; echo erro >&2; exit 3"}, "x", 10s);
  EXPECT_EQ(falha.status, 3);
  EXPECT_EQ(falha.output, "erro\n");
  EXPECT_FALSE(falha.timedOut);
}

TEST(RunProgramWithInput, ProgramThatIgnoresItsInputOrCannotStart) {
  // Ends without reading: no SIGPIPE reaches this process.
  const ProgramRun naoLe = RunProgramWithInput({"true"}, std::string(1 << 20, 'z'), 10s);
  EXPECT_EQ(naoLe.status, 0);
  const ProgramRun inexistente = RunProgramWithInput({"programa-que-nao-existe-korvane"}, "x", 10s);
  EXPECT_EQ(inexistente.status, -1);
  EXPECT_FALSE(inexistente.timedOut);
}

TEST(RunProgramWithInput, ProgramStillRunningAtTheLimitIsKilled) {
  const ProgramRun r = RunProgramWithInput({"sleep", "30"}, "", 200ms);
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.status, -1);
}

}  // namespace
}  // namespace korvane::platform
