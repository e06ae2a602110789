/*
 * Tests CodeSignVerifier against a simulated process runner that replays scripted codesign output
 * and records each command it is asked to run. team() runs codesign -dv on one bundle and takes
 * the team from that output. verifyBundle first runs a strict deep verify of the new bundle; only
 * when that exits 0 does it read the teams of the installed copy and then the new one and compare
 * them.
 */
#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"
#include "update/code_sign_verifier.h"

namespace vt {
namespace {

constexpr const char* kInstalled = "/Applications/VelkinTouch.app";
constexpr const char* kNew = "/tmp/VelkinUpdate-X/VelkinTouch.app";

// What `codesign -dv` prints for a signed bundle (on standard error, which shares the pipe).
std::string details(const std::string& teamLine) {
  // Only the team line varies between cases; the other key=value lines must be passed over when
  // parsing.
  return "Executable=/Applications/VelkinTouch.app/Contents/MacOS/VelkinTouch\n"
         "Identifier=com.velkin.touch\nFormat=app bundle with Mach-O universal (x86_64 arm64)\n"
         "CodeDirectory v=20500 size=1234 flags=0x10000(runtime) hashes=27+7 location=embedded\n"
         "Signature size=8980\nTimestamp=2024. 3. 14. 9:26:53\nInfo.plist entries=24\n" +
         teamLine + "\nRuntime Version=14.2.0\nSealed Resources version=2 rules=13 files=5\n";
}

TEST(CodeSignVerifierTest, TeamIsTheFirstTeamIdentifierLineUnlessEmptyOrNotSet) {
  struct Case {
    std::string output;
    std::optional<std::string> team;
  };
  // A team of "not set" or an empty team counts as none, a line with a leading space does not
  // match, the first of two team lines wins, and a last line without a newline still counts. Exit
  // status 1 is scripted for every case, so the team is read from the output whatever the exit
  // status.
  const Case cases[] = {
      {details("TeamIdentifier=ABCDE12345"), "ABCDE12345"},
      {details("TeamIdentifier=not set"), std::nullopt},
      {details("TeamIdentifier="), std::nullopt},
      {details(""), std::nullopt},
      {details(" TeamIdentifier=ABCDE12345"), std::nullopt},
      {"TeamIdentifier=FIRST\nTeamIdentifier=SECOND\n", "FIRST"},
      {"TeamIdentifier=LAST", "LAST"},
      {"\xff\xfe\nTeamIdentifier=ABCDE12345\n", std::nullopt},  // not UTF-8: no text at all
      {"/x: code object is not signed at all\n", std::nullopt},
  };
  for (const auto& c : cases) {
    SimPlatform sim;
    sim.processes.script(CodeSignVerifier::kCodesign, ProcessResult{1, c.output});
    CodeSignVerifier verifier(sim.processes);
    EXPECT_EQ(verifier.team(kNew), c.team) << c.output;
    // Each team() call runs exactly one command.
    EXPECT_EQ(sim.record.lines(),
              std::vector<std::string>{"run /usr/bin/codesign -dv " + std::string(kNew)});
  }
}

TEST(CodeSignVerifierTest, BundleMustPassStrictCheckAndCarryTheRunningCopysTeam) {
  struct Case {
    int verifyExit;
    const char* ourTeam;
    const char* theirTeam;
    bool accepted;
  };
  // A bundle is accepted only when the verify exits 0 and both bundles report the same set team.
  // Matching "not set" teams, or no team line on the installed copy, refuse it.
  const Case cases[] = {
      {0, "TeamIdentifier=ABCDE12345", "TeamIdentifier=ABCDE12345", true},
      {1, "TeamIdentifier=ABCDE12345", "TeamIdentifier=ABCDE12345", false},
      {0, "TeamIdentifier=ABCDE12345", "TeamIdentifier=ZZZZZ99999", false},
      {0, "TeamIdentifier=ABCDE12345", "TeamIdentifier=not set", false},
      {0, "TeamIdentifier=not set", "TeamIdentifier=not set", false},  // unsigned development build
      {0, "", "TeamIdentifier=ABCDE12345", false},
  };
  for (const auto& c : cases) {
    SimPlatform sim;
    sim.processes.script(CodeSignVerifier::kCodesign,
                         [&](const std::vector<std::string>& args) -> ProcessResult {
                           if (args.front() == "--verify") return {c.verifyExit, ""};
                           return {0, details(args.back() == kInstalled ? c.ourTeam : c.theirTeam)};
                         });
    CodeSignVerifier verifier(sim.processes);
    const std::string zip = joinPath(sim.root(), "u.zip");
    ASSERT_TRUE(sim.files().write(zip, "zip bytes"));
    // verifyArchive accepts this archive with no signature and runs no process, as the recorded
    // lines below show.
    EXPECT_TRUE(verifier.verifyArchive(*sim.files().openForReading(zip), 8, std::nullopt));
    EXPECT_EQ(verifier.verifyBundle(kNew, kInstalled), c.accepted)
        << c.verifyExit << " " << c.ourTeam << " " << c.theirTeam;
    if (c.verifyExit != 0) {
      // A failed strict verify stops before any team is read.
      EXPECT_EQ(sim.record.lines().size(), 1u);
    } else {
      EXPECT_EQ(sim.record.lines(),
                (std::vector<std::string>{
                    "run /usr/bin/codesign --verify --deep --strict " + std::string(kNew),
                    "run /usr/bin/codesign -dv " + std::string(kInstalled),
                    "run /usr/bin/codesign -dv " + std::string(kNew)}));
    }
  }
}

}  // namespace
}  // namespace vt
