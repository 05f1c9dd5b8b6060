// The tarnbat program: a break mid-batch, exit codes and standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/run_lock.h"
#include "tests/tarnbat/batch_test.h"

extern char** environ;

namespace tarn {
namespace {

using test::FileExists;
using test::ReadFile;

class ProgramTest : public test::BatchTest {
  protected:
    // Starts tarnbat with `args` in the working directory, its standard output
    // and error going to "out.txt" and "err.txt".
    pid_t Start(std::vector<std::string> args) {
        // argv[0] is TARNBAT_EXE itself; posix_spawn, unlike posix_spawnp, does no PATH search, so
        // the macro must hold a usable path.
        args.insert(args.begin(), TARNBAT_EXE);
        std::vector<char*> argv;
        // data() gives the non-const char* that exec wants; the pointers stay valid because `args`
        // lives until after posix_spawn returns.
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // O_TRUNC empties the file on every start, so each check of out.txt or err.txt sees only
        // the latest run, as the repeated runs in ExitCodesAndStandardError need.
        posix_spawn_file_actions_addopen(&actions, 1, "out.txt", O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, "err.txt", O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = -1;
        // If the spawn fails, the failure is recorded but pid stays -1 and is still returned.
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    // Waits for the program's end; its exit code, -1 when a signal ended it.
    static int Wait(pid_t pid) {
        int status = 0;
        // A signal arriving during the wait only restarts it; any other waitpid failure ends the
        // loop.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// Each BreakTest runs once per signal in the list below, and GetParam() gives the signal sent to
// tarnbat.
class BreakTest : public ProgramTest, public testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Signals, BreakTest, testing::Values(SIGTERM, SIGINT));  // Break, Ctrl+C
TEST_P(BreakTest, BreakEndsTheChildAndStopsTheBatch) {
    // The first probe writes its pid to child.pid and then sleeps; the second would create
    // after.txt only if the batch went on.
    test::WriteFile(Path("tarn_bat.bat"),
                    Probe() + " sleep child.pid\n" + Probe() + " args after.txt ran\n");
    auto start = std::chrono::steady_clock::now();
    pid_t pid = Start({"tarn_bat.bat"});
    // Polls for up to 400 × 50 ms = 20 s until child.pid is non-empty, so the signal arrives while
    // the first line is running.
    for (int i = 0; i < 400 && ReadFile(Path("child.pid")).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // atoi yields 0 for an empty or unreadable file, which the next assertion turns into a stopped
    // test rather than a kill of pid 0.
    pid_t child = std::atoi(ReadFile(Path("child.pid")).c_str());
    ASSERT_GT(child, 0);
    // Only tarnbat is signalled, so ending the sleeping child is left to tarnbat.
    kill(pid, GetParam());
    EXPECT_EQ(Wait(pid), 1);
    // The 30 s bound includes the up to 20 s poll above.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // Signal 0 only checks that the pid exists; an unreaped zombie would still answer 0.
    EXPECT_EQ(kill(child, 0), -1);  // ended and reaped
    EXPECT_FALSE(FileExists(Path("after.txt")));
    // The child's end is reported as signal 15 for SIGINT too.
    EXPECT_EQ(ReadFile(Path("out.txt")),
              "> " + Probe() + " sleep child.pid\n< ended by signal 15\n");
    EXPECT_EQ(ReadFile(Path("err.txt")), "batch stopped: break\n");
}

// A break while a pkzip line waits for the lock of its main path ends the
// wait at once: nothing is packed, no line runs after it.
TEST_P(BreakTest, BreakEndsAWaitForTheMainPathsLock) {
    test::MakeDirs(Path("uv/exa"));
    test::WriteFile(Path("uv/exa.dfa"), "x\n");
    test::WriteFile(Path("uv/exa/173QC.exa"), "row\n");
    test::WriteFile(Path("tarn_bat.bat"), "pkzip uv/exa/exa173 uv/exa/173*.* -rp\n" + Probe() +
                                              " args after.txt ran\n");
    // A lock on uv, held here for the whole test, makes tarnbat's pkzip line wait, because uv
    // holds the tree exa with its instrument file uv/exa.dfa.
    const DirectoryLock held(Path("uv"), "");
    pid_t pid = Start({"tarn_bat.bat"});
    const std::string waiting = "< waiting for the run or archive line working in uv/ to end\n";
    // Same 20 s poll, here until tarnbat reports that it is waiting, so the break lands during the
    // wait and not before it.
    for (int i = 0; i < 400 && ReadFile(Path("out.txt")).find(waiting) == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, GetParam());
    EXPECT_EQ(Wait(pid), 1);
    EXPECT_EQ(ReadFile(Path("out.txt")), "> pkzip uv/exa/exa173 uv/exa/173*.* -rp\n" + waiting);
    EXPECT_EQ(ReadFile(Path("err.txt")), "batch stopped: break\n");
    EXPECT_FALSE(FileExists(Path("uv/exa/exa173.zip")) || FileExists(Path("after.txt")));
}

// tarnbat's programs end with it; tarnbat stops as on a break when its parent
// (the shell) ends.  This process adopts the orphaned tarnbat.
TEST_F(ProgramTest, ProgramsEndWithTarnbatAndTarnbatWithItsParent) {
    test::WriteFile(Path("tarn_bat.bat"),
                    Probe() + " pdeathsig sig.txt\n" + Probe() + " sleep child.pid\n");
    // As a subreaper, this process becomes the parent of tarnbat once the forked "shell" dies, so
    // it can reap tarnbat and read its exit code.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    pid_t parent = fork();
    // The forked process plays the shell; _exit keeps it from running the test framework's exit
    // handlers in the copy.
    if (parent == 0) _exit(Wait(Start({"tarn_bat.bat"})));
    for (int i = 0; i < 400 && ReadFile(Path("child.pid")).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // SIGKILL gives the shell no chance to pass anything on, so tarnbat sees only that its parent
    // is gone.
    kill(parent, SIGKILL);
    EXPECT_EQ(Wait(parent), -1);
    EXPECT_EQ(Wait(-1), 1);  // tarnbat
    // Clears the subreaper setting so that later tests do not adopt orphans.
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    // 9 is SIGKILL, as written by the pdeathsig probe line.
    EXPECT_EQ(ReadFile(Path("sig.txt")), "9\n");
    EXPECT_EQ(ReadFile(Path("err.txt")), "batch stopped: break\n");
}

TEST_F(ProgramTest, ExitCodesAndStandardError) {
    test::WriteFile(Path("ok.bat"), Probe() + " exit 5\n");
    // The batch is written as ok.bat but named OK.BAT, and it must still be found; a program's
    // nonzero status is only echoed, and tarnbat exits 0.
    EXPECT_EQ(Wait(Start({"OK.BAT"})), 0);
    EXPECT_EQ(ReadFile(Path("out.txt")), "> " + Probe() + " exit 5\n< exit status 5\n");
    EXPECT_EQ(ReadFile(Path("err.txt")), "");

    // Exit code 2 marks run-time and usage errors; 1 marks a batch stopped by one of its lines.
    EXPECT_EQ(Wait(Start({"missing.bat"})), 2);
    EXPECT_EQ(ReadFile(Path("err.txt")),
              "run-time error: open for reading 'missing.bat': file not found or unreadable\n");
    EXPECT_EQ(Wait(Start({})), 2);
    EXPECT_EQ(ReadFile(Path("err.txt")), "usage: tarnbat BATCHFILE\n");

    // A program that cannot start, or a NUL byte or CR-only line end anywhere
    // (nothing runs).
    test::WriteFile(Path("start.bat"), "no-such-program-tarnbat\n" + Probe() + " args after.txt\n");
    EXPECT_EQ(Wait(Start({"start.bat"})), 1);
    EXPECT_EQ(ReadFile(Path("err.txt")),
              "batch stopped: cannot start no-such-program-tarnbat: No such file or directory\n");
    // The explicit length 8 keeps the embedded NUL, which a plain string literal would cut off.
    test::WriteFile(Path("nul.bat"), Probe() + " args after.txt\n" + std::string("del a\0b\n", 8));
    EXPECT_EQ(Wait(Start({"nul.bat"})), 2);
    EXPECT_EQ(ReadFile(Path("err.txt")),
              "run-time error: read 'nul.bat' line 2: a NUL byte in the line\n");
    test::WriteFile(Path("cr.bat"), "del x\r\n" + Probe() + " args after.txt\rdel y\r");
    EXPECT_EQ(Wait(Start({"cr.bat"})), 2);
    EXPECT_EQ(ReadFile(Path("err.txt")),
              "run-time error: read 'cr.bat' line 2: a carriage return inside the line\n");
    test::WriteFile(Path("stop.bat"), "pkzip only-one\n" + Probe() + " args after.txt ran\n");
    EXPECT_EQ(Wait(Start({"stop.bat"})), 1);
    EXPECT_EQ(ReadFile(Path("err.txt")),
              "batch stopped: pkzip: needs an archive and a file mask\n");
    // after.txt is checked once at the end, for all five batches above.
    EXPECT_FALSE(FileExists(Path("after.txt")));
}

}  // namespace
}  // namespace tarn
