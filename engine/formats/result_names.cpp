/*
 * Builds result-file and directory names by plain string joining, almost all through Joined as
 * <stem><part>.<id>. ResultTreeId also looks at the main path's directories to settle the id's
 * spelling, and IsDailyTableName sorts per-day names from per-scan ones by their leading digits.
 * Apart from that lookup, nothing here touches files or state.
 */
#include "engine/formats/result_names.h"

#include <algorithm>
#include <vector>

#include "platform/paths.h"
#include "platform/run_error.h"

namespace tarn {

namespace {

// No separator is added between stem and part, so an empty part gives <stem>.<id>, as
// FlagClassName and SpikeListName rely on.
std::string Joined(const std::string& stem, const std::string& part, const std::string& id) {
    return stem + part + "." + id;
}

}  // namespace

std::string ResultTreeId(const std::string& mainPath, const std::string& id) {
    // An empty id comes back as it is, without a directory lookup.
    if (id.empty()) return id;
    const std::vector<std::string> found = DirectoriesNamedIgnoringCase(mainPath, id);
    // An exact match wins even when other directories differ from it only in case. No
    // case-insensitive match at all also keeps `id`.
    if (found.empty() || std::find(found.begin(), found.end(), id) != found.end()) return id;
    // A single match that differs in case gives its spelling: id "abc" beside a directory "ABC"
    // gives "ABC".
    if (found.size() == 1) return found.front();
    // Quotes every name and joins the last with "and": three matches give 'A', 'a' and 'aB'.
    std::string names = "'" + found.front() + "'";
    for (size_t k = 1; k < found.size(); ++k)
        names += (k + 1 < found.size() ? ", '" : " and '") + found[k] + "'";
    throw RunTimeError("find the result directory of id '" + id + "' in", mainPath, 0,
                       "the directories " + names + " differ from it only in case");
}

std::string ResultDirectoryName(const std::string& mainPath, const std::string& id) {
    return mainPath + id + kPathSeparator;
}

std::string PaddedDay(const std::string& scanName) {
    // substr stops at the end of a shorter name. So "12" pads to "012", and an empty name gives
    // "000".
    std::string day = scanName.substr(0, 3);
    while (day.size() < 3) day.insert(day.begin(), '0');
    return day;
}

std::string ScanShiftTableName(const std::string& scan, const std::string& idShift,
                               const std::string& id) {
    return Joined(scan, idShift, id);
}

std::string AppliedShiftName(const std::string& scan, const std::string& idShifAppl,
                             const std::string& id) {
    return Joined(scan, idShifAppl, id);
}

std::string AppliedShiftDirectoryOf(const std::string& mainPath,
                                    const std::string& shiftSubdirectory, const std::string& id) {
    return ResultDirectoryName(mainPath, id) + shiftSubdirectory;
}

bool AppliedShiftCode(const std::string& resultCodes, std::string& code) {
    constexpr size_t kIndex = 4;  // the fifth character of "S I W"
    // A text of four characters or fewer gives false and leaves `code` unchanged. "S I W" has
    // five, so `code` becomes "W".
    if (resultCodes.size() <= kIndex) return false;
    code = resultCodes.substr(kIndex, 1);
    return true;
}

std::string ResultSpectrumName(const std::string& scan, const std::string& idSpecout,
                               const std::string& id) {
    return Joined(scan, idSpecout, id);
}

std::string TransmissionName(const std::string& scan, const std::string& transName,
                             const std::string& id) {
    return Joined(scan, transName, id);
}

std::string ModelRatioName(const std::string& scan, const std::string& id) {
    return Joined(scan, "q", id);
}

std::string ModelRatioMask(const std::string& dayTime, const std::string& id) {
    return Joined(dayTime, "Q", id);
}

std::string DailyShiftName(const std::string& day, const std::string& idShift,
                           const std::string& id) {
    // "shi" goes before the shift code: day "123", idShift "s" and id "abc" give "123shis.abc".
    return Joined(day, "shi" + idShift, id);
}

std::string StructureCheckName(const std::string& day, const std::string& criterionName,
                               const std::string& id) {
    return Joined(day, criterionName, id);
}

std::string DailyQualityName(const std::string& day, const std::string& id) {
    return Joined(day, kDailyQualityPart, id);
}

std::string QualityFlagName(const std::string& day, const std::string& qflagName,
                            const std::string& id) {
    return Joined(day, qflagName, id);
}

std::string SpikeFileName(const std::string& day, const std::string& namePart,
                          const std::string& id) {
    return Joined(day, namePart, id);
}

std::string EffectiveUvName(const std::string& day, const std::string& namePart,
                            const std::string& id) {
    return Joined(day, namePart, id);
}

std::string DayArchiveFile(const std::string& resultDirectory, const std::string& id,
                           const std::string& day) {
    // The id and the day are joined with no separator: "abc" and "123" give
    // <resultDirectory>abc123.zip.
    return resultDirectory + id + day + ".zip";
}

bool IsDailyTableName(const std::string& name) {
    // False when the name is too short to hold `count` characters from `from` on, and when any of
    // them is not a digit.
    auto digits = [&](size_t from, size_t count) {
        if (name.size() < from + count) return false;
        for (size_t i = from; i < from + count; ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        return true;
    };
    // "123QC.abc" passes: three digits, a non-digit at index 3, and no point there. "1231045s.abc"
    // fails on the four time digits, "123.abc" on the point, and "12" on its length.
    return digits(0, 3) && !digits(3, 4) && name.size() > 3 && name[3] != '.';
}

std::string FlagClassName(const std::string& colour, const std::string& id) {
    // The empty part gives <colour>.<id>, for example "RED.abc".
    return Joined(colour, "", id);
}

std::string SpikeListName(const std::string& id) {
    return Joined("SPIKES", "", id);
}

}  // namespace tarn
