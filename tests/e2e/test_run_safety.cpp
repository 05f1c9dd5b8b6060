// Whatever happens to a run of the example day: two runs started together,
// a run killed at many points and run again, a disk that fills up at many
// points, a scan denser than the fine grid, a low sun's tiny irradiances;
// archive lines beside each other and beside a run, and after a run killed
// in its commit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <sstream>

#include "engine/main_flow.h"
#include "platform/console.h"
#include "tarnbat/file_commands.h"
#include "tarnbat/zip_archive.h"
#include "tarnbat/zip_restore.h"
#include "tests/e2e/day_run.h"
#include "tests/support/file_faults.h"
#include "tests/support/test_support.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

constexpr int kKilled = 99;
const char* const kFirst = "1730500";  // analysed before: the day's files exist
const char* const kSecond = "1730630";
const char* const kThird = "1730800";
const char* const kWaiting = "Waiting for the analysis running in ";
const std::string kDay = "uvanalys/exa/";  // the day's result tree
const std::string kPackDay = "pkzip " + kDay + "exa173 " + kDay + "173*.* -rp\n";

// The result tree of a work directory (run times masked).
std::map<std::string, std::string> ResultTree(const std::string& work) {
    std::map<std::string, std::string> tree;
    for (const auto& [path, text] : RunOutputs(work))
        if (path.rfind("uvanalys/exa/", 0) == 0) tree[path] = MaskRunTime(text);
    return tree;
}

// Runs the engine in this process on one scan in `work`; returns the exit code.
int RunHere(const std::string& work, const std::string& scan, const std::string& id = "exa") {
    fs::path old = fs::current_path();
    fs::current_path(work);
    std::ostringstream console;
    SetConsole(&console);
    int code = tarn::RunTarnpelo({scan, id, "tarn_exa.dfa", "S", "I", "W"});
    SetConsole(nullptr);
    fs::current_path(old);
    return code;
}

// Starts the program `args` (its path first) in `work`, its console
// (standard output and error) into `out`.
pid_t Start(const std::string& work, std::vector<std::string> args, const std::string& out) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(work.c_str()) != 0 || !freopen(out.c_str(), "w", stdout) ||
            dup2(fileno(stdout), 2) < 0)
            _exit(127);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The engine call of the day's scan `scan`.
std::vector<std::string> EngineCall(const std::string& scan) {
    return {TARNPELO_EXE, scan, "exa", "tarn_exa.dfa", "S", "I", "W"};
}

// Starts the tarnbat program in `work` on the batch `text`, written as
// NAME.bat; its console goes to NAME.out.
pid_t StartBatch(const std::string& work, const std::string& name, const std::string& text) {
    WriteFile(work + "/" + name + ".bat", text);
    return Start(work, {TARNBAT_EXE, name + ".bat"}, work + "/" + name + ".out");
}

// The files of the day's archive in `work`, as another zip reader extracts
// them (Python's zipfile, which tests every entry's CRC).
std::map<std::string, std::string> ArchivedDay(const std::string& work) {
    const std::string check = work + "/archived";
    fs::remove_all(check);
    const std::string extract = "python3 -m zipfile -e " + work + "/uvanalys/exa/exa173.zip " + check;
    EXPECT_EQ(std::system(extract.c_str()), 0);
    std::map<std::string, std::string> files;
    if (!fs::is_directory(check)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(check))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), check).string()] = ReadFile(entry.path().string());
    fs::remove_all(check);
    return files;
}

int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the batch `text` with the tarnbat program in `work`; returns its console.
std::string RunBatch(const std::string& work, const std::string& text) {
    EXPECT_LE(Wait(StartBatch(work, "tarn_bat", text)), 1);
    return ReadFile(work + "/tarn_bat.out");
}

class RunSafetyTest : public TempDirTest {
  protected:
    // A copy of the example day after its first scan, made once per test;
    // after ArchiveTheDay() the day is packed and its files deleted, as the
    // next day's batch leaves it.
    std::string Base() {
        if (m_base.empty()) {
            m_base = Path("base");
            CopyExampleDay(m_base);
            EXPECT_EQ(RunHere(m_base, kFirst), 0);
            if (m_archived) {
                std::string lines = kPackDay;
                for (const char* sub : {"", "efuv/", "shift/", "qaqc/", "qaqc/struc/", "trans/"})
                    lines += "del " + kDay + sub + "173*.*\n";
                RunBatch(m_base, lines);
            }
        }
        return m_base;
    }
    void ArchiveTheDay() { m_archived = true; }
    // A fresh copy of the base day.
    std::string Copy(const std::string& name) {
        std::string dir = Path(name);
        fs::copy(Base(), dir, fs::copy_options::recursive);
        return dir;
    }
    // The base day after `scans`, run one after another.
    std::map<std::string, std::string> Serial(const std::string& name,
                                              const std::vector<std::string>& scans) {
        std::string dir = Copy(name);
        for (const std::string& scan : scans) EXPECT_EQ(RunHere(dir, scan), 0);
        std::map<std::string, std::string> tree = ResultTree(dir);
        fs::remove_all(dir);
        return tree;
    }
    // Runs the second scan on a copy and returns its file operations and bytes.
    void MeasureSecond(long& operations, long long& bytes) {
        std::string dir = Copy("measure");
        ResetFileHooks();
        EXPECT_EQ(RunHere(dir, kSecond), 0);
        operations = FileOperations();
        bytes = BytesWritten();
        ResetFileHooks();
        fs::remove_all(dir);
    }
    // Kills the second scan's run before its `op`-th file operation, runs it
    // again, and compares the result tree with the clean day; true when the
    // rerun had to undo result files of the killed run.
    bool KillAndRerun(long op, const std::map<std::string, std::string>& clean) {
        std::string dir = Copy("killed" + std::to_string(op));
        pid_t pid = fork();
        if (pid == 0) {
            SetKillPoint(op, kKilled);
            _exit(RunHere(dir, kSecond));
        }
        EXPECT_EQ(Wait(pid), kKilled) << op;
        EXPECT_EQ(RunHere(dir, kSecond), 0) << op;
        EXPECT_TRUE(ResultTree(dir) == clean) << "killed before file operation " << op;
        EXPECT_FALSE(FileExists(dir + "/uvanalys/tarnpelo.jnl"));
        bool undone =
            ReadFile(dir + "/tarnpelo.log").find("interrupted run restored") != std::string::npos;
        fs::remove_all(dir);
        return undone;
    }

    // Fills the disk at many points of the second scan's run, the writing of
    // its result files among them: the run ends with the run-time error and
    // the result tree is as before the run, byte for byte; with room enough
    // the run is whole.
    void FillDiskAtManyPoints() {
        std::map<std::string, std::string> before = ResultTree(Base());
        long operations = 0;
        long long bytes = 0;
        MeasureSecond(operations, bytes);
        std::vector<long long> spaces = {0, bytes / 2};
        for (long long back : {40000, 20000, 8000, 2000, 1}) spaces.push_back(bytes - back);
        for (long long space : spaces) {
            std::string dir = Copy("full" + std::to_string(space));
            SetDiskSpace(space);
            int code = RunHere(dir, kSecond);
            SetDiskSpace(-1);
            EXPECT_EQ(code, 2) << space;
            EXPECT_TRUE(ResultTree(dir) == before) << "disk full after " << space << " bytes";
            EXPECT_FALSE(FileExists(dir + "/uvanalys/tarnpelo.jnl"));
            fs::remove_all(dir);
        }
        std::string dir = Copy("room");
        SetDiskSpace(bytes);
        EXPECT_EQ(RunHere(dir, kSecond), 0);
        SetDiskSpace(-1);
        EXPECT_TRUE(ResultTree(dir) == Serial("clean", {kSecond}));
    }

  private:
    std::string m_base;
    bool m_archived = false;
};

// Pairs of runs started together in one directory equal the two runs one
// after the other; the one that waited says so once, and ran second.
TEST_F(RunSafetyTest, RunsStartedTogetherEqualTheSerialRuns) {
    std::map<std::string, std::string> secondFirst = Serial("serial1", {kSecond, kThird});
    std::map<std::string, std::string> thirdFirst = Serial("serial2", {kThird, kSecond});
    int waited = 0;
    for (int pair = 0; pair < 10; ++pair) {
        std::string dir = Copy("pair" + std::to_string(pair));
        pid_t a = Start(dir, EngineCall(kSecond), dir + "/.second.out");
        pid_t b = Start(dir, EngineCall(kThird), dir + "/.third.out");
        EXPECT_EQ(Wait(a), 0);
        EXPECT_EQ(Wait(b), 0);
        std::string outA = ReadFile(dir + "/.second.out"), outB = ReadFile(dir + "/.third.out");
        bool aWaited = outA.rfind(kWaiting, 0) == 0, bWaited = outB.rfind(kWaiting, 0) == 0;
        EXPECT_FALSE(aWaited && bWaited);
        for (const std::string* out : {&outA, &outB}) {
            std::vector<std::string> lines = SplitLines(*out);
            EXPECT_LE(std::count_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.rfind(kWaiting, 0) == 0; }),
                      1);
        }
        waited += aWaited || bWaited;
        fs::remove(dir + "/.second.out");
        fs::remove(dir + "/.third.out");
        EXPECT_TRUE(ResultTree(dir) == (aWaited ? thirdFirst : secondFirst)) << "pair " << pair;
    }
    EXPECT_GT(waited, 0);  // the runs did overlap
}

// A run killed in the middle of its analysis leaves nothing in the result
// tree; run again, the day equals the clean day byte for byte.
TEST_F(RunSafetyTest, RunKilledDuringTheAnalysisAndRunAgainGivesTheCleanDay) {
    std::map<std::string, std::string> clean = Serial("clean", {kSecond});
    long operations = 0;
    long long bytes = 0;
    MeasureSecond(operations, bytes);
    for (long op : {1L, operations / 4, operations / 2, operations * 3 / 4})
        KillAndRerun(op, clean);
}

// A run killed while it writes its result files (the last file operations):
// the rerun first undoes what the killed run had written.
TEST_F(RunSafetyTest, RunKilledWhileWritingItsResultsAndRunAgainGivesTheCleanDay) {
    std::map<std::string, std::string> clean = Serial("clean", {kSecond});
    long operations = 0;
    long long bytes = 0;
    MeasureSecond(operations, bytes);
    int undone = 0;
    for (long back : {60, 40, 20, 8, 1}) undone += KillAndRerun(operations - back, clean);
    EXPECT_GE(undone, 3);
}

TEST_F(RunSafetyTest, FullDiskAtManyPointsLeavesTheResultTreeAsBefore) {
    FillDiskAtManyPoints();
}

// A run over a packed and deleted day, which takes the day's tables from its
// archive: killed while it writes its results and run again it gives the
// clean day; a full disk at many points leaves the tree as it was.
TEST_F(RunSafetyTest, RunOverAnArchivedDayIsWholeOrUntouched) {
    ArchiveTheDay();
    std::map<std::string, std::string> clean = Serial("clean", {kSecond});
    EXPECT_NE(clean[kDay + "qaqc/173QC.exa"].find("\n1730500 "), std::string::npos);
    long operations = 0;
    long long bytes = 0;
    MeasureSecond(operations, bytes);
    int undone = 0;
    for (long back : {40, 8, 1}) undone += KillAndRerun(operations - back, clean);
    EXPECT_GE(undone, 2);
    FillDiskAtManyPoints();
}

// The id typed "EXA" joins the day's tree "exa", also beside a plain file "EXA": no
// second tree, the same files.  Beside a directory "Exa" it is refused; the tree stays.
TEST_F(RunSafetyTest, IdInAnotherCaseJoinsTheDaysTree) {
    const std::string dir = Copy("other");
    WriteFile(dir + "/uvanalys/EXA", "");
    EXPECT_EQ(RunHere(dir, kSecond, "EXA"), 0);
    const std::map<std::string, std::string> joined = ResultTree(dir);
    EXPECT_TRUE(joined == Serial("clean", {kSecond}));
    fs::create_directory(dir + "/uvanalys/Exa");
    EXPECT_EQ(RunHere(dir, kThird, "EXA"), 2);
    EXPECT_TRUE(ResultTree(dir) == joined);
}

// A scan with a point every 0.003 nm (three in some fine-grid cells) is
// analysed to its end: exit code 0, and no file holds NaN or an infinity.
TEST_F(RunSafetyTest, DenseScanIsAnalysedWithoutNaN) {
    std::string dir = Path("dense");
    CopyExampleDay(dir);
    std::vector<std::pair<double, double>> pairs;
    for (const std::string& line : ReadLines(dir + "/uvdata/exa/1731230.exa")) {
        std::istringstream in(line);
        double w, e;
        if (in >> w >> e) pairs.emplace_back(w, e);
    }
    std::string dense;
    size_t k = 0;
    for (int i = 0; i <= 3400; ++i) {
        double w = 300.0 + 0.003 * i;
        while (pairs[k + 1].first < w) ++k;
        double f = (w - pairs[k].first) / (pairs[k + 1].first - pairs[k].first);
        dense += std::to_string(w) + " " +
                 std::to_string(pairs[k].second + f * (pairs[k + 1].second - pairs[k].second)) +
                 "\n";
    }
    WriteFile(dir + "/uvdata/exa/1731231.exa", dense);
    ASSERT_EQ(RunHere(dir, "1731231"), 0);
    // "nan" or "inf" as a word of its own, in any case.
    auto notFinite = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* word : {"nan", "inf"}) {
            for (size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) {
                bool before = p > 0 && std::isalpha(static_cast<unsigned char>(text[p - 1]));
                bool after =
                    p + 3 < text.size() && std::isalpha(static_cast<unsigned char>(text[p + 3]));
                if (!before && !after) return true;
            }
        }
        return false;
    };
    std::map<std::string, std::string> outputs = RunOutputs(dir);
    EXPECT_GT(outputs.size(), 30u);
    for (const auto& [path, text] : outputs) EXPECT_FALSE(notFinite(text)) << path;
}

// A low-sun scan (1731800, 79.4 degrees) holding irradiances far below any
// noise, as a block at its short end or one point where its structure is
// checked, is analysed: its rows are in the day's quality and effective-UV
// tables, and no file holds NaN or an infinity.
TEST_F(RunSafetyTest, LowSunScanWithTinyIrradiancesIsAnalysed) {
    struct Row {
        const char* value;
        int first, last, every;  // scan lines (290 nm + 0.5 nm x line) given the value
    };
    const Row rows[] = {{"1e-31", 0, 11, 1},   {"-5e-49", 0, 11, 1},   {"1e-300", 0, 11, 1},
                        {"1e-300", 20, 20, 1}, {"-1e-300", 22, 22, 1}, {"4e-320", 0, 20, 2}};
    const std::regex notFinite("\\b(nan|inf|infinity)\\b", std::regex::icase);
    for (const Row& r : rows) {
        std::string dir = Path(std::string("low") + r.value + "_" + std::to_string(r.first));
        CopyExampleDay(dir);
        std::vector<std::string> lines = ReadLines(dir + "/uvdata/exa/1731800.exa");
        for (int i = r.first; i <= r.last; i += r.every) lines[i] = lines[i].substr(0, 6) + r.value;
        std::string scan;
        for (const std::string& line : lines) scan += line + "\n";
        WriteFile(dir + "/uvdata/exa/1731800.exa", scan);
        SCOPED_TRACE(std::string(r.value) + " from line " + std::to_string(r.first));
        ASSERT_EQ(RunHere(dir, "1731800"), 0);
        std::map<std::string, std::string> out = RunOutputs(dir);
        for (const auto& [file, text] : out) EXPECT_FALSE(regex_search(text, notFinite)) << file;
        for (std::string table : {"qaqc/173QC", "efuv/173uv315", "efuv/173uv400", "efuv/173band"}) {
            const char* row = table[0] == 'q' ? "\n1731800  79.40 " : "\n1800 18.0000  79.40 ";
            EXPECT_NE(out["uvanalys/exa/" + table + ".exa"].find(row), std::string::npos) << table;
        }
    }
}

// A restore of the archived day killed part-way, then the day run again as
// the shell's batch runs it (pkunzip before the engine line): the day equals
// that of a run that never archived.
TEST_F(RunSafetyTest, KilledRestoreAndRerunGiveTheDayOfARunNeverArchived) {
    std::map<std::string, std::string> clean = Serial("clean", {kSecond});
    const std::string archived = Copy("archived"), results = archived + "/uvanalys/exa/";
    const long files = PackFiles(ParsePackArguments({results + "exa173", results + "173*.*", "-rp"})).Packed;
    for (const char* dir : {"", "efuv/", "shift/", "qaqc/", "qaqc/struc/", "trans/"})
        EXPECT_TRUE(DeleteByPattern(results + dir + "173*.*").empty());
    const auto restore = [](const std::string& work) {
        return RestoreFiles(
            ParseUnpackArguments({"-d", work + "/uvanalys/exa/exa173", work + "/uvanalys/exa/"}));
    };
    fs::copy(archived, Path("measure"), fs::copy_options::recursive);
    ResetFileHooks();
    ASSERT_EQ(restore(Path("measure")).Restored, static_cast<size_t>(files));
    // Kills before the first write, amid the writes, before the first rename
    // and amid the renames (each followed by one counted flush).
    const long renames = FileOperations() - files;
    for (long op : {1L, renames / 2, renames, renames + files / 2, renames + files}) {
        const std::string work = Path("killed" + std::to_string(op));
        fs::copy(archived, work, fs::copy_options::recursive);
        pid_t pid = fork();
        if (pid == 0) {
            SetKillPoint(op, kKilled);
            (void)restore(work);
            _exit(0);
        }
        EXPECT_EQ(Wait(pid), kKilled) << op;
        (void)restore(work);
        EXPECT_EQ(RunHere(work, kSecond), 0);
        std::map<std::string, std::string> tree = ResultTree(work);
        tree.erase("uvanalys/exa/exa173.zip");
        EXPECT_TRUE(tree == clean) << "restore killed before file operation " << op;
    }
}

// Two archive lines on one day, or a line and a run, started together: the
// second waits for the first (saying so once) and works on what it left, so
// no pkzip fails or packs a half-deleted or half-committed day, and no line
// reports files packed that the archive does not hold.
TEST_F(RunSafetyTest, ArchiveLinesStartedTogetherTakeTurns) {
    const std::string table = "qaqc/173QC.exa", pack = "pkzip " + kDay + "exa173 " + kDay;
    const std::string tables[] = {ReadFile(Base() + "/" + kDay + table),
                                  Serial("after", {kSecond})[kDay + table]};
    // Two rounds each: two pkzip lines; pkzip beside del; a run ("") beside pkzip.
    const std::string rows[][2] = {{pack + "173a*.exa\n", pack + "173b*.exa\n"},
                                   {kPackDay, "del " + kDay + "173a*.exa\n"},
                                   {"", kPackDay}};
    for (int round = 0; round < 6; ++round) {
        const std::string dir = Copy("together" + std::to_string(round));
        for (int i = 0; i < 200; ++i)  // 173a*: 100 files, 173b*: 100 files
            WriteFile(dir + "/" + kDay + (i < 100 ? "173a" : "173b") + std::to_string(i) + ".exa",
                      std::string(2000, static_cast<char>('a' + i % 26)));
        const auto& row = rows[round / 2];
        const pid_t first = row[0].empty() ? Start(dir, EngineCall(kSecond), dir + "/first.out")
                                           : StartBatch(dir, "first", row[0]);
        EXPECT_EQ(Wait(StartBatch(dir, "second", row[1])), 0);
        EXPECT_EQ(Wait(first), 0);
        const std::string said = ReadFile(dir + "/first.out") + ReadFile(dir + "/second.out");
        std::map<std::string, std::string> archived = ArchivedDay(dir);
        const std::regex packed("< packed ([0-9]+) files");
        size_t reported = 0, setA = 0;
        for (auto it = std::sregex_iterator(said.begin(), said.end(), packed);
             it != std::sregex_iterator(); ++it)
            reported += std::stoul((*it)[1]);
        for (const auto& entry : archived) setA += entry.first.rfind("173a", 0) == 0;
        EXPECT_EQ(reported, archived.size()) << said;
        const bool whole[] = {archived.size() == 200, setA == 0 || setA == 100,
                              archived[table] == tables[0] || archived[table] == tables[1]};
        EXPECT_TRUE(whole[round / 2]) << said;
    }
}

// A run killed in its commit leaves the journal in the main path: the next
// pkzip, del or pkunzip line there, or the next run of any instrument there,
// undoes it before it works (the lines say so), and the day's next run
// (restore, engine, pkzip) gives the clean day, its archive what the disk holds.
TEST_F(RunSafetyTest, ACommitCutShortIsUndoneByTheNextLineOrRunInItsMainPath) {
    std::map<std::string, std::string> clean = Serial("clean", {kSecond});
    long operations = 0;
    long long bytes = 0;
    MeasureSecond(operations, bytes);
    long cut = 0;  // a kill that leaves the archived day's commit half done
    for (long back = 2; back < 40 && cut == 0; ++back) {
        const std::string work = Copy("killed" + std::to_string(back));
        RunBatch(work, kPackDay);
        pid_t pid = fork();
        if (pid == 0) {
            SetKillPoint(operations - back, kKilled);
            _exit(RunHere(work, kSecond));
        }
        EXPECT_EQ(Wait(pid), kKilled);
        if (FileExists(work + "/uvanalys/tarnpelo.jnl") && ResultTree(work) != ResultTree(Base()))
            cut = operations - back;
        fs::remove_all(work);
    }
    ASSERT_NE(cut, 0) << "no kill left a commit half done";
    std::string dels;
    for (const char* sub : {"", "efuv/", "shift/", "qaqc/", "qaqc/struc/", "trans/"})
        dels += "del " + kDay + sub + "173*.*\n";
    const std::string restore = "pkunzip -d " + kDay + "exa173.zip " + kDay + "\n";
    const std::string rows[] = {kPackDay, dels, "exb", ""};  // "": the next run's restore
    for (const std::string& first : rows) {
        const std::string dir = Copy("cut" + std::to_string(first.size()));
        RunBatch(dir, kPackDay);
        pid_t pid = fork();
        if (pid == 0) {
            SetKillPoint(cut, kKilled);
            _exit(RunHere(dir, kSecond));
        }
        EXPECT_EQ(Wait(pid), kKilled);
        std::string said;
        if (first == "exb") {  // another instrument of the main path
            fs::copy_file(dir + "/uvanalys/exa.dfa", dir + "/uvanalys/exb.dfa");
            RunHere(dir, kSecond, "exb");
            EXPECT_NE(ReadFile(dir + "/tarnpelo.log").find("interrupted run restored"),
                      std::string::npos);
        } else {
            said = RunBatch(dir, first.empty() ? restore : first);
            EXPECT_NE(said.find("< undid the cut commit of uvanalys/tarnpelo.jnl: "),
                      std::string::npos)
                << said;
        }
        EXPECT_FALSE(FileExists(dir + "/uvanalys/tarnpelo.jnl")) << first;
        said += RunBatch(dir, restore + TARNPELO_EXE + " " + kSecond + " exa tarn_exa.dfa S I W\n" +
                                  kPackDay);
        std::map<std::string, std::string> tree = ResultTree(dir);
        tree.erase(kDay + "exa173.zip");
        EXPECT_TRUE(tree == clean) << first << said;
        for (const auto& [name, text] : ArchivedDay(dir))
            EXPECT_EQ(MaskRunTime(text), clean[kDay + name]) << first << name;
    }
}

// A day's tables are never begun afresh over its archive: whatever deleted the
// packed day's files (the next day's del lines, another shell's), a run adds
// its row to the archive's copy, and the day's pkzip packs every row.  Rows: a
// run by hand over the deleted day, then the shell's re-run with ZIP; two
// shells one after the other (A runs and packs, B restores, A deletes, B runs
// and packs).
TEST_F(RunSafetyTest, ADaysTablesAreNeverBegunAfreshOverItsArchive) {
    const std::map<std::string, std::string> whole = Serial("whole", {kSecond, kThird});
    std::string dels;
    for (const char* sub : {"", "efuv/", "shift/", "qaqc/", "qaqc/struc/", "trans/"})
        dels += "del " + kDay + sub + "173*.*\n";
    const std::string restore = "pkunzip -d " + kDay + "exa173.zip " + kDay + "\n";
    const auto engine = [](const std::string& scan) {
        return std::string(TARNPELO_EXE) + " " + scan + " exa tarn_exa.dfa S I W\n";
    };
    const std::string rows[] = {
        kPackDay + dels + engine(kSecond) + restore + engine(kThird) + kPackDay,
        engine(kSecond) + kPackDay + restore + dels + engine(kThird) + kPackDay,
    };
    size_t dayFiles = 0;
    for (const auto& [path, text] : whole) dayFiles += path.find("/173") != std::string::npos;
    for (const std::string& batch : rows) {
        const std::string dir = Copy("row" + std::to_string(&batch - rows));
        const std::string said = RunBatch(dir, batch);
        const std::map<std::string, std::string> archived = ArchivedDay(dir);
        EXPECT_EQ(archived.size(), dayFiles) << said;
        for (const auto& [name, text] : archived)
            EXPECT_EQ(MaskRunTime(text), whole.at(kDay + name)) << name;
        const std::string table = kDay + "qaqc/173QC.exa";
        EXPECT_EQ(ResultTree(dir)[table], whole.at(table));
    }
}

// The day's del lines after another run has added to the packed day (two
// shells, one gone on to the next day): what the archive does not hold stays
// and is said, so the other run's pkzip packs the whole tables.
TEST_F(RunSafetyTest, DelLinesKeepWhatTheDaysArchiveDoesNotHold) {
    const std::map<std::string, std::string> whole = Serial("whole", {kSecond, kThird});
    const std::string dir = Copy("two");
    RunBatch(dir, kPackDay);
    EXPECT_EQ(RunHere(dir, kSecond), 0);
    std::string lines;
    for (const char* sub : {"", "efuv/", "shift/", "qaqc/", "qaqc/struc/", "trans/"})
        lines += "del " + kDay + sub + "173*.*\n";
    const std::string said = RunBatch(dir, lines);
    EXPECT_NE(said.find("< kept " + kDay + "qaqc/173QC.exa: " + kDay +
                        "exa173.zip does not hold it as it is"),
              std::string::npos)
        << said;
    EXPECT_FALSE(FileExists(dir + "/" + kDay + "shift/" + kFirst + "W.exa"));
    EXPECT_EQ(RunHere(dir, kThird), 0);
    RunBatch(dir, kPackDay);
    for (const auto& [name, text] : ArchivedDay(dir))
        EXPECT_EQ(MaskRunTime(text), whole.at(kDay + name)) << name;
}

}  // namespace
}  // namespace tarn::test
