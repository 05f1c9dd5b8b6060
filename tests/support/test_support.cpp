/*
 * Test helpers: file input and output, line splitting, a journal builder with its check sum, and a
 * runner that forks and execs the built program with standard streams redirected to files.
 * TempDirTest makes a private directory with mkdtemp and switches the working directory into it
 * for the test. EngineTest builds on TempDirTest: it captures the console into string streams,
 * resets the engine and program state, and points every path and log at that directory. Its SetUp
 * calls the base SetUp first because MainPath is derived from Dir().
 */
#include "tests/support/test_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/defaults.h"
#include "engine/engine_state.h"
#include "engine/program_state.h"
#include "platform/console.h"

namespace tarn::test {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads the same as an empty one.
    if (!in) return std::string();
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string SummedJournal(const std::string& entries, int count) {
    const std::string text = "tarnpelo journal 2\n" + entries;
    // The sum covers the head line and the entries, not the end line. With count 2, the end line
    // is "E 2 " followed by 16 lowercase hex digits and a newline, which fits in the 40-byte
    // buffer.
    unsigned long long sum = 1469598103934665603ULL;  // FNV-1a, 64 bits
    for (unsigned char c : text) sum = (sum ^ c) * 1099511628211ULL;
    char end[40];
    snprintf(end, sizeof end, "E %d %016llx\n", count, sum);
    return text + end;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // For example, "a\r\nb\n\nc" gives "a", "b", "", "c". A final newline adds no empty line, and
    // empty text gives no lines.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> ReadLines(const std::string& path) {
    return SplitLines(ReadFile(path));
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

bool FileExists(const std::string& path) {
    return fs::exists(path);
}

void MakeDirs(const std::string& path) {
    fs::create_directories(path);
}

std::string RefDataDir() {
    std::string dir = TARN_REFDATA_DIR;
    return fs::is_directory(dir) ? dir : std::string();
}

std::string SourceDir() {
    return TARN_SOURCE_DIR;
}

int RunTarnpelo(const std::string& workDir, const std::vector<std::string>& args, std::string* out,
                std::string* err, const std::string& input,
                const std::vector<std::string>& environment) {
    std::string base = workDir + "/.run";
    std::string outFile = base + ".out", errFile = base + ".err", inFile = base + ".in";
    WriteFile(inFile, input);
    pid_t pid = fork();
    if (pid == 0) {
        // Every setup failure in the child exits with 127, the same code a failed execv gives.
        if (chdir(workDir.c_str()) != 0) _exit(127);
        // putenv keeps the pointer it is given rather than copying it, so each entry is duplicated
        // to stay valid until execv.
        for (const std::string& entry : environment) putenv(strdup(entry.c_str()));
        if (!freopen(inFile.c_str(), "r", stdin) || !freopen(outFile.c_str(), "w", stdout) ||
            !freopen(errFile.c_str(), "w", stderr))
            _exit(127);
        std::vector<char*> argv;
        std::string exe = TARNPELO_EXE;
        argv.push_back(exe.data());
        // execv takes non-const char pointers, so the arguments are copied into strings the child
        // can point into.
        std::vector<std::string> copy(args);
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (out != nullptr) *out = ReadFile(outFile);
    if (err != nullptr) *err = ReadFile(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    fs::remove(inFile);
    // A child ended by a signal yields -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void TempDirTest::SetUp() {
    m_oldCwd = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "tarn-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // If mkdtemp fails, the ASSERT returns from SetUp with m_dir empty and the working directory
    // unchanged.
    ASSERT_NE(mkdtemp(buffer.data()), nullptr);
    m_dir = buffer.data();
    fs::current_path(m_dir);
}

void TempDirTest::TearDown() {
    fs::current_path(m_oldCwd);
    std::error_code ignored;
    // After a failure, the directory is kept so its files can be inspected.
    if (!::testing::Test::HasFailure()) fs::remove_all(m_dir, ignored);
}

void EngineTest::SetUp() {
    TempDirTest::SetUp();
    SetConsole(&m_console);
    SetConsoleInput(&m_input);
    ResetEngineState();
    ResetProgramState();
    InitEngineState();
    SetInternalDefaults();
    // MainPath ends in "/", so the log names are appended directly and every path points into the
    // temporary directory.
    Paths.MainPath = MainPath();
    Paths.SecondPath = MainPath();
    Paths.ShiftRootPath = MainPath();
    Engine.MainLogFile = MainPath() + kMainLogName;
    Engine.ShiftLogFile = MainPath() + kShiftLogName;
}

void EngineTest::TearDown() {
    // The console and input streams are members of the fixture, so their installation is undone
    // before the fixture goes away.
    SetConsole(nullptr);
    SetConsoleInput(nullptr);
    TempDirTest::TearDown();
}

void EngineTest::SetInput(const std::string& text) {
    // clear() resets the eof or fail flags left by earlier reads, which replacing the text with
    // str() does not do.
    m_input.clear();
    m_input.str(text);
}

}  // namespace tarn::test
