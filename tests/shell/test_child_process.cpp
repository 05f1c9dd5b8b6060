// Child processes of the shell: the real tarnbat run with its progress window
// and Break, the viewer start with the program directory and extra
// arguments, failed starts, and the windows disabled during the wait.
#include <signal.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "shell/batch_progress_window.h"
#include "shell/child_process.h"
#include "tests/shell/shell_test_support.h"
#include "tests/support/recording_dialogs.h"

using namespace tarn::tarncall;
using tarn::test::ProgressWindow;

namespace {

// The probe's path as the build gives it; the batch lines wrap it in double quotes so the whole
// path stays one word of the command line.
const QString kProbe = QStringLiteral(TARNBAT_PROBE);

// A file that cannot be opened reads as an empty array, so a missing output file fails the
// comparison instead of stopping the test.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Written into the current directory, which init has set to the temporary directory; every line,
// the last one included, ends with a newline.
void WriteBatch(const QStringList& lines) {
    QFile file("tarn_bat.bat");
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the batch");
    file.write((lines.join('\n') + '\n').toUtf8());
}

// The pid that the probe's "sleep" mode wrote to `path`; 0 until it is there.
qint64 SleeperPid(const QString& path) {
    const QByteArray text = ReadAll(path);
    // The trailing newline shows the pid is fully written: "4711\n" gives 4711, while a partly
    // written "47" gives 0 and the poll tries again.
    return text.endsWith('\n') ? text.trimmed().toLongLong() : 0;
}

}  // namespace

class ChildProcessTest : public QObject {
    Q_OBJECT

  private:
    // Runs `step` every 20 ms from the event loop (so also while the shell
    // waits for a child) until it returns true.
    void Poll(const std::function<bool()>& step) {
        // Drops the step connected by an earlier case, since the timer member lives across all
        // cases and only the newest step may run.
        m_poll.disconnect();
        // The step is captured by value, so it outlives this call; the timer stops after the first
        // step that returns true.
        connect(&m_poll, &QTimer::timeout, this, [this, step] {
            if (step()) m_poll.stop();
        });
        // The timeout only fires while an event loop runs, here the one the shell spins while it
        // waits for its child.
        m_poll.start(20);
    }

    // One temporary directory serves every case, so files written by one case are still there in
    // the next.
    QTemporaryDir m_dir;
    QString m_oldDirectory;
    QTimer m_poll;
    tarn::gui::RecordingDialogs m_dialogs;

  private slots:
    void init() {
        m_oldDirectory = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        m_dialogs.Clear();
        SetProgramDirectory(QFileInfo(QStringLiteral(TARNBAT_EXE)).absolutePath());
    }
    void cleanup() {
        // Stops a step left running so it cannot fire during the next case.
        m_poll.stop();
        SetExtraArguments("tarnbat_probe", {});
        QDir::setCurrent(m_oldDirectory);
    }

    void batchShowsItsLinesAndCountsTheScans() {
        const QString probe = '"' + kProbe + '"';
        WriteBatch({"del CHECK.RES", probe + " args one.txt 1850900 TES",
                    probe + " args two.txt 1850915 TES", "copy two.txt CHECK.RES"});
        QWidget main;
        main.show();
        TfrmBatchProgress window;
        // The window expects two scans, so the bar can reach 2.
        window.StartRun(1, 2);
        const BatchRunResult run = RunBatchWithProgress(window, "tarn_bat.bat", TARNBAT_PROBE);
        QCOMPARE(window.barScans->value(), 2);  // the last scan counted done too
        QVERIFY(run.Started);
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.StopLine, QString());
        QCOMPARE(run.ScansStarted, 2);
        // Only the two probe lines are followed by an exit status; the del and copy lines get just
        // their echo.
        const QStringList want = {"> del CHECK.RES", "> " + probe + " args one.txt 1850900 TES",
                                  "< exit status 0", "> " + probe + " args two.txt 1850915 TES",
                                  "< exit status 0", "> copy two.txt CHECK.RES"};
        QCOMPARE(run.OutputLines, want);
        // The probe's args mode writes each argument after the file name on its own line, and the
        // batch's last line copied two.txt.
        QCOMPARE(ReadAll("CHECK.RES"), QByteArray("1850915\nTES\n"));
        QVERIFY(main.isEnabled());
        QVERIFY(m_dialogs.Messages().isEmpty());
    }

    void breakStopsTheBatchAndItsRunningProgram() {
        WriteBatch({'"' + kProbe + "\" sleep pid.txt", '"' + kProbe + "\" args after.txt x"});
        QWidget main;
        main.show();
        qint64 pid = 0;
        bool mainEnabled = true;
        QString scan;
        // Waits until the sleeper has written its pid and the progress window exists, records
        // whether the main window was enabled during the wait, then presses Break.
        Poll([&] {
            TfrmBatchProgress* progress = ProgressWindow();
            pid = SleeperPid("pid.txt");
            if (pid == 0 || progress == nullptr) return false;
            mainEnabled = main.isEnabled();
            scan = progress->lblScan->text();
            QTest::mouseClick(progress->btnBreak, Qt::LeftButton);
            return true;
        });
        TfrmBatchProgress window;
        window.StartRun(1, 2);
        const BatchRunResult run = RunBatchWithProgress(window, "tarn_bat.bat", TARNBAT_PROBE);
        QVERIFY(!mainEnabled);
        QVERIFY(main.isEnabled());
        QCOMPARE(scan, QString("Scan 1 of 2: sleep"));
        QVERIFY(run.BreakPressed);
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.StopLine, QString("batch stopped: break"));
        QCOMPARE(run.ScansStarted, 1);
        QCOMPARE(window.barScans->value(), 0);  // the scan the break cut is not done
        // The second line, right after the sleep command's echo, shows the sleeper ended by
        // SIGTERM.
        QCOMPARE(run.OutputLines.mid(1, 1), QStringList{"< ended by signal 15"});
        // No after.txt proves the batch's second line never ran.
        QVERIFY(!QFile::exists("after.txt"));
        // Signal 0 only checks that the process exists; a nonzero result means it is gone.
        QVERIFY(pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0);  // the sleeper is gone
    }

    void viewerStartUsesTheProgramDirectoryAndExtraArguments() {
        SetProgramDirectory(QFileInfo(kProbe).absolutePath());
        SetExtraArguments("tarnbat_probe.exe", {"extra 1", "x"});
        ChildResult result = RunProgramAndWait("tarnbat_probe.exe", {"args", "seen.txt"});
        QVERIFY(result.Started);
        QCOMPARE(result.ExitCode, 0);
        // Only the extra arguments appear, one per line, because no argument follows seen.txt.
        QCOMPARE(ReadAll("seen.txt"), QByteArray("extra 1\nx\n"));
        SetExtraArguments("tarnbat_probe", {});
        QCOMPARE(RunProgramAndWait("tarnbat_probe", {"exit", "3"}).ExitCode, 3);

        // The shell's windows take no input while it waits.
        QWidget main;
        main.show();
        bool mainEnabled = true;
        // The file must be absent, or the poll would kill the stale pid before the new sleeper
        // starts.
        QFile::remove("pid.txt");  // the break test's sleeper left its pid there
        // Ends the sleeper with SIGTERM once its pid appears; the run then reports Crashed.
        Poll([&] {
            const qint64 pid = SleeperPid("pid.txt");
            if (pid == 0) return false;
            mainEnabled = main.isEnabled();
            kill(static_cast<pid_t>(pid), SIGTERM);
            return true;
        });
        result = RunProgramAndWait("tarnbat_probe", {"sleep", "pid.txt"});
        QVERIFY(result.Started && result.Crashed);
        QVERIFY(!mainEnabled);
        QVERIFY(main.isEnabled());
        QVERIFY(m_dialogs.Messages().isEmpty());

        SetProgramDirectory(m_dir.path());  // nothing there: the program search path
        QVERIFY(FindProgram("sh").endsWith("/sh"));
    }

    void programThatCannotStartIsReportedOnce() {
        // The reported name below lacks the ".exe" given here.
        ChildResult result = RunProgramAndWait("no-such-program-tarn.exe");
        QVERIFY(!result.Started);
        QCOMPARE(m_dialogs.Errors(),
                 QStringList{"Cannot start no-such-program-tarn: program not found"});

        // Found, but not a program: the start itself fails.
        QDir(m_dir.path()).mkdir("bin");
        const QString broken = m_dir.filePath("bin/tarnbat");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a program\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetProgramDirectory(m_dir.filePath("bin"));
        m_dialogs.Clear();
        QWidget main;
        main.show();
        TfrmBatchProgress window;
        const BatchRunResult run = RunBatchWithProgress(window, "tarn_bat.bat", TARNBAT_PROBE);
        QVERIFY(!run.Started);
        // A run that never started reports exit code -1, and exactly one error names the broken
        // file's full path.
        QCOMPARE(run.ExitCode, -1);
        QCOMPARE(m_dialogs.Errors().size(), 1);
        QVERIFY2(m_dialogs.Errors()[0].startsWith("Cannot start " + broken + ": "),
                 qPrintable(m_dialogs.Errors()[0]));
        QVERIFY(main.isEnabled());
    }
};

QTEST_MAIN(ChildProcessTest)
#include "test_child_process.moc"
