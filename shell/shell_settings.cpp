/*
 * Maps the five lines of the shell settings file onto ShellSettings members through one table of
 * member pointers, so reading and writing share a single line order.
 */
#include "shell/shell_settings.h"

#include "gui-common/line_list.h"
#include "platform/paths.h"
#include "shell/defaults_upkeep.h"

namespace tarn::tarncall {

const std::array<std::string ShellSettings::*, kShellEntryCount> kShellSettingsLayout = {
    &ShellSettings::Program, &ShellSettings::DefaultsFile, &ShellSettings::ResultCodes,
    &ShellSettings::InstrumentId, &ShellSettings::DayTime};

bool ReadShellSettingsFile(ShellSettings& settings, std::string& outputSpecName) {
    if (!FileExists(kShellSettingsFileName)) return false;
    gui::LineList lines;
    lines.Load(kShellSettingsFileName);
    for (int line = 0; line < kShellEntryCount; ++line)
        settings.*kShellSettingsLayout[line] = lines.Line(line);
    if (lines.Count() > kShellOutputSpecLine) outputSpecName = lines.Line(kShellOutputSpecLine);
    return true;
}

bool WriteShellSettingsFile(const ShellSettings& settings) {
    gui::LineList lines;
    const bool exists = FileExists(kShellSettingsFileName);
    if (exists) lines.Load(kShellSettingsFileName);
    // The loaded text, empty for a missing file, is kept so that an unchanged file is not saved
    // again.
    const std::string before = lines.Text();
    while (lines.Count() < kShellEntryCount) lines.Append(std::string());
    for (int line = 0; line < kShellEntryCount; ++line)
        lines.Replace(line, settings.*kShellSettingsLayout[line]);
    // A missing file is always saved, even when all five entries are empty.
    if (exists && lines.Text() == before) return false;
    lines.Save(kShellSettingsFileName);
    return true;
}

}  // namespace tarn::tarncall
