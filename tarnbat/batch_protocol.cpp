/*
 * Implements the shared batch-line rules: argument splitting, wildcard masks kept off archives,
 * archive naming, and a day read from a day's mask.
 */
#include "tarnbat/batch_protocol.h"

namespace tarn {

std::vector<std::string> SplitBatchLine(const std::string& line) {
    std::vector<std::string> args;
    std::string arg;
    bool inArg = false, quoted = false;
    for (char c : line) {
        // Each quote toggles grouping and starts an argument, so `a "" b` gives three arguments,
        // the middle one empty.
        if (c == '"') {
            quoted = !quoted;
            inArg = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inArg) args.push_back(arg);
            arg.clear();
            inArg = false;
        } else {
            arg += c;
            inArg = true;
        }
    }
    if (inArg) args.push_back(arg);
    return args;
}

bool BatchMaskTakes(const std::string& name, const std::string& pattern) {
    // A pattern with a wildcard never meets a ".zip" archive.
    const bool shieldedArchive =
        pattern.find_first_of("*?") != std::string::npos && EndsWithIgnoringCase(name, ".zip");
    return MatchesMask(name, pattern, kBatchNameCase) && !shieldedArchive;
}

std::string ArchiveFileName(const std::string& archive) {
    std::string directory, name;
    SplitMask(archive, directory, name);
    return name.find('.') == std::string::npos ? archive + ".zip" : archive;
}

std::string ArchiveLineName(const std::string& file) {
    constexpr size_t kExtension = 4;  // ".zip"
    if (file.size() <= kExtension) return file;
    const std::string bare = file.substr(0, file.size() - kExtension);
    // The bare name stands only when ArchiveFileName adds ".zip" back to it: "res/a.b007.zip"
    // gives "res/a.b007", which has a dot, so the file stays whole.
    return ArchiveFileName(bare) == file ? bare : file;
}

std::string DayOfMask(const std::string& pattern) {
    const size_t digits = pattern.find_first_not_of("0123456789");
    // Needs leading digits then exactly "*.*": "173*.*" gives "173"; an all-digit pattern or "*.*"
    // gives "".
    if (digits == 0 || digits == std::string::npos || pattern.substr(digits) != kAnyFileOfDay)
        return std::string();
    return pattern.substr(0, digits);
}

}  // namespace tarn
