// Where a del, pkzip or pkunzip line works, whatever the form of its paths:
// the locks it holds and the cut commit it undoes before it works.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "tarnbat/line_lock.h"
#include "tests/tarnbat/batch_test.h"

namespace tarn {
namespace {

using test::FileExists;
using test::WriteFile;

// main/ holds the tree exa/ (instrument file main/exa.dfa), main2/ the tree
// exb/, main3/ the tree exc/ without its instrument file but with the journal
// of a cut commit; backup/ and other/ lie in no tree; lnk leads to main/exa.
class LineLockTest : public test::BatchTest {
  protected:
    void SetUp() override {
        BatchTest::SetUp();
        for (const char* dir : {"main/exa/qaqc", "main/exa/a/b/c", "main2/exb", "main3/exc",
                                "backup", "other"})
            test::MakeDirs(Path(dir));
        for (const char* file : {"main/exa.dfa", "main2/exb.dfa", "main/exa/173a.exa"})
            WriteFile(Path(file), "x\n");
        WriteFile(Path("main3/tarnpelo.jnl"), test::SummedJournal("N exc/173new.exc\n", 1));
        ASSERT_EQ(symlink("main/exa", Path("lnk").c_str()), 0);
        char* real = realpath(Dir().c_str(), nullptr);
        m_real = real;
        std::free(real);
    }
    std::string Real(const std::string& name) const { return m_real + "/" + name; }

  private:
    std::string m_real;
};

TEST_F(LineLockTest, EachKindHoldsTheMainPathsOfItsTreesOrItsArchivesDirectory) {
    struct Row {
        BatchLineKind Kind;
        LineDirectories Named;
        std::vector<std::string> Held;
    };
    using K = BatchLineKind;
    const Row rows[] = {
        {K::Delete, {{"main/exa"}, "", "", ""}, {"main"}},
        {K::Delete, {{"main/exa/qaqc/.."}, "", "", ""}, {"main"}},
        {K::Delete, {{"lnk/"}, "", "", ""}, {"main"}},
        {K::Delete, {{"main/exa/a/b/c"}, "", "", ""}, {"main"}},  // three levels deep
        {K::Delete, {{"main3/exc"}, "", "", ""}, {"main3"}},       // its journal places it
        {K::Delete, {{"other"}, "", "", ""}, {}},
        {K::Delete, {{"main2/exb", "main/exa/qaqc"}, "", "", ""}, {"main", "main2"}},
        {K::Pack, {{}, "backup", "main/exa/./", ""}, {"backup", "main"}},
        {K::Pack, {{}, "main/exa", "main/exa", ""}, {"main"}},
        {K::Pack, {{}, "other", "backup", ""}, {"other"}},
        {K::Unpack, {{}, "backup", "", "main2/exb"}, {"backup", "main2"}},
        {K::Unpack, {{}, "lnk", "", "main/exa/qaqc/../"}, {"main"}},
        {K::Unpack, {{}, "other", "", "other/new"}, {"other"}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> held;
        for (const std::string& name : row.Held) held.push_back(Real(name));
        EXPECT_EQ(PlaceLine(row.Kind, row.Named).Held, held)
            << static_cast<int>(row.Kind) << " " << row.Named.Archive << row.Named.Packed
            << row.Named.Target;
    }
    const PlacedDirectory deep = PlaceDirectory("lnk/a/b/c/");
    EXPECT_EQ(deep.Tree + deep.Id + " " + deep.InTree, "main/exa/exa a/b/c/");
}

// Every form of a line over the main path of a cut commit undoes it first,
// says so, and then works.
TEST_F(LineLockTest, EveryFormOfALineUndoesTheCutCommitOfItsMainPathFirst) {
    const std::vector<std::string> rows[] = {
        {"pkzip", "backup/day173", "main/exa/173*.*", "-rp"},
        {"pkzip", "main/exa/./exa173", "main/exa/./173*.*", "-rp"},
        {"pkzip", "lnk/exa173", "lnk/173*.*", "-rp"},
        {"pkzip", "main/exa/a/b/c/x", "main/exa/a/b/c/*.*"},
        {"del", "main/exa/qaqc/../174*.*"},
        {"del", "lnk/174*.*"},
        {"pkunzip", "-d", "backup/day173", "main/exa/"},
    };
    const std::string undone = "< undid the cut commit of main/tarnpelo.jnl: 1 files as they were";
    size_t said = 0;
    for (const auto& line : rows) {
        WriteFile(Path("main/exa/173new.exa"), "half written\n");
        WriteFile(Path("main/tarnpelo.jnl"), test::SummedJournal("N exa/173new.exa\n", 1));
        EXPECT_EQ(test::LineStop(line), "") << line[1];
        const size_t at = ConsoleText().find(undone, said);
        EXPECT_NE(at, std::string::npos) << line[1];
        said = at + 1;
        EXPECT_FALSE(FileExists(Path("main/tarnpelo.jnl")) || FileExists(Path("main/exa/173new.exa")))
            << line[1];
    }
}

}  // namespace
}  // namespace tarn
