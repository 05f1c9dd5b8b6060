/*
 * Builds the lines of the batch file of a "Run TARN" run and judges how each day's batch ended.
 * DayBatch puts one day together: the delete marker, a restore from the day's archive, one engine
 * line per scan, the archiving lines from WriteZipCommands, and the closing markers. The caller
 * keeps `previousZipDay` across successive DayBatch calls. A day's result files are deleted only
 * when a later day is archived and the earlier day's archive exists at that moment.
 * CheckBatchLines refuses texts that a batch line could not carry and, with archiving, days that
 * are not three digits, which DayBatch would otherwise take as day 0.
 */
#include "shell/batch_file.h"

#include <cstdio>

#include "engine/formats/result_names.h"
#include "gui-common/line_list.h"
#include "platform/file_mask.h"
#include "platform/paths.h"
#include "platform/run_error.h"
#include "shell/defaults_upkeep.h"
#include "shell/shell_settings.h"
#include "tarnbat/batch_protocol.h"

namespace tarn::tarncall {

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    // A text shorter than the prefix compares unequal, so it is never taken as starting with it.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The directories of the result tree whose files of a day the deletion lines
// remove, below the instrument's result directory, in their order.
std::vector<std::string> DeletionDirectories() {
    // The empty first entry stands for the result directory itself; the order here is the order of
    // the "del" lines.
    return {"",
            AsDirectory(kEfuvSubdirectory),
            AsDirectory(kShiftSubdirectory),
            AsDirectory(kQaqcSubdirectory),
            AsDirectory(kQaqcSubdirectory) + AsDirectory(kStructureSubdirectory),
            AsDirectory(kTransmissionSubdirectory)};
}

// A text that no batch argument can carry whole.
bool Unpassable(const std::string& text) {
    // Blanks need no refusal, since BatchArgument quotes them; a quote or line break inside the
    // text would split or end the line.
    return text.find_first_of("\"\r\n") != std::string::npos;
}

}  // namespace

std::string BatchArgument(const std::string& text) {
    // An empty text is quoted, so it still counts as one argument: "C:\My Data" becomes "\"C:\My
    // Data\"", while "abc" stays as it is.
    if (!text.empty() && text.find_first_of(" \t") == std::string::npos) return text;
    return '"' + text + '"';
}

std::string ScanNameOf(const std::string& item) {
    // Without a "." the whole item is the scan name: "123a01.dat" gives "123a01" and "123a01"
    // gives itself.
    return item.substr(0, item.find('.'));
}

std::string DayOf(const std::string& scanName) {
    // A name shorter than three characters is its own day.
    return scanName.substr(0, 3);
}

// "042" gives 42; "42", "0421" and "04a" give none.
std::optional<int> DayNumber(const std::string& day) {
    if (day.size() != 3) return std::nullopt;
    int number = 0;
    for (char c : day) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

std::string DayText(int day) {
    std::string text = std::to_string(day);
    while (text.size() < 3) text.insert(text.begin(), '0');
    return text;
}

std::string EngineLine(const ShellSettings& entries, const std::string& scanName) {
    return BatchArgument(entries.Program) + " " + BatchArgument(scanName) + " " +
           BatchArgument(entries.InstrumentId) + " " + BatchArgument(entries.DefaultsFile) + " " +
           entries.ResultCodes;
}

std::string ArchiveFile(const std::string& mainPath, const std::string& id,
                        const std::string& day) {
    return DayArchiveFile(ResultDirectoryName(mainPath, id), id, day);
}

void WriteZipCommands(std::vector<std::string>& batch, const std::string& mainPath,
                      const std::string& id, int day, std::string& previousZipDay) {
    const std::string resultDirectory = ResultDirectoryName(mainPath, id);
    const std::string dayText = DayText(day);
    batch.push_back("pkzip " + BatchArgument(ArchiveLineName(ArchiveFile(mainPath, id, dayText))) +
                    " " + BatchArgument(resultDirectory + dayText + kAnyFileOfDay) + " -rp");
    // The deletions need both a change of day and the earlier day's archive on disk when the line
    // is built, so files of a day whose packing has not been confirmed are kept.
    if (previousZipDay != dayText && FileExists(ArchiveFile(mainPath, id, previousZipDay))) {
        for (const std::string& directory : DeletionDirectories())
            batch.push_back("del " + BatchArgument(resultDirectory + directory + previousZipDay +
                                                   kAnyFileOfDay));
    }
    // Set even when nothing was deleted, so the next call compares against this day.
    previousZipDay = dayText;
}

std::vector<std::string> DayBatch(const ShellSettings& entries, const std::string& mainPath,
                                  const std::vector<std::string>& scanNames, bool zip, bool lastDay,
                                  std::string& previousZipDay) {
    std::vector<std::string> batch = {kDeleteMarkerLine};
    // A copy carries the id that ResultTreeId finds, so the engine lines, the archive and the
    // result directory all name the same tree.
    ShellSettings named = entries;
    named.InstrumentId = ResultTreeId(mainPath, entries.InstrumentId);
    const std::string& id = named.InstrumentId;
    const std::string resultDirectory = ResultDirectoryName(mainPath, id);
    // The day comes from the first scan only; `scanNames` must not be empty.
    const std::optional<int> numbered = DayNumber(DayOf(scanNames.front()));
    const int day = numbered.value_or(0);  // a three-digit day with "ZIP" (CheckBatchLines)
    const std::string archive = ArchiveFile(mainPath, id, DayText(day));
    // The restore line is written only for a numbered day whose archive exists when the batch is
    // built.
    if (numbered && FileExists(archive))
        batch.push_back("pkunzip -d " + BatchArgument(archive) + " " +
                        BatchArgument(resultDirectory));
    for (const std::string& scan : scanNames) batch.push_back(EngineLine(named, scan));
    if (zip) WriteZipCommands(batch, mainPath, id, day, previousZipDay);
    // Without these two lines the last day's batch leaves "CHECK.RES" deleted; the caller passes
    // `lastDay` to JudgeDayBatch, which then needs no marker.
    if (!lastDay) batch.insert(batch.end(), {kDeleteMarkerLine, kCopyMarkerLine});
    return batch;
}

std::optional<std::string> AppliedShiftPath(const std::string& mainPath,
                                            const std::string& shiftSubdirectory,
                                            const std::string& id, const std::string& scanName,
                                            const std::string& resultCodes) {
    std::string code;
    if (!AppliedShiftCode(resultCodes, code)) return std::nullopt;
    return AppliedShiftDirectoryOf(mainPath, shiftSubdirectory, id) +
           AppliedShiftName(scanName, code, id);
}

void CheckBatchLines(const ShellSettings& entries, const std::string& mainPath,
                     const std::vector<std::string>& scanNames, bool zip) {
    std::vector<std::string> texts = {entries.Program, entries.InstrumentId, entries.DefaultsFile};
    // The main path is checked only for a run that archives.
    if (zip) texts.push_back(mainPath);
    texts.insert(texts.end(), scanNames.begin(), scanNames.end());
    for (const std::string& text : texts) {
        if (Unpassable(text)) {
            throw RunTimeError::Refusal(
                "A batch line cannot carry a double quote or a line break: " + text);
        }
    }
    // Day numbers are checked after every text, so a quote or line break is reported first.
    for (const std::string& scan : scanNames) {
        if (zip && !DayNumber(DayOf(scan))) {
            throw RunTimeError::Refusal("Cannot archive scan " + scan +
                                        ": its day is no three-digit number");
        }
    }
}

std::string RunGoingOnText(const std::string& directory) {
    return "A run of TARN is going on in " + directory + " already; this one is not started";
}

std::string NoDataFilesText(const std::string& mask) {
    std::string directory, pattern;
    SplitMask(mask, directory, pattern);
    return "No data file matches " + pattern + " in " + PathFromRoot(directory);
}

void WriteBatchFile(const std::vector<std::string>& lines) {
    gui::SaveLinesAtomically(kRunBatchFile, lines);
}

void WriteCheckOk() {
    gui::SaveLinesAtomically(kCheckOkFile, {"OK"});
}

void DeleteCheckOk() {
    // ResolveCase finds the file's actual case; the result of remove is ignored, so a missing file
    // raises nothing.
    std::remove(ResolveCase(kCheckOkFile).c_str());
}

bool RunCompleted() {
    return FileExists(kCheckResFile);
}

DayVerdict JudgeDayBatch(const BatchEnd& end, bool lastDay, bool markerFound) {
    DayVerdict verdict;
    // An interpreter that never started gives no go-on and no message.
    if (!end.Started) return verdict;
    // Every day but the last also needs the marker file to count as complete.
    verdict.GoOn = end.ExitCode == kExitNormal && !end.BreakPressed && (lastDay || markerFound);
    if (verdict.GoOn) return verdict;
    const std::string breakLine = std::string(kBatchStopPrefix) + kBatchBreakReason;
    // A pressed break always ends in the user-break text. Without a break, a stop line with the
    // stop prefix is shown unless it only gives the break reason. Otherwise an error exit that
    // left an error line shows that line.
    if (!end.BreakPressed && StartsWith(end.StopLine, kBatchStopPrefix) &&
        end.StopLine != breakLine)
        verdict.Message = end.StopLine;
    else if (end.ExitCode == kExitRunTimeError && !end.BreakPressed && !end.LastErrorLine.empty())
        verdict.Message = end.LastErrorLine;
    else
        verdict.Message = kUserBreakText;
    return verdict;
}

}  // namespace tarn::tarncall
