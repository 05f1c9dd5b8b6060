/*
 * Turns a ViewRequest from the main window into a display of run results. ReadViewSources reads
 * the main defaults file for the result tree's subdirectories and works out the quality-table
 * column numbers. For every view except spectral shift, ViewerPreset pairs the view's preset with
 * an X axis, and ShowQualityView saves the resulting viewer settings before it starts the external
 * viewer. The spectral-shift view instead lists the applied-shift files in the DataFiles window
 * and opens a shift graph for each one. When the files sought are absent but the day's archive
 * exists, one message tells the operator where they are.
 */
#include "shell/quality_views.h"

#include <QString>
#include <algorithm>
#include <stdexcept>

#include "engine/formats/quality_table_layout.h"
#include "engine/formats/result_names.h"
#include "gui-common/data_files_window.h"
#include "gui-common/dialogs.h"
#include "gui-common/edit_text.h"
#include "gui-common/line_list.h"
#include "platform/file_mask.h"
#include "platform/paths.h"
#include "platform/run_error.h"
#include "shell/batch_file.h"
#include "shell/child_process.h"
#include "shell/defaults_upkeep.h"
#include "shell/shift_graph_window.h"

namespace tarn::tarncall {

namespace {

// Columns of a model-ratio file: wavelength, measured and modelled
// irradiance, their ratio, the pair-ratio deviation in percent.
constexpr int kModelRatioWavelength = 1;
constexpr int kModelRatioRatio = 4;
constexpr int kModelRatioDeviation = 5;
// Characters of the day-and-time mask that name the day.
constexpr size_t kDayLength = 3;

// The Y axis of a view and its title; spectral views plot a model-ratio
// column, diurnal views a column of the quality table.
struct Preset {
    QualityView View;
    const char* Title;  // followed by the mask, a blank and the id
    int ModelRatioColumn;
    // A member pointer into DiurnalColumns. When it is null the view is spectral and plots
    // ModelRatioColumn; the diurnal presets leave ModelRatioColumn at 0.
    int DiurnalColumns::*TableColumn;
    double YMax, YMin;
    const char* YTitle;
    int YSteps;
};

// The table has no SpectralShift entry, so PresetOf throws for that view. ShowQualityView routes
// it elsewhere before asking.
const Preset kPresets[] = {
    {QualityView::SpectralSpikes, "Spectral spikes for: ", kModelRatioDeviation, nullptr, 50, -50,
     "Percent deviation", 10},
    {QualityView::SpectralTransmission, "Spectral transmission for: ", kModelRatioRatio, nullptr,
     1.4, 0, "Transmission compared to cloudless sky", 7},
    {QualityView::DiurnalShift1, "Wavelength shift1 range ", 0, &DiurnalColumns::MeanShift1, 0.5,
     -0.5, "Shift (nm)", 10},
    {QualityView::DiurnalShift2, "Wavelength shift2 range ", 0, &DiurnalColumns::MeanShift2, 0.5,
     -0.5, "Shift (nm)", 10},
    {QualityView::DiurnalShape, "Deviation of spectral shape ", 0, &DiurnalColumns::ShapeScore, 30,
     0, "% deviation (<3% stable;green<10%>yellow<15%>red<20%>black", 6},
    {QualityView::DiurnalTransmission2, "Diurnal transmission in UVA ", 0,
     &DiurnalColumns::RatioMean2, 1.4, 0, "Transmission (trans2)", 7},
};

// The X axis: wavelength for the spectral views; zenith angle or hour of
// the day for the diurnal ones.
struct XAxis {
    int Column;
    double Max, Min;
    const char* Title;
    int Steps;
};

const Preset& PresetOf(QualityView view) {
    for (const Preset& preset : kPresets)
        if (preset.View == view) return preset;
    // Reached for any view missing from kPresets.
    throw std::invalid_argument("the spectral-shift view has no viewer settings");
}

std::string Number(double value) {
    return gui::ViewerSettingsNumber(value);
}

}  // namespace

// Column numbers depend on the criteria count and the start criterion. ShapeScore takes criterion
// min(2, CriteriaCount): 2 when there are five criteria, 1 when there is one.
DiurnalColumns DiurnalColumnsFor(int criteriaCount, int startCriterion) {
    const QualityTableColumns table = DailyQualityColumns(criteriaCount, startCriterion);
    DiurnalColumns columns;
    columns.ZenithAngle = table.Of(QualityColumn::ZenithAngle);
    columns.MeanShift1 = table.Of(QualityColumn::MeanShift1);
    columns.MeanShift2 = table.Of(QualityColumn::MeanShift2);
    columns.ShapeScore = table.Of(QualityColumn::ShapeScore, std::min(2, table.CriteriaCount));
    columns.RatioMean2 = table.Of(QualityColumn::RatioMean2);
    columns.ScanHour = table.Of(QualityColumn::ScanHour);
    return columns;
}

ViewSources ReadViewSources(const std::string& path) {
    const MainDefaults defaults = ReadMainDefaults(path);
    ViewSources sources;
    sources.MainPath = defaults.MainAnalysisPath;
    sources.QcSubdirectory = defaults.QcSubdirectory;
    sources.StructureSubdirectory = defaults.StructureSubdirectory;
    sources.ShiftSubdirectory = defaults.ShiftSubdirectory;
    sources.Columns = DiurnalColumnsFor(defaults.CriteriaCount, defaults.StartCriterion);
    // Only copied here. ShowQualityView checks it only for the spectral-shift view.
    sources.DefaultsMissing = defaults.Missing;
    return sources;
}

gui::ViewerSettings ViewerPreset(const ViewRequest& request, const ViewSources& sources) {
    const Preset& preset = PresetOf(request.View);
    const std::string& d = request.DayTime;
    const std::string& id = request.InstrumentId;
    const std::string results = ResultDirectoryName(sources.MainPath, id);
    const bool spectral = preset.TableColumn == nullptr;
    // The default X axis is wavelength from 290 to 400 nm in 11 steps (10 nm each). Diurnal views
    // use zenith angle from 0 to 90 in 18 steps (5 degrees each), or hour from 0 to 24 in 12 steps
    // (2 h each).
    XAxis x{kModelRatioWavelength, 400, 290, "Wavelength (nm)", 11};
    if (!spectral && request.BySza)
        x = XAxis{sources.Columns.ZenithAngle, 90, 0, "Solar Zenith Angle(Degrees)", 18};
    else if (!spectral)
        x = XAxis{sources.Columns.ScanHour, 24, 0, "Time (UT)", 12};

    gui::ViewerSettings settings;
    if (spectral) {
        settings.FileMask = ModelRatioMask(d, id);
        settings.Path = results + sources.QcSubdirectory + sources.StructureSubdirectory;
        settings.YColumn = std::to_string(preset.ModelRatioColumn);
    } else {
        // A diurnal view reads one daily quality file, named by the day (the first three mask
        // characters). A spectral view matches model-ratio files by the whole mask.
        settings.FileMask = DailyQualityName(d.substr(0, kDayLength), id);
        settings.Path = results + sources.QcSubdirectory;
        // Reads the diurnal column through the preset's member pointer, e.g. RatioMean2 for the
        // diurnal transmission view.
        settings.YColumn = std::to_string(sources.Columns.*preset.TableColumn);
    }
    // With DayTime "1850900" and id "TES", the spikes view's title is "Spectral spikes for:
    // 1850900 TES".
    settings.Title = preset.Title + d + " " + id;
    settings.XColumn = std::to_string(x.Column);
    settings.XMax = Number(x.Max);
    settings.XMin = Number(x.Min);
    settings.XTitle = x.Title;
    settings.YMax = Number(preset.YMax);
    settings.YMin = Number(preset.YMin);
    settings.YTitle = preset.YTitle;
    settings.XSteps = std::to_string(x.Steps);
    settings.YSteps = std::to_string(preset.YSteps);
    return settings;
}

void WriteViewerSettings(const gui::ViewerSettings& preset) {
    gui::SaveViewerSettingsFile(preset, true);
}

std::string AppliedShiftDirectory(const ViewRequest& request, const ViewSources& sources) {
    return AppliedShiftDirectoryOf(sources.MainPath, sources.ShiftSubdirectory,
                                   request.InstrumentId);
}

std::string AppliedShiftMask(const ViewRequest& request) {
    std::string code;  // none in a text shorter than five characters (refused by the view)
    AppliedShiftCode(request.ResultCodes, code);
    return AppliedShiftName(request.DayTime, code, request.InstrumentId);
}

std::optional<std::string> ArchivedDayText(const ViewRequest& request, const ViewSources& sources,
                                           const std::string& directory,
                                           const std::string& pattern) {
    const std::string day = request.DayTime.substr(0, kDayLength);
    // The directory is listed only when the day part is a day number. Any matching file means
    // there is nothing to report.
    if (!DayNumber(day) || !ListFilesByMask(directory, pattern).empty()) return std::nullopt;
    const std::string archive = ArchiveFile(sources.MainPath, request.InstrumentId, day);
    if (!FileExists(archive)) return std::nullopt;
    return "No file matches " + MessagePart(pattern) + " in " + MessagePart(directory) +
           ": the files of day " + day + " are in its archive " + MessagePart(archive);
}

void ShowAppliedShifts(const ViewRequest& request, const ViewSources& sources,
                       gui::TfrmDataFiles& files, ShiftGraphs& graphs) {
    const std::string directory = AppliedShiftDirectory(request, sources);
    files.show();
    // The mask includes the directory, and each listed item is joined back onto it to open its
    // graph.
    files.SetMask(directory + AppliedShiftMask(request));
    const std::string title = ShiftGraphTitleFor(request.InstrumentId, request.DayTime);
    // Only the first file's graph is shown with true.
    for (int i = 0; i < files.Count(); ++i) graphs.Show(title, directory + files.Item(i), i == 0);
}

void ShowQualityView(const ViewRequest& asked, gui::TfrmDataFiles& files, ShiftGraphs& graphs) {
    const ViewSources sources = ReadViewSources(asked.DefaultsFile);
    // A copy, so the caller's request keeps the typed id while paths use ResultTreeId's.
    ViewRequest request = asked;
    request.InstrumentId = ResultTreeId(sources.MainPath, asked.InstrumentId);
    std::optional<std::string> archived;
    if (request.View != QualityView::SpectralShift) {
        const gui::ViewerSettings preset = ViewerPreset(request, sources);
        // The settings are saved before the archive check, so they are written even when the
        // viewer does not start.
        WriteViewerSettings(preset);
        archived = ArchivedDayText(request, sources, preset.Path, preset.FileMask);
        // RunProgramAndWait blocks until the viewer ends.
        if (!archived) RunProgramAndWait(QString::fromLatin1(kViewerProgram));
    } else if (std::string code; !AppliedShiftCode(request.ResultCodes, code)) {
        gui::CurrentDialogs().Inform(gui::DecodeBytes(NoShiftCodeText(request.ResultCodes)));
    } else if (!sources.DefaultsMissing) {
        ShowAppliedShifts(request, sources, files, graphs);
        // The archive is checked only when no applied-shift file was listed.
        if (files.Count() == 0)
            archived = ArchivedDayText(request, sources, AppliedShiftDirectory(request, sources),
                                       AppliedShiftMask(request));
    }
    // One message at the end serves both branches.
    if (archived) gui::CurrentDialogs().Inform(gui::DecodeBytes(*archived));
}

}  // namespace tarn::tarncall
