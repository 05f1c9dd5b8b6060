// The DataFiles window, the axis dialog driven by keystrokes, the notice box,
// and the widget snapshot.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include "gui-common/axis_setting_dialog.h"
#include "gui-common/box_dialogs.h"
#include "gui-common/chart.h"
#include "gui-common/data_files_window.h"
#include "gui-common/widget_png.h"
#include "tests/support/recording_dialogs.h"

using tarn::gui::Chart;
using tarn::gui::TFrm_axissetting;
using tarn::gui::TfrmDataFiles;

namespace {

// Opening with WriteOnly creates the file empty. A failed QVERIFY here returns only from this
// helper, so the calling test records the failure and goes on.
void Touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Replaces the edit's text the way an operator does: select all, then type.
void Type(QLineEdit* edit, const QString& text) {
    // keyClicks sends one key per character, so anything that listens to the edit's text sees each
    // step in turn: typing "0.2" yields "0", then "0.", then "0.2".
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

}  // namespace

class WindowsTest : public QObject {
    Q_OBJECT

  private slots:
    // The mask names the directory "EXA" and the extension ".exa". The expected list shows that
    // both match without regard to case, so "1730500.EXA" matches. It leaves out the 173sub.exa
    // directory, the .txt file and day 174, and sorts 1730500 before 1731100.
    void dataFilesListsTheMaskSortedWithoutCase() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("exa/173sub.exa"));  // a directory never lists
        for (const char* name : {"1731100.exa", "1730500.EXA", "1740500.exa", "173x.txt"})
            Touch(dir.filePath(QString("exa/") + name));
        TfrmDataFiles window;
        QCOMPARE(window.windowTitle(), QString("DataFiles"));
        QCOMPARE(window.size(), QSize(143, 300));

        window.SetMask(dir.path().toStdString() + "/EXA/173*.exa");
        const std::vector<std::string> want = {"1730500.EXA", "1731100.exa"};
        QVERIFY(window.Items() == want);
        QCOMPARE(window.FileListBox1->count(), 2);
        QCOMPARE(window.FileListBox1->item(0)->text(), QString("1730500.EXA"));
        QCOMPARE(window.Item(1), std::string("1731100.exa"));

        // Refresh reads the directory again with the mask in force, so a file made after SetMask
        // appears. It sorts first despite its mixed-case extension.
        Touch(dir.filePath("exa/1730000.Exa"));
        window.Refresh();
        QCOMPARE(window.Count(), 3);
        QCOMPARE(window.FileListBox1->item(0)->text(), QString("1730000.Exa"));
        // A mask that matches nothing empties both the item list and the list widget.
        window.SetMask(dir.path().toStdString() + "/exa/186*.*");
        QCOMPARE(window.Count(), 0);
        QCOMPARE(window.FileListBox1->count(), 0);
    }

    void axisDialogAppliesEachKeystrokeToTheCurrentChart() {
        tarn::gui::RecordingDialogs dialogs;
        TFrm_axissetting dialog;
        QCOMPARE(dialog.windowTitle(), QString("Frm_axissetting"));
        QCOMPARE(dialog.size(), QSize(187, 209));
        QCOMPARE(dialog.edt_Ymin->text(), QString("-0.5"));
        auto* chart = new Chart();
        chart->LeftAxis().SetMinMax(-0.3, 0.3);
        chart->BottomAxis().SetMinMax(300.0, 400.0);
        dialog.SetCurrentChart(chart);

        // Only the Y maximum is typed, yet the left minimum becomes the dialog's -0.5. The dialog
        // applies every field of its axis, not only the one being edited.
        Type(dialog.edt_ymax, "0.2");
        QVERIFY(dialog.isVisible());
        QCOMPARE(chart->LeftAxis().Minimum(), -0.5);
        QCOMPARE(chart->LeftAxis().Maximum(), 0.2);
        QCOMPARE(chart->BottomAxis().Maximum(), 400.0);  // the other axis untouched

        Type(dialog.edt_ymax, "0.2x");  // not a number: the axis stays
        QCOMPARE(chart->LeftAxis().Maximum(), 0.2);
        // After the unreadable text and two Returns, exactly one message is recorded.
        for (int enter = 0; enter < 2; ++enter) QTest::keyClick(dialog.edt_ymax, Qt::Key_Return);
        QCOMPARE(dialogs.Messages(), QStringList{"Maximum on Y-axis: a number expected, not "
                                                 "'0.2x'; the axis stays as it was"});
        // Xmin is typed as 420, above the current maximum of 400. The smaller value goes to the
        // minimum and the larger to the maximum.
        Type(dialog.edt_Xmin, "420");  // above the maximum: the smaller is the minimum
        QCOMPARE(chart->BottomAxis().Minimum(), 400.0);
        QCOMPARE(chart->BottomAxis().Maximum(), 420.0);

        Chart other;
        // ApplyToChart returns false while a field holds an unreadable number. The other chart
        // still takes X from the dialog, but its left maximum keeps the value it had.
        QVERIFY(!dialog.ApplyToChart(other));  // Y still holds "0.2x"
        QCOMPARE(other.BottomAxis().Minimum(), 400.0);
        QCOMPARE(other.LeftAxis().Maximum(), 1.0);
        dialog.edt_ymax->setText("1.5");  // a program's change applies as typing does
        QCOMPARE(chart->LeftAxis().Maximum(), 1.5);
        QVERIFY(dialog.ApplyToChart(other));
        QCOMPARE(other.LeftAxis().Maximum(), 1.5);

        // Deleting the chart clears the dialog's CurrentChart. The Type that follows checks that
        // typing with no chart applies nowhere.
        delete chart;  // the current graph closed: changes apply to nothing
        QVERIFY(dialog.CurrentChart() == nullptr);
        Type(dialog.edt_Ymin, "-1");
    }

    // A notice is a box that neither waits nor blocks the edit typed into.
    void noticeLeavesTheKeysToTheEdit() {
        // The edit is shown and made active so that it holds the keys. The box is then expected
        // among the edit's children, visible and not modal, with no modal widget active.
        QLineEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        tarn::gui::BoxDialogs().Notice("Cannot save file 'x'");
        auto* box = edit.findChild<QMessageBox*>();
        QVERIFY(box != nullptr && box->isVisible() && !box->isModal());
        QCOMPARE(box->text(), QString("Cannot save file 'x'"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // With false, the image has the dialog's own size. With the default argument, the image is
    // taller than 209.
    void widgetRendersToPng() {
        QTemporaryDir dir;
        TFrm_axissetting dialog;
        const QString path = dir.filePath("axis.png");
        QVERIFY(tarn::gui::RenderWidgetToPng(dialog, path, false));
        QCOMPARE(QImage(path).size(), QSize(187, 209));
        QVERIFY(tarn::gui::RenderWidgetToPng(dialog, path));
        QVERIFY(QImage(path).height() > 209);
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test.
QTEST_MAIN(WindowsTest)
#include "test_windows.moc"
