/*
 * Runs the viewer without a screen. RunExportMode installs console dialogs, builds the main window
 * and calls ExportGraphs, which presses "Plot" through the guard and then writes images and a
 * summary. WriteGraphs signals any write failure by throwing RunTimeError, which ExportGraphs
 * turns into one stderr line and an exit code.
 */
#include "viewer/export_mode.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <cstdio>
#include <vector>

#include "gui-common/chart.h"
#include "gui-common/handler_guard.h"
#include "gui-common/line_list.h"
#include "gui-common/viewer_settings.h"
#include "gui-common/widget_png.h"
#include "platform/paths.h"
#include "platform/run_error.h"
#include "viewer/column_graphs.h"
#include "viewer/graph_window.h"
#include "viewer/main_window.h"

namespace tarn::resplot {

namespace {

void WriteErrorLine(const QString& text) {
    // Flushed at once so each message is out before the next step or the exit.
    std::fprintf(stderr, "resplot: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

std::string AxisFields(const gui::ChartAxis& axis) {
    // E.g. minimum 0, maximum 290 with automatic increment gives "0\t290\tauto".
    const std::string increment =
        axis.AutomaticIncrement() ? "auto" : gui::ViewerSettingsNumber(axis.Increment());
    return gui::ViewerSettingsNumber(axis.Minimum()) + "\t" +
           gui::ViewerSettingsNumber(axis.Maximum()) + "\t" + increment;
}

// The points of every graph window of `form`.
long PlottedPoints(TForm1& form) {
    long points = 0;
    // Only Series1 counts, so a window with points only in Series3 still reads as nothing plotted.
    for (TGrafiek1* graph : form.Graphs().Graphs()) points += graph->Series1->Count();
    return points;
}

// Writes each graph window of `form` and the summary into `directory`;
// raises RunTimeError naming what cannot be written.
void WriteGraphs(TForm1& form, const std::string& directory) {
    std::vector<std::string> lines;
    int n = 0;
    for (TGrafiek1* graph : form.Graphs().Graphs()) {
        // The pre-increment makes names start at graph-1.
        const std::string name = "graph-" + std::to_string(++n) + ".png";
        const std::string path = JoinPath(directory, name);
        // The first failure stops the loop, so earlier PNGs stay and graphs.txt is not written.
        if (!gui::RenderWidgetToPng(*graph, QFile::decodeName(path.c_str())))
            throw RunTimeError::Refusal("cannot write " + path);
        lines.push_back(GraphSummaryLine(name, *graph));
    }
    gui::SaveLinesAtomically(JoinPath(directory, "graphs.txt"), lines);
}

}  // namespace

void ConsoleDialogs::Inform(const QString& text) {
    WriteErrorLine(text);
}

void ConsoleDialogs::Error(const QString& text) {
    WriteErrorLine(text);
}

bool ConsoleDialogs::SetUpPrinter(QPrinter&) {
    return false;
}

std::string GraphSummaryLine(const std::string& imageName, TGrafiek1& graph) {
    const gui::Chart& chart = *graph.Chart1;
    return imageName + "\t" + std::to_string(graph.Series1->Count()) + "\t" +
           std::to_string(graph.Series3->Count()) + "\t" + AxisFields(chart.BottomAxis()) + "\t" +
           AxisFields(chart.LeftAxis()) + "\t" + chart.Title().toStdString();
}

int ExportGraphs(TForm1& form, const QString& directory) {
    // "Plot" as the button runs it: a refusal, an error or a plot that draws
    // nothing has said so in its one message.
    if (!gui::RunGuarded([&form] { form.btn_plotClick(); }) || PlottedPoints(form) == 0)
        return kExportNothingPlotted;
    try {
        // mkpath also succeeds when the directory already exists.
        if (!QDir().mkpath(directory))
            throw RunTimeError::Refusal("cannot create the directory " + directory.toStdString());
        // Encoded to local bytes here and decoded back per file, so non-ASCII names survive the
        // std::string path joins.
        WriteGraphs(form, QFile::encodeName(directory).toStdString());
    } catch (const RunTimeError& error) {
        WriteErrorLine(QString::fromStdString(error.Report()));
        return kExportNotWritten;
    }
    return kExportWritten;
}

int RunExportMode(const QString& directory) {
    ConsoleDialogs dialogs;
    gui::SetDialogs(&dialogs);
    int code = kExportWritten;
    {
        // The form lives in its own block so it is destroyed while the console dialogs are still
        // installed.
        TForm1 form;
        code = ExportGraphs(form, directory);
    }
    // Cleared before `dialogs` leaves scope so no dangling pointer stays installed.
    gui::SetDialogs(nullptr);
    return code;
}

}  // namespace tarn::resplot
