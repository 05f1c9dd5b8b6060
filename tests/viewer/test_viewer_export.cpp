// The real resplot program in its export mode, started as a child process:
// the view saved in the working directory is plotted into PNG files and the
// graphs.txt summary; an unwritable directory is refused with exit code 2.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/viewer/viewer_test_files.h"

using viewer_test::ReadFile;
using viewer_test::WriteFile;

namespace {

// exitCode stays -1 when the program does not start or does not finish in time, and errors then
// stays empty.
struct Run {
    int exitCode = -1;
    QByteArray errors;
};

Run RunResplot(const QString& workingDirectory, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets resplot draw without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(RESPLOT_EXE, arguments);
    Run run;
    // Allows 10 s to start and 60 s to finish.
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) return run;
    // A crash is reported as -2, kept apart from -1 for a start or time-out failure.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.errors = process.readAllStandardError();
    return run;
}

}  // namespace

class ViewerExportTest : public QObject {
    Q_OBJECT

  private slots:
    void exportWritesEachGraphAndTheSummary() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("qaqc"));
        // A "!" header line followed by three data rows.
        WriteFile(dir.filePath("qaqc/185QC.TES"),
                  "! Quality check shift and structure\n"
                  "1850900  35.10  0.012\n1851000  30.20  -0.020\n1851100  28.00  0.031\n");
        // viewer.dfa names the data file and its directory, then the title and the axis settings.
        WriteFile(dir.filePath("viewer.dfa"),
                  "185QC.TES\n" + dir.filePath("qaqc").toUtf8() +
                      "/\nWavelength shift1 range 185* TES\n2\n90\n0\n"
                      "Solar Zenith Angle(Degrees)\n3\n0.5\n-0.5\nShift (nm)\n18\n10\n");
        const Run run = RunResplot(dir.path(), {"--export", "out"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.errors, QByteArray());
        // graphs.txt gets one tab-separated line per graph that ends with its title; a single line
        // here goes with graph-2.png not existing.
        QCOMPARE(ReadFile(dir.filePath("out/graphs.txt")),
                 QByteArray("graph-1.png\t3\t3\t0\t90\t5\t-0.5\t0.5\t0.1\t"
                            "Wavelength shift1 range 185* TES\n"));
        QImage image(dir.filePath("out/graph-1.png"));
        QVERIFY(!image.isNull());
        // The width is fixed, while the height also takes in the window frame.
        QCOMPARE(image.width(), 696);
        QVERIFY(image.height() > 480);  // the window and its caption bar
        QVERIFY(!QFile::exists(dir.filePath("out/graph-2.png")));
    }

    void noViewAndUnwritableDirectory() {
        QTemporaryDir dir;
        // No settings file (the defaults' steps are refused), an X column "abc": nothing written.
        Run run = RunResplot(dir.path(), {"--export", "out"});
        QCOMPARE(run.exitCode, 1);
        WriteFile(dir.filePath("d.txt"), "1 2\n");
        // The fourth line, the X column, is "abc", so the settings are refused before the out
        // directory is made.
        WriteFile(dir.filePath("viewer.dfa"), "d.txt\n\nT\nabc\n9\n0\nX\n2\n9\n0\nY\n9\n9\n");
        run = RunResplot(dir.path(), {"--export", "out"});
        QVERIFY(run.exitCode == 1 && run.errors.startsWith("resplot: X column: a whole number") &&
                !QFile::exists(dir.filePath("out")));

        // Valid settings, so that only the export path can fail.
        WriteFile(dir.filePath("viewer.dfa"), "d.txt\n\nT\n1\n9\n0\nX\n2\n9\n0\nY\n9\n9\n");
        WriteFile(dir.filePath("plain"), "a file, not a directory\n");
        // "plain" is a regular file, so plain/out cannot be created.
        run = RunResplot(dir.path(), {"--export", "plain/out"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.errors.startsWith("resplot: "));
        // The refusal is exactly one line.
        QCOMPARE(run.errors.count('\n'), 1);
        QVERIFY(run.errors.endsWith('\n'));
    }
};

// The test process itself needs no GUI application; only the child resplot draws.
QTEST_GUILESS_MAIN(ViewerExportTest)
#include "test_viewer_export.moc"
