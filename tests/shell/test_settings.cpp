// The settings dialog driven as an operator does: "Settings" in the main
// window, then the edits, boxes and buttons of its four tabs; checked on the
// files on disk (golden texts), on what the engine's own readers take from
// them, and on an engine run over the example day.  Each case runs in a fresh
// working directory with its own home directory.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/defaults.h"
#include "engine/engine_state.h"
#include "engine/formats/defaults_layout.h"
#include "engine/instrument_file.h"
#include "engine/output_spec.h"
#include "engine/program_state.h"
#include "gui-common/data_files_window.h"
#include "platform/run_error.h"
#include "platform/run_lock.h"
#include "platform/text_file.h"
#include "shell/field_values.h"
#include "shell/main_window.h"
#include "shell/settings_dialog.h"
#include "tests/shell/shell_test_support.h"
#include "tests/support/recording_dialogs.h"

using namespace tarn::tarncall;
using Lines = std::vector<std::string>;
using tarn::test::Join;
using tarn::test::Read;
using tarn::test::Toggle;
using tarn::test::Type;
using tarn::test::Write;

namespace {

// A long defaults file as the engine writes it, with `criteria` structure
// criteria: the place 52.1 N 5.18 E, the year 2003, the time correction
// 1 2 3 4, 95 windows, the ozone-fit window 305-330 nm, the model grid
// 289-401 nm at 0.1 nm, main path "main/" and the 1-nm spectrum "et.1nm".
Lines LongDefaults(int criteria) {
    // Starts from the engine's built-in settings, so every field not set below keeps its default,
    // and the text comes from LongDefaultsLines; the tests therefore compare files against the
    // engine's own layout rather than a hand-typed copy.
    tarn::DefaultsSettings s = tarn::BuiltInDefaults();
    // The criteria count shifts later lines: the time correction stands at line index 29 +
    // criteria + 6, so 39 with four criteria and 40 with five, as the Apply tests expect.
    s.Qc.CriteriaCount = criteria;
    s.Paths.MainPath = "main/";
    s.Paths.Et1nmFileName = "et.1nm";
    s.Analysis.Latitude = 52.1;
    s.Analysis.Longitude = 5.18;
    s.Analysis.MeasurementYear = "2003";
    const long time[4] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) s.Analysis.TimeCorrection[i] = time[i];
    // Shown by the dialog as "  95" in the window-count edit; the first window 305..330 is shown
    // in the ozone-fit edit as "  305.00  330.00".
    s.WindowCount = 95;
    s.WindowLower[0] = 305;
    s.WindowUpper[0] = 330;
    // The grid 289..401 is narrower than what an analysis Apply with output range 290..400 needs,
    // so that Apply widens it to 287.10..402.90.
    s.Analysis.GridLow = 289;
    s.Analysis.GridHigh = 401;
    s.Analysis.GridStep = 0.1;
    return tarn::LongDefaultsLines(s);
}

// Nine lines with no tenth: the dialog shows header count 3, extension TES, data directory "Scans"
// plus the id, and a ticked slit box from the seventh line "1"; the first main Apply appends a
// tenth line "1.0".
const char kInstrumentFile[] = "ozonshi.dfa\n3\nTES\nScans\n290 400 0.5\n1\n1\n0.32\n1\n";

// The long defaults file `path` as the engine reads it.
tarn::DefaultsSettings EngineLongDefaults(const QString& path) {
    // Opens with the engine's own reader, so a file the dialog wrote is checked the way a run
    // would take it.
    tarn::TextIn in;
    in.OpenOrThrow(path.toStdString());
    // Fields the file does not hold keep their built-in values; the notes the reader collects are
    // dropped.
    tarn::DefaultsSettings s = tarn::BuiltInDefaults();
    std::vector<tarn::DefaultsNote> notes;
    tarn::ReadLongDefaultsText(in, s, notes);
    return s;
}

// A real mouse click on the button, so its clicked signal and the slot behind it run as for an
// operator.
void Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

// QtTest calls init before and cleanup after each private slot; every test makes its files, opens
// the main window and works the dialog through its widgets.
class SettingsTest : public QObject {
    Q_OBJECT

  private:
    // A name inside the temporary directory, which is not the working directory once a test moves
    // into a subdirectory.
    QString Path(const QString& name) const { return m_dir->filePath(name); }
    // The template and "long.dfa" with `lines`, the instrument file
    // main/TES.DFA, and the shell settings naming "long.dfa" and TES.
    void WriteWorkDirectory(const Lines& lines, const std::string& shellSettings =
                                                    "prog\nlong.dfa\nS I W\nTES\n185*\n") {
        // The template and long.dfa get the same lines, so a file made from the template can be
        // compared with the same golden text.
        Write("tarn_e.dfa", Join(lines));
        Write("long.dfa", Join(lines));
        Write("efuv.dfa", "1\nuv315\n315.0\n");
        Write("main/TES.DFA", kInstrumentFile);
        // The second line names the defaults file and the fourth the instrument id; a sixth line,
        // when given, is the output-specification name shown in the dialog, otherwise it shows
        // "output.dfa".
        Write("TARNcall.dfa", shellSettings);
    }
    // The main window with the settings dialog opened by "Settings".
    TfrmSettings& OpenSettings() {
        // A fresh main window each time, which destroys any earlier one; the returned dialog
        // belongs to it and is gone once m_form is reset.
        m_form = std::make_unique<TForm1>();
        Click(m_form->btnSettings);
        return m_form->Settings();
    }

    // The temporary directory the test runs in; kept alive for the whole test so the working
    // directory is not removed under it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TForm1> m_form;
    // Takes the messages and errors the shell would show, so tests can count and compare them
    // without a modal box.
    tarn::gui::RecordingDialogs m_dialogs;

  private slots:
    void init() {
        // The main path "main/" of the defaults must exist, as the instrument file is written
        // under it.
        QVERIFY(tarn::test::EnterFreshWorkDirectory(m_dir) && QDir().mkpath("main"));
        // Recorded dialogs are counted per test, so they start empty each time.
        m_dialogs.Clear();
    }
    void cleanup() {
        // Also called at the end of each loop pass, so the window of one criteria count is gone
        // before the next pass writes its files.
        m_form.reset();
    }

    void fieldTexts() {
        // Splits on runs of blanks and drops empty fields.
        QCOMPARE(SplitFields("  290  400 0.5 "), (Lines{"290", "400", "0.5"}));
        // A field of 150 characters stays one field, giving two with the leading "a".
        QCOMPARE(SplitFields(std::string(150, 'x').replace(0, 0, "a ")).size(), size_t(2));
        // Each value gets two decimals behind two blanks, e.g. 290 becomes "  290.00".
        QCOMPARE(FormatFieldValues(4, SplitFields("290 400 0.5 1.0")),
                 std::string("  290.00  400.00  0.50  1.00"));
        // No digit grouping; more decimals only where two would change the value.
        QCOMPARE(FormatFieldValues(3, SplitFields("1000 0.005 2.5E+03")),
                 std::string("  1000.00  0.005  2500.00"));
        // "1 x" for three values: the 1 is formatted, "x" stays as typed, and the missing third
        // field makes the result incomplete.
        const FieldValues v = ParseAndFormatFieldValues(3, SplitFields("1 x"));
        QCOMPARE(v.Text, std::string("  1.00  x"));
        QVERIFY(!v.Complete);
        // Unreadable and missing values are left at zero.
        QCOMPARE(v.Values, (std::vector<double>{1, 0, 0}));
    }

    void settingsFillsEveryTabOnFourAndFiveCriteria() {
        for (int criteria : {4, 5}) {
            const Lines lines = LongDefaults(criteria);
            WriteWorkDirectory(lines, "prog\nlong.dfa\nS I W\nTES\n185*\nspec.dfa\n");
            // The file time is set to the epoch, so the check further down proves that opening the
            // dialog did not rewrite long.dfa.
            std::filesystem::last_write_time("long.dfa", {});
            if (criteria == 5) QDir().mkpath("main/tes");  // the result tree spells the id
            TfrmSettings& d = OpenSettings();
            QVERIFY(d.isVisible());
            QCOMPARE(d.edtYEAR->text(), QString("2003"));
            // The latitude and longitude get five decimals each.
            QCOMPARE(d.edtLatLong->text(), QString("52.10000     5.18000"));
            QCOMPARE(d.Edt_timeshft->text(), QString("1  2  3  4"));
            QCOMPARE(d.Edt_et1nm->text(), QString("et.1nm"));
            // The path, spectrum and cross-section file names here were not set by LongDefaults
            // and come from the built-in defaults.
            QCOMPARE(d.Edt_etpath->text(), QString("uvanalys/etoz/"));
            QCOMPARE(d.Edt_etspec->text(), QString("kp320a3L.et"));
            QCOMPARE(d.Edt_Ox->text(), QString("o3cross.wgt"));
            QCOMPARE(d.Edt_sh2_flag->text(), QString("NOT ADJUSTABLE"));
            QCOMPARE(d.Edt_Out->text(), QString("  290.00  400.00  0.50  1.00"));
            QCOMPARE(d.Edt_OzFit->text(), QString("  305.00  330.00"));
            QCOMPARE(d.Edt_Shift->text(), QString("  290.00  16.00  1.00"));
            QCOMPARE(d.Edt_nrSh->text(), QString("  95"));
            QCOMPARE(d.Edt_Analys->text(), QString("main/"));
            QCOMPARE(d.edt_nrheader->text(), QString("3"));
            // Only the five-criteria pass has the lower-case "main/tes" directory, and only there
            // is the lower-case spelling expected.
            QCOMPARE(d.EdtData->text(), QString(criteria == 5 ? "Scans/tes/" : "Scans/TES/"));
            QCOMPARE(d.edt_exten->text(), QString("TES"));
            // The range comes from the instrument line "290 400 0.5" with two decimals and three
            // blanks between values.
            QCOMPARE(d.edtRange->text(), QString("290.00   400.00   0.50"));
            QCOMPARE(d.edt_stapnr->text(), QString("1"));
            QCOMPARE(d.edtFWHM->text(), QString("0.320"));
            QVERIFY(d.chkbxSlit->isChecked());
            // The instrument file has no tenth line, yet the edit shows "1.0".
            QCOMPARE(d.Edt_irrcor->text(), QString("1.0"));
            QCOMPARE(d.edt_output->text(), QString("spec.dfa"));
            // Opening rewrites nothing but the main path, which stands.
            QCOMPARE(Read("long.dfa"), Join(lines));
            QCOMPARE(std::filesystem::last_write_time("long.dfa").time_since_epoch().count(), 0);
            QCOMPARE(Read("main/TES.DFA"), std::string(kInstrumentFile));
            // Nothing was reported: no file was missing or unreadable.
            QVERIFY(m_dialogs.Messages().isEmpty());
            cleanup();
        }
    }

    void missingDefaultsAndInstrumentFilesAreMade() {
        const Lines lines = LongDefaults(4);
        WriteWorkDirectory(lines);
        QFile::remove("long.dfa");
        QFile::remove("main/TES.DFA");
        // The constructor makes long.dfa from the template; it is removed again so opening
        // Settings has to make it itself.
        m_form = std::make_unique<TForm1>();  // makes long.dfa from the template
        QFile::remove("long.dfa");
        Click(m_form->btnSettings);
        // Settings made long.dfa again, the same as the template.
        QCOMPARE(Read("long.dfa"), Join(lines));
        // The made instrument file holds the default texts, e.g. header count 0, extension ".TES",
        // directory "uvdata/" and range 285.0..440.0.
        QCOMPARE(Read("main/TES.DFA"),
                 std::string("ozonshi.dfa\n0 no_id_met\n.TES\nuvdata/\n285.0 440.0 0.5\n1\n1\n"
                             "0.32\n1\n"));
        QCOMPARE(m_form->Settings().edt_nrheader->text(), QString("0"));
        // Exactly one message is recorded for what was made.
        QCOMPARE(m_dialogs.Messages().size(), 1);
    }

    void mainApplyWritesBothFilesThatTheEngineReads() {
        for (int criteria : {4, 5}) {
            Lines lines = LongDefaults(criteria);
            WriteWorkDirectory(lines);
            TfrmSettings& d = OpenSettings();
            // Year, time correction, header count and slit are changed; every other edit stays as
            // the dialog showed it.
            Type(d.edtYEAR, "2004");
            Type(d.Edt_timeshft, "0  1  0  0");
            Type(d.edt_nrheader, "2");
            Toggle(d.chkbxSlit);
            Click(d.BitBtnOK);
            QVERIFY(m_dialogs.Messages().isEmpty());
            // After Apply the extension edit shows the extension with its dot.
            QCOMPARE(d.edt_exten->text(), QString(".TES"));
            // Untouched edits leave their lines as they were read.
            lines[21] = "2004";
            lines[criteria == 4 ? 39 : 40] = "0  1  0  0";
            QCOMPARE(Read("long.dfa"), Join(lines));
            // The header count keeps its " no_id_met" tail, the directory is written with the id,
            // the range is kept as read rather than as shown, the slit line becomes "0" and a
            // tenth line "1.0" is appended.
            QCOMPARE(Read("main/TES.DFA"),
                     std::string("ozonshi.dfa\n2 no_id_met\n.TES\nScans/TES/\n"
                                 "290 400 0.5\n1\n0\n0.32\n1\n1.0\n"));
            // The main Apply leaves the main window's main path as it was.
            QCOMPARE(m_form->edt_MainAna->text(), QString("main/"));

            const tarn::DefaultsSettings s = EngineLongDefaults("long.dfa");
            QCOMPARE(s.Analysis.Latitude, 52.1);
            QCOMPARE(s.Analysis.Longitude, 5.18);
            QCOMPARE(s.Analysis.MeasurementYear, std::string("2004"));
            QCOMPARE(s.Analysis.TimeCorrection[1], 1L);
            QCOMPARE(s.Qc.SelectedWindows[6], 64);
            // The engine's globals are set back to the built-in defaults with main path "main/"
            // and id TES before the engine's instrument reader runs on the written file.
            tarn::ApplyDefaultsSettings(tarn::BuiltInDefaults());
            tarn::Paths.MainPath = "main/";
            tarn::CommandLine.IdMet = "TES";
            tarn::Instrument.NoIdMet = false;
            tarn::Inlezen_Instrument();
            QCOMPARE(tarn::Instrument.HeaderLineCount, 2u);
            QCOMPARE(tarn::Instrument.MeasurementDirectory, std::string("Scans/TES/"));
            QCOMPARE(tarn::Instrument.MeasurementExtension, std::string(".TES"));
            QCOMPARE(tarn::Instrument.RangeStep, 0.5);
            QCOMPARE(tarn::Instrument.Fwhm, 0.32);
            // The unticked slit box comes back from the engine as the character '0'.
            QCOMPARE(tarn::Instrument.SlitChar, '0');
            QCOMPARE(tarn::Instrument.IrradianceFactor, 1.0);

            // A second Apply replaces the tenth line.
            Type(d.Edt_irrcor, "0.001");
            Click(d.BitBtnOK);
            QCOMPARE(Read("main/TES.DFA"),
                     std::string("ozonshi.dfa\n2 no_id_met\n.TES\nScans/TES/\n"
                                 "290 400 0.5\n1\n0\n0.32\n1\n0.001\n"));
            cleanup();
        }
    }

    // The main path typed in the main window is the one "Settings" keeps.
    void typedMainPathIsTheOneSettingsKeeps() {
        Lines lines = LongDefaults(4);
        WriteWorkDirectory(lines);
        QVERIFY(QDir().mkpath("typed"));
        m_form = std::make_unique<TForm1>();
        Type(m_form->edt_MainAna, "typed/");
        Click(m_form->btnSettings);
        QCOMPARE(m_form->Settings().Edt_Analys->text(), QString("typed/"));
        // Line index 6 holds the main path; this is the one line that opening Settings writes.
        lines[6] = "typed/";
        QCOMPARE(Read("long.dfa"), Join(lines));
    }

    // Cancel re-reads both files after they were changed behind the open dialog, and writes
    // neither.
    void mainUndoReloadsWithoutSaving() {
        Lines lines = LongDefaults(4);
        WriteWorkDirectory(lines);
        TfrmSettings& d = OpenSettings();
        // The year and location are changed on disk, and the instrument file is replaced with
        // other values.
        lines[21] = "1999";
        lines[0] = "1 2";
        Write("long.dfa", Join(lines));
        const std::string instrument = "ozonshi.dfa\n0 no_id_met\nX\nD\n300 350 1\n4\n0\n0.5\n1\n";
        Write("main/TES.DFA", instrument);
        Type(d.edt_stapnr, "7");
        Click(d.BtBtnCancel);
        // The reloaded edits show the file texts as they stand, not formatted: "300 350 1", "0.5".
        QCOMPARE(d.edtYEAR->text(), QString("1999"));
        QCOMPARE(d.edtLatLong->text(), QString("1 2"));
        QCOMPARE(d.EdtData->text(), QString("D/"));
        QCOMPARE(d.edtRange->text(), QString("300 350 1"));
        QCOMPARE(d.edtFWHM->text(), QString("0.5"));
        QVERIFY(!d.chkbxSlit->isChecked());
        // The station-number and extension edits do not follow the file on Cancel: they keep "7"
        // and "TES" though the file holds "4" and "X".
        QCOMPARE(d.edt_stapnr->text(), QString("7"));
        QCOMPARE(d.edt_exten->text(), QString("TES"));
        QCOMPARE(Read("long.dfa"), Join(lines));
        QCOMPARE(Read("main/TES.DFA"), instrument);
        // No instrument file: the nine-line default first, with its message.
        QVERIFY(QFile::remove("main/TES.DFA"));
        Click(d.BtBtnCancel);
        QCOMPARE(Read("main/TES.DFA").substr(0, 24), std::string("ozonshi.dfa\n0 no_id_met\n"));
        QCOMPARE(m_dialogs.Messages().size(), 1);
    }

    // Lines the engine reads without complaint, in CRLF and with a Latin-1
    // path: Apply with nothing typed changes no byte of either file; a typed
    // header count and year are written as typed.
    void untouchedFieldsStayAsTheyWereRead() {
        // Lines carry text after their numbers, a non-ASCII byte and a grid line, all of which the
        // engine reads.
        Lines lines = LongDefaults(4);
        lines[21] = "2021 measurement year";
        lines[7] = "uvanalys/\xE9toz/";
        lines[14] = "280 410 0.1";
        WriteWorkDirectory(lines);
        // Adds a carriage return to each line before joining, giving CRLF line ends.
        const auto crlf = [](Lines l) {
            for (std::string& line : l) line += '\r';
            return Join(l);
        };
        Lines instrument = {"ozonshi.dfa",  "3 no_id_met", ".TES", "Scans", "290 400 0.5",
                            "1 half width", "1",           "0.32", "1",     "1.0 W/(m2 nm)"};
        Write("long.dfa", crlf(lines));
        Write("main/TES.DFA", crlf(instrument));
        TfrmSettings& d = OpenSettings();
        // All three Apply buttons with nothing typed must leave both files byte for byte as they
        // were.
        for (QPushButton* apply : {d.BitBtnOK, d.BtBtn_OKana, d.BtBtn_OKetqa}) Click(apply);
        QVERIFY(m_dialogs.Messages().isEmpty());
        QCOMPARE(Read("long.dfa"), crlf(lines));
        QCOMPARE(Read("main/TES.DFA"), crlf(instrument));
        // A header count "02" is written as typed, and the text after it on the line is kept.
        Type(d.edt_nrheader, "02");
        Type(d.edtYEAR, "2022 measurement year");
        Click(d.BitBtnOK);
        QVERIFY(m_dialogs.Messages().isEmpty());
        lines[21] = "2022 measurement year";
        instrument[1] = "02 no_id_met";
        QCOMPARE(Read("long.dfa"), crlf(lines));
        QCOMPARE(Read("main/TES.DFA"), crlf(instrument));
    }

    // After each Apply the files hold what the dialog shows, a text set back included.
    void valueSetBackAfterAnApplyIsWritten() {
        WriteWorkDirectory(LongDefaults(4));
        TfrmSettings& d = OpenSettings();
        // The line at `index` of `file` split on newlines; an index past the end gives an empty
        // string.
        const auto line = [](const char* file, int index) {
            return QString::fromStdString(Read(file)).split('\n').value(index);
        };
        // Each case: the edit, its Apply button, the file, the line index, a changed text, and the
        // text the dialog showed at first.
        const std::tuple<QLineEdit*, QPushButton*, const char*, int, QString, QString> cases[] = {
            {d.edtFWHM, d.BitBtnOK, "main/TES.DFA", 7, "0.330", "0.320"},
            {d.edtYEAR, d.BitBtnOK, "long.dfa", 21, "2004", "2003"},
            {d.Edt_OzFit, d.BtBtn_OKana, "long.dfa", 2, "306 330", "  305.00  330.00"}};
        for (const auto& [edit, apply, file, index, changed, back] : cases) {
            // Typing the first shown text back after an Apply is itself a change against the file,
            // and it must be written too.
            for (const QString& text : {changed, back}) {
                Type(edit, text);
                Click(apply);
                QCOMPARE(line(file, index), text);
            }
        }
        // The box starts ticked, so the first toggle writes "0" and the second "1" on line index
        // 6.
        for (const char* slit : {"0", "1"}) {
            Toggle(d.chkbxSlit);
            Click(d.BitBtnOK);
            QCOMPARE(line("main/TES.DFA", 6), QString(slit));
        }
    }

    // Apply refused, nothing written: during a run (another open of its lock), without a name.
    void applyIsRefusedDuringARunAndWithoutAName() {
        const Lines lines = LongDefaults(4);
        WriteWorkDirectory(lines);
        TfrmSettings& d = OpenSettings();
        // The same text is valid for each of the three edits, so only the run lock can cause the
        // refusal.
        for (QLineEdit* edit : {d.edtYEAR, d.Edt_Out, d.Edt_Ox}) Type(edit, "2004 400 1 1");
        // Holding the lock stands for a run going on in the working directory.
        tarn::FileLock run = tarn::TryLockFile("TARNcall.lck");
        const QList applies{d.BitBtnOK, d.BtBtn_OKana, d.BtBtn_OC_OK, d.BtBtn_OKetqa};
        // Each of the four Apply buttons is refused with the running message; nothing is written.
        for (QPushButton* apply : applies) Click(apply);
        // Opened under the run, the dialog merges, saves and makes nothing:
        // another main path is shown with its default instrument texts.
        QVERIFY(QDir().mkpath("other"));
        m_form->SetMainAnalysisPath("other/");
        Click(m_form->btnSettings);
        QCOMPARE(d.edt_exten->text(), QString(".TES"));
        QVERIFY(!QFile::exists("other/TES.DFA") && !QFile::exists("other/efuv.dfa"));
        // The lock is released, so later refusals come from the empty names only.
        tarn::UnlockFile(run.Handle);
        // Each file-name edit left empty, in the reverse of the order Apply checks them.
        const std::pair<QLineEdit*, const char*> names[] = {{d.edt_output, "output specification"},
                                                            {d.Edt_Ox, "O3-crosssection"},
                                                            {d.Edt_et1nm, "ET-spec 1nm"},
                                                            {d.Edt_etspec, "ET-spectrum"}};
        QStringList refused;
        for (const auto& [edit, what] : names) {
            Type(edit, "");
            // The output-specification name is checked by its own Apply; the other three names by
            // the ET/QA Apply.
            Click(edit == d.edt_output ? d.BtBtn_OC_OK : d.BtBtn_OKetqa);
            refused << NoFileNamedText(what).c_str();
        }
        // With no defaults-file name in the main window, each of the four Apply buttons is
        // refused.
        m_form->edtDFA->setText("");
        for (QPushButton* apply : applies) Click(apply);
        const QString running = "A run of TARN is going on in " + QDir::currentPath() +
                                ": apply the settings after it has ended; nothing was written";
        // Errors arrive in the order the tests caused them: four running, four empty names, four
        // without a defaults file.
        QCOMPARE(m_dialogs.Errors(),
                 QStringList(4, running) + refused + QStringList(4, kNoDefaultsFileText));
        QCOMPARE(Read("long.dfa"), Join(lines));
        QCOMPARE(Read("main/TES.DFA"), std::string(kInstrumentFile));
        // The refused output Apply made no specification file.
        QVERIFY(!QFile::exists("main/output.dfa"));
    }

    void badNumbersAreRefusedBeforeAnyFileIsTouched() {
        const Lines lines = LongDefaults(4);
        WriteWorkDirectory(lines);
        TfrmSettings& d = OpenSettings();
        Type(d.edtYEAR, "2004");
        // Each bad text is set right again before the next one, so each Apply is refused by
        // exactly one edit.
        Type(d.edtRange, "290 abc 0.5");
        Click(d.BitBtnOK);
        Type(d.edtRange, "290 400 0.5");
        // Too few numbers, a fraction where whole numbers are needed, digit grouping with a comma,
        // and two numbers where one is needed are all refused.
        Type(d.edtLatLong, "52.1");
        Click(d.BitBtnOK);
        Type(d.edtLatLong, "52.1 5.18");
        Type(d.Edt_timeshft, "0 1.5 0 0");
        Click(d.BitBtnOK);
        Type(d.Edt_Out, "1,000.00 400 0.5 1");
        Click(d.BtBtn_OKana);
        Type(d.Edt_Out, "290 400 0.5 1");
        Type(d.Edt_nrSh, "95 2");
        Click(d.BtBtn_OKana);
        QCOMPARE(
            m_dialogs.Messages(),
            (QStringList{"Wavelength range+ step: 3 numbers expected, not '290 abc 0.5'; nothing "
                         "written",
                         "Location Lat Long: 2 numbers expected, not '52.1'; nothing written",
                         "Correction of time to UT: 4 whole numbers expected, not '0 1.5 0 0'; "
                         "nothing written",
                         "OUTPUT specification: 4 numbers expected, not '1,000.00 400 0.5 1'; "
                         "nothing written",
                         "nr interv.: a whole number expected, not '95 2'; nothing written"}));
        // The five messages are errors too.
        QCOMPARE(m_dialogs.Errors().size(), 5);
        // Neither file changed, not even the year typed before the first refused Apply.
        QCOMPARE(Read("long.dfa"), Join(lines));
        QCOMPARE(Read("main/TES.DFA"), std::string(kInstrumentFile));
    }

    void unreadableModelGridNamesItsLineIndex() {
        Lines lines = LongDefaults(4);
        lines[14] = "289 x 0.1";  // the model grid
        Write("long.dfa", Join(lines));
        try {
            // ApplyAnalysis called directly with empty texts still reads the grid, and fails on
            // the unreadable one.
            ApplyAnalysis("long.dfa", AnalysisTexts{});
            // Reached only when no exception is thrown.
            QFAIL("no error raised");
        } catch (const tarn::RunTimeError& error) {
            QCOMPARE(std::string(error.what()), std::string("Cannot read the model grid on line "
                                                            "index 14 of 'long.dfa': '289 x 0.1' "
                                                            "holds no 3 numbers"));
        }
        // The failure left the file unchanged.
        QCOMPARE(Read("long.dfa"), Join(lines));
    }

    void analysisApplyWidensTheModelGridOnly() {
        Lines lines = LongDefaults(4);
        WriteWorkDirectory(lines);
        TfrmSettings& d = OpenSettings();
        // Line 15 290 400 0.5 1.0, maximum shift 0.9 and slit range factor 2:
        // 287.1 .. 402.9 nm; the grid 289 .. 401 widens to it.
        Type(d.Edt_Out, "290 400 0.5 1.0");
        Type(d.Edt_Analys, "main2/");
        Click(d.BtBtn_OKana);
        QVERIFY(m_dialogs.Messages().isEmpty());
        lines[6] = "main2/";
        lines[14] = "  287.10  402.90  0.10";
        lines[15] = "290 400 0.5 1.0";
        QCOMPARE(Read("long.dfa"), Join(lines));
        // The main window keeps "main/": this Apply writes the file but does not update the main
        // window.
        QCOMPARE(m_form->edt_MainAna->text(), QString("main/"));
        // A grid already wider stays as it was written.
        lines[14] = "280 410 0.1";
        Write("long.dfa", Join(lines));
        Click(d.BtBtn_OKana);
        QCOMPARE(Read("long.dfa"), Join(lines));

        // DEFAULTS fills the edits only; Undo reloads them from the file.
        const std::string before = Read("long.dfa");
        // DEFAULTS puts default texts in the edits, unformatted, and writes nothing.
        Click(d.BtBtn_defaultsana);
        QCOMPARE(d.Edt_Out->text(), QString("290 400 0.5 1.0"));
        QCOMPARE(d.Edt_nrSh->text(), QString("150"));
        QCOMPARE(d.Edt_OzFit->text(), QString("305 330"));
        QCOMPARE(d.Edt_Shift->text(), QString("300 16 1.0"));
        QCOMPARE(Read("long.dfa"), before);
        Click(d.Btbtn_cancelana);
        // Cancel shows the file values formatted again; the main path shows "main2/" because an
        // earlier Apply wrote it.
        QCOMPARE(d.Edt_nrSh->text(), QString("  95"));
        QCOMPARE(d.Edt_Out->text(), QString("  290.00  400.00  0.50  1.00"));
        QCOMPARE(d.Edt_Analys->text(), QString("main2/"));
        Click(d.BtBtn_defaultsana);
        Click(d.BtBtn_OKana);
        // The window count is written with its mode, "150  1".
        lines[1] = "150  1";
        lines[2] = "305 330";
        lines[3] = "300 16 1.0";
        QCOMPARE(Read("long.dfa"), Join(lines));
        const tarn::DefaultsSettings s = EngineLongDefaults("long.dfa");
        QCOMPARE(s.WindowCount, 150);
        // The first window's lower end 300 comes from the shift line "300 16 1.0", the upper end
        // of window 0 from the ozone-fit line "305 330".
        QCOMPARE(s.Analysis.FirstWindowLower, 300.0);
        QCOMPARE(s.WindowUpper[0], 330.0);
        // The grid already wider stays at 280.
        QCOMPARE(s.Analysis.GridLow, 280.0);
        QCOMPARE(s.Analysis.GridStep, 0.1);
        QCOMPARE(s.Analysis.StdFwhm, 1.0);
    }

    void analysisApplyTurnsAnExplicitWindowListIntoASeries() {
        const Lines series = LongDefaults(5);
        Lines lines = series;
        // Three windows given one by one (mode 2) on line indexes 3..5, two lines more than the
        // series layout.
        lines[1] = "3 2";
        lines[3] = "290 306";
        lines.insert(lines.begin() + 4, {"291 307", "292 308"});
        WriteWorkDirectory(lines);
        TfrmSettings& d = OpenSettings();
        QCOMPARE(d.Edt_Shift->text(), QString("  290.00  306.00"));
        // The time correction after the extra lines is still found.
        QCOMPARE(d.Edt_timeshft->text(), QString("1  2  3  4"));
        Type(d.Edt_Shift, "290 16 1");
        Click(d.BtBtn_OKana);
        QVERIFY(m_dialogs.Messages().isEmpty());
        Lines expected = series;
        // Three windows in mode 1 as a series; the two extra list lines are gone, so every later
        // line is back at its series index.
        expected[1] = "   3  1";
        expected[3] = "290 16 1";
        // The grid is widened as for output range 290..400.
        expected[14] = "  287.10  402.90  0.10";
        QCOMPARE(Read("long.dfa"), Join(expected));
        const tarn::DefaultsSettings s = EngineLongDefaults("long.dfa");
        QCOMPARE(s.WindowCount, 3);
        QCOMPARE(s.Analysis.WindowMode, 1);
        QCOMPARE(s.Analysis.TimeCorrection[3], 4L);
    }

    void applyReplacesValuesSpreadOverLines() {
        // The engine reads a value's numbers on from the next lines: here the
        // window count's mode and half the time correction stand on lines of
        // their own.  Each Apply writes such a value on one line in place of all.
        const Lines written = LongDefaults(5);
        // The time correction's line index with five criteria: 29 + 5 + 6 = 40.
        const size_t time = 29 + 5 + 6;  // 29 + k + n
        Lines lines = written;
        // The time correction is split over two lines, "1 2" and "3 4".
        lines[time] = "1 2";
        lines.insert(lines.begin() + time + 1, "3 4");
        // The window count's mode is moved to a line of its own, pushing every later line down by
        // one, the time correction to time + 1.
        lines[1] = "95";
        lines.insert(lines.begin() + 2, "1");
        WriteWorkDirectory(lines);
        TfrmSettings& d = OpenSettings();
        Type(d.Edt_timeshft, "0 0 0 5");
        Click(d.BitBtnOK);
        Click(d.BtBtn_OKana);
        QVERIFY(m_dialogs.Messages().isEmpty());
        // The untouched window count stays on its two lines.
        Lines expected = lines;
        // The grid line is at index 15 because of the inserted mode line.
        expected[15] = "  287.10  402.90  0.10";
        // The typed time correction is written on one line and its second line is removed.
        expected[time + 1] = "0 0 0 5";
        expected.erase(expected.begin() + static_cast<long>(time) + 2);
        QCOMPARE(Read("long.dfa"), Join(expected));
        const tarn::DefaultsSettings s = EngineLongDefaults("long.dfa");
        QCOMPARE(s.WindowUpper[0], 330.0);
        QCOMPARE(s.Analysis.TimeCorrection[3], 5L);
        // The name after the time correction is read right, so the merged line did not shift the
        // later ones.
        QCOMPARE(s.Paths.EfuvDefaultsName, written[time + 1]);
    }

    void outputSpecificationUnderBothNames() {
        WriteWorkDirectory(LongDefaults(5));
        TfrmSettings& d = OpenSettings();
        // With no sixth line in the shell settings, the specification is called "output.dfa".
        QCOMPARE(d.edt_output->text(), QString("output.dfa"));
        for (QCheckBox* box : {d.ChckBx_EfUv, d.ChkBx_shis, d.ChckBx_LogShif}) Toggle(box);
        Click(d.BtBtn_OC_OK);
        const std::string switches =
            "Integrated_UV_output: Effective_UV Interval_UV\nfalse\ntrue\n"
            "Irradiance_standardised: Stand_slit Instrument_slit\ntrue\ntrue\n"
            "Wavelength_shifts: detailed_shif corr_waveln daily_shif\ntrue\ntrue\nfalse\n"
            "Quality_checks: Q_flag spec_struc trans_Q\ntrue\ntrue\ntrue\n"
            "Logging_TARN: Log_main_tarn Log_shift\ntrue\nfalse\n"
            "Spike_detection: Details_on_corrections Main_spikes_only\ntrue\ntrue\n"
            "Transmission_compared_to_ET-spectrum: transmission\ntrue\n";
        // The specification starts with its own path, then a heading and one true/false line per
        // switch.
        QCOMPARE(Read("main/output.dfa"), "main/output.dfa\n" + switches);
        Type(d.edt_output, "spec.dfa");
        Click(d.BtBtn_OC_OK);
        QCOMPARE(Read("main/spec.dfa"), "main/spec.dfa\n" + switches);
        // After the rename, output.dfa holds only the path of spec.dfa.
        QCOMPARE(Read("main/output.dfa"), std::string("main/spec.dfa\n"));
        QVERIFY(m_dialogs.Messages().isEmpty());

        Write("tarnpelo.log", "");
        // Specify_output needs a main log file to write to.
        tarn::Engine.MainLogFile = "tarnpelo.log";
        // The engine reads the specification through the name output.dfa, finding the switches in
        // spec.dfa.
        tarn::Specify_output("main/output.dfa");
        // A reference, so the second Specify_output updates what it shows.
        const tarn::OutputSwitches& s = tarn::Engine.Switches;
        QVERIFY(!s.Effective_UV && !s.Daily_shif && !s.Log_shift);
        QVERIFY(s.Interval_UV && s.Transmission && s.Corr_waveln && s.Main_spikes_only);
        // "Defaults" ticks every box; the next Apply turns every switch on.
        Click(d.BtBtn_OC_Defaults);
        QVERIFY(d.ChckBx_EfUv->isChecked() && d.ChkBx_shis->isChecked());
        Click(d.BtBtn_OC_OK);
        tarn::Specify_output("main/output.dfa");
        QVERIFY(s.Effective_UV && s.Daily_shif && s.Log_shift);
    }

    void etQaApplyOnFullAndShortFiles() {
        struct Case {
            int criteria;
            size_t lines;
            int et1nm;  // its line, -1 when the file ends before it
        };
        // Full files of 92 and 93 lines hold the 1-nm spectrum at index 80 or 81; a file cut to 80
        // lines ends before it.
        for (const Case& c : {Case{4, 92, 80}, Case{5, 93, 81}, Case{4, 80, -1}}) {
            Lines lines = LongDefaults(c.criteria);
            lines.resize(c.lines);
            WriteWorkDirectory(lines);
            TfrmSettings& d = OpenSettings();
            QCOMPARE(d.Edt_et1nm->text(),
                     QString(c.et1nm < 0 ? "NOT USED no full dfa-file" : "et.1nm"));
            Type(d.Edt_etpath, "ref/");
            Type(d.Edt_etspec, "et.dat");
            Type(d.Edt_Ox, "o3.dat");
            if (c.et1nm >= 0) Type(d.Edt_et1nm, "et1.dat");
            Click(d.BtBtn_OKetqa);
            lines[7] = lines[17] = "ref/";
            lines[10] = "et.dat";
            lines[19] = "o3.dat";
            if (c.et1nm >= 0) lines[c.et1nm] = "et1.dat";
            QCOMPARE(Read("long.dfa"), Join(lines));
            const tarn::DefaultsSettings s = EngineLongDefaults("long.dfa");
            QCOMPARE(s.Paths.ActionSpectrumDir, std::string("ref/"));
            if (c.et1nm >= 0) QCOMPARE(s.Paths.Et1nmFileName, std::string("et1.dat"));
            QVERIFY(m_dialogs.Messages().isEmpty());
            cleanup();
        }
    }

    void shortFileWithoutTimeCorrection() {
        // 39 lines with four criteria: no time correction.  The Apply saves
        // the lines replaced before it and leaves the instrument file alone.
        Lines lines = LongDefaults(4);
        // Cut to 39 lines, the file ends before the time correction at index 39.
        lines.resize(39);
        WriteWorkDirectory(lines);
        TfrmSettings& d = OpenSettings();
        // With no time correction line, the dialog shows zeros.
        QCOMPARE(d.Edt_timeshft->text(), QString("0  0  0  0"));
        QCOMPARE(d.Edt_et1nm->text(), QString("NOT USED no full dfa-file"));
        Type(d.edtYEAR, "2004");
        Click(d.BitBtnOK);
        QCOMPARE(m_dialogs.Errors(), QStringList{"Cannot replace line index 39 of 'long.dfa': "
                                                 "the file holds 39 lines"});
        lines[21] = "2004";
        QCOMPARE(Read("long.dfa"), Join(lines));
        QCOMPARE(Read("main/TES.DFA"), std::string(kInstrumentFile));

        // An instrument file of 8 lines is refused before any line of it changes.
        const std::string eight = "ozonshi.dfa\n3\nTES\nScans\n290 400 0.5\n1\n1\n0.32\n";
        Write("main/TES.DFA", eight);
        // A full long.dfa again, so only the instrument file can cause the refusal.
        Write("long.dfa", Join(LongDefaults(4)));
        m_dialogs.Clear();
        Type(d.edtFWHM, "0.330");
        Click(d.BitBtnOK);
        QCOMPARE(m_dialogs.Errors(), QStringList{"Cannot replace line index 9 of 'main/TES.DFA': "
                                                 "the file holds 8 lines"});
        QCOMPARE(Read("main/TES.DFA"), eight);
    }

    void engineRunsOnTheExampleDayWithTheWrittenFiles() {
        // A full example work directory inside the temporary directory; the test then works there.
        tarn::test::MakeExampleWorkDirectory(Path("work"));
        QVERIFY(QDir::setCurrent(Path("work")));
        TfrmSettings& d = OpenSettings();
        QCOMPARE(d.Edt_et1nm->text(), QString("etsyn.1nm"));
        Type(d.edtYEAR, "2020");
        // Each Apply with the example files must succeed before the engine is run.
        Click(d.BitBtnOK);
        Click(d.BtBtn_OKana);
        Click(d.BtBtn_OKetqa);
        // Four boxes are toggled before the output Apply, so the run's result files follow the
        // written switches.
        for (QCheckBox* box : {d.ChckBx_EfUv, d.ChckBx_Interval, d.ChkBx_flag, d.ChckBx_shift})
            Toggle(box);
        Click(d.BtBtn_OC_OK);
        QVERIFY(m_dialogs.Messages().isEmpty());
        const Lines scans = {"1730500", "1730630"};
        for (const std::string& scan : scans) {
            QProcess engine;
            // The engine program runs once per scan with the example id, its defaults file and the
            // flags S I W.
            engine.start(QString(TARN_PROGRAM_DIR_PATH "/tarnpelo"),
                         {QString::fromStdString(scan), "exa", "tarn_exa.dfa", "S", "I", "W"});
            QVERIFY(engine.waitForFinished(60000));
            QCOMPARE(engine.exitCode(), 0);
        }
        const QDir results("uvanalys/exa");
        // Some result files must exist and others must be absent after the two runs.
        QVERIFY(results.exists("shift/1730630W.exa") && results.exists("1730630I.exa"));
        for (const char* absent :
             {"shift/1730500S.exa", "efuv/173uv315.exa", "efuv/173band.exa", "qaqc/173QC.exa"})
            QVERIFY2(!results.exists(absent), absent);
        // The year typed in the dialog reaches the engine's results.
        QVERIFY(Read("uvanalys/exa/1730630I.exa").find("2020") != std::string::npos);
    }
};

// Makes the application object QtTest needs for widgets and runs every private slot in order.
QTEST_MAIN(SettingsTest)
#include "test_settings.moc"
