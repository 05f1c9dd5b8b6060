/*
 * Places each directory that a del, pkzip or pkunzip line names in the nearest result tree above
 * it, and takes the run locks that this placement calls for. PlaceLine follows the rule for the
 * line's kind and places every named directory through PlaceDirectory. It gathers a sorted list of
 * directories to hold, with no duplicates. LineLock takes those locks in that sorted order and,
 * only once all are held, recovers any journal left in them. Placed later answers by the directory
 * exactly as the line named it.
 */
#include "tarnbat/line_lock.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "engine/formats/instrument_layout.h"
#include "platform/console.h"
#include "platform/file_mask.h"
#include "platform/file_transaction.h"
#include "platform/paths.h"
#include "platform/run_error.h"
#include "tarnbat/batch_protocol.h"
#include "tarnbat/process_start.h"

namespace tarn {

// Delete holds nothing for a mask outside every tree. Pack and Unpack hold their archive directory
// itself when it lies in no tree, but never the packed or target directory. Copy and Program lines
// have no rule, so RuleOf refuses them.
const LineLockRule kLineLockRules[3] = {
    {BatchLineKind::Delete, {LinePath::MaskDirectories, LinePath::None}, LinePath::None},
    {BatchLineKind::Pack,
     {LinePath::ArchiveDirectory, LinePath::PackedDirectory},
     LinePath::ArchiveDirectory},
    {BatchLineKind::Unpack,
     {LinePath::ArchiveDirectory, LinePath::TargetDirectory},
     LinePath::ArchiveDirectory},
};

namespace {

// The directory above the path `real` from the root ("/" above "/x").
std::string ParentOf(const std::string& real) {
    const size_t slash = real.rfind(kPathSeparator);
    // A slash at 0 ("/x") or no slash at all both give the root; "/a/b" gives "/a".
    return slash == 0 || slash == std::string::npos ? kPathSeparatorText : real.substr(0, slash);
}

// `directory` from the root as the system finds it: links, "." and ".."
// resolved; the names below its nearest existing directory are joined to
// that one as they stand ("." passed over, ".." one up).
std::string RealDirectory(const std::string& directory) {
    std::string path = directory.empty() ? "." : directory;
    std::vector<std::string> below;  // innermost first
    for (;;) {
        while (path.size() > 1 && path.back() == kPathSeparator) path.pop_back();
        // On failure the last name is stripped and the parent is tried. For "/w/new/../x" with
        // only "/w" existing, below becomes [x, .., new], and replaying it backwards from "/w"
        // gives "/w/new", then "/w", then "/w/x".
        if (char* found = realpath(path.c_str(), nullptr)) {
            std::string real = found;
            std::free(found);
            for (auto name = below.rbegin(); name != below.rend(); ++name) {
                if (*name == "..")
                    real = ParentOf(real);
                else if (*name != ".")
                    real = JoinPath(real, *name);
            }
            return real;
        }
        std::string parent, name;
        SplitMask(path, parent, name);
        // Nothing left to strip, as when even the root fails, so the path is only made absolute.
        if (name.empty()) return PathFromRoot(directory);
        below.push_back(name);
        path = parent.empty() ? "." : parent;
    }
}

bool HoldsJournal(const std::string& directory) {
    struct stat info;
    // lstat, so a journal that is a dangling link still counts as present.
    return lstat((AsDirectory(directory) + kJournalName).c_str(), &info) == 0;
}

// `real` as a line shows it: below the working directory relative to it
// (with its separator; "" the working directory itself), else from the root.
std::string Shown(const std::string& real) {
    const std::string work = AsDirectory(WorkingDirectory());
    if (AsDirectory(real) == work) return std::string();
    // With work "/w/", "/w/r/7" shows as "r/7/", "/w" shows as "", and "/e" shows as "/e/".
    return AsDirectory(real.compare(0, work.size(), work) == 0 ? real.substr(work.size()) : real);
}

const LineLockRule& RuleOf(BatchLineKind kind) {
    for (const LineLockRule& rule : kLineLockRules)
        if (rule.Kind == kind) return rule;
    throw RunTimeError::Refusal("no lock rule for this line");
}

std::vector<std::string> DirectoriesOf(LinePath path, const LineDirectories& named) {
    switch (path) {
        case LinePath::MaskDirectories:
            return named.Masks;
        case LinePath::ArchiveDirectory:
            return {named.Archive};
        case LinePath::PackedDirectory:
            return {named.Packed};
        case LinePath::TargetDirectory:
            return {named.Target};
        case LinePath::None:
            break;
    }
    // None yields no directories, so a rule's unused second slot adds nothing.
    return {};
}

// Adds `real` to the sorted list `held` once.
void Hold(std::vector<std::string>& held, const std::string& real) {
    auto at = std::lower_bound(held.begin(), held.end(), real);
    // Two masks in one tree hold its main path once; the sorted order is the order of locking.
    if (at == held.end() || *at != real) held.insert(at, real);
}

}  // namespace

PlacedDirectory PlaceDirectory(const std::string& directory) {
    PlacedDirectory placed;
    placed.Real = RealDirectory(directory);
    for (std::string tree = placed.Real; tree != kPathSeparatorText;) {
        const std::string parent = ParentOf(tree);
        const std::string id = tree.substr(tree.rfind(kPathSeparator) + 1);
        // The nearest ancestor wins: its parent holds either that id's instrument file or a
        // journal. The root itself is never tested as a tree.
        if (FileExists(InstrumentFileName(AsDirectory(parent), id)) || HoldsJournal(parent)) {
            placed.RealTree = tree;
            placed.RealMainPath = parent;
            placed.Tree = Shown(tree);
            placed.Id = id;
            // Real "/m/7/qaqc/struc" in tree "/m/7" gives "qaqc/struc/"; the tree itself gives "".
            placed.InTree = placed.Real.size() > tree.size()
                                ? AsDirectory(placed.Real.substr(tree.size() + 1))
                                : std::string();
            break;
        }
        tree = parent;
    }
    return placed;
}

LinePlaces PlaceLine(BatchLineKind kind, const LineDirectories& named) {
    const LineLockRule& rule = RuleOf(kind);
    LinePlaces places;
    for (LinePath path : rule.Trees) {
        for (const std::string& directory : DirectoriesOf(path, named)) {
            places.Placed.emplace_back(directory, PlaceDirectory(directory));
            const PlacedDirectory& placed = places.Placed.back().second;
            // Inside a tree the main path is held for any kind of path; outside, only the rule's
            // HeldOutsideTrees kind holds its own directory.
            if (!placed.RealTree.empty())
                Hold(places.Held, placed.RealMainPath);
            else if (path == rule.HeldOutsideTrees)
                Hold(places.Held, placed.Real);
        }
    }
    return places;
}

LineLock::LineLock(BatchLineKind kind, const LineDirectories& named)
    : m_places(PlaceLine(kind, named)) {
    for (const std::string& real : m_places.Held) {
        const std::string shown = Shown(real);
        m_locks.push_back(std::make_unique<DirectoryLock>(
            real, kBatchWaitingPrefix + (shown.empty() ? WorkingDirectory() : shown) +
                      kBatchWaitingEnd,
            BreakRequested));
        // The throw unwinds the constructor, destroying the locks already taken.
        if (m_locks.back()->Broken()) throw RunTimeError::Refusal(kBatchBreakReason);
    }
    for (const std::string& real : m_places.Held) {
        if (!HoldsJournal(real)) continue;
        const std::string journal = Shown(real) + kJournalName;
        RunFileStore store;
        // A result of zero prints nothing.
        if (const int undone = store.Recover(journal)) {
            ConsoleLine(kBatchUndonePrefix + journal + ": " + std::to_string(undone) +
                        kBatchUndoneEnd);
            Console().flush();
        }
    }
}

// Matches the exact text given in LineDirectories, so callers pass the same strings they named.
const PlacedDirectory& LineLock::Placed(const std::string& directory) const {
    for (const auto& [named, placed] : m_places.Placed)
        if (named == directory) return placed;
    throw RunTimeError::Refusal("no directory " + directory + " in this line");
}

}  // namespace tarn
