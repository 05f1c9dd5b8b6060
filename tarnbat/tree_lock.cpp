/*
 * Finds the result tree holding a directory by testing it and at most two directories above it,
 * each against an instrument file in its parent. It splits a tree into main path and id. TreeLock
 * holds one directory's run lock while it lives and checks for, refuses or recovers the journal of
 * a cut commit there.
 */
#include "tarnbat/tree_lock.h"

#include <sys/stat.h>

#include "engine/formats/instrument_layout.h"
#include "platform/file_mask.h"
#include "platform/file_transaction.h"
#include "platform/paths.h"
#include "platform/run_error.h"
#include "tarnbat/batch_protocol.h"

namespace tarn {

namespace {

// How deep below its tree a line's directory may lie ("qaqc/struc").
constexpr int kDeepestResultDirectory = 2;

// `path` without the separators that end it (the root stays).
std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == kPathSeparator) path.pop_back();
    return path;
}

// Splits `path` into its parent, with its separator, and its last name.
void SplitLast(const std::string& path, std::string& parent, std::string& name) {
    SplitMask(WithoutTrailingSeparators(path), parent, name);
}

}  // namespace

std::string ResultTreeOf(const std::string& directory) {
    std::string candidate = ResolveCase(WithoutTrailingSeparators(directory));
    // For "m/7/qaqc/struc", levels 0 and 1 test "struc" and "qaqc". Level 2 tests "7" against
    // "m/", so "m/7" is returned; a tree deeper above is never found.
    for (int level = 0; level <= kDeepestResultDirectory; ++level) {
        std::string parent, name;
        SplitLast(candidate, parent, name);
        // A relative path that runs out, or a "." or ".." name, ends the search with no tree.
        if (name.empty() || name == "." || name == "..") break;
        if (FileExists(InstrumentFileName(parent, name))) return candidate;
        candidate = WithoutTrailingSeparators(parent);
    }
    return std::string();
}

std::string MainPathOf(const std::string& tree) {
    std::string parent, name;
    SplitLast(tree, parent, name);
    return parent;
}

std::string IdOfTree(const std::string& tree) {
    std::string parent, name;
    SplitLast(tree, parent, name);
    return name;
}

TreeLock::TreeLock(std::string held)
    : m_held(std::move(held)),
      m_lock(m_held, kBatchWaitingPrefix + (m_held.empty() ? WorkingDirectory() : m_held) +
                         kBatchWaitingEnd) {}

std::string TreeLock::JournalPath() const {
    // Joined without a separator, so m_held must end in one or be "" for the working directory, as
    // MainPathOf gives it.
    return m_held + kJournalName;
}

std::string TreeLock::CutJournal() const {
    const std::string journal = JournalPath();
    struct stat info;
    // lstat, so a journal that is a dangling link still counts.
    return lstat(journal.c_str(), &info) == 0 ? journal : std::string();
}

void TreeLock::RefuseCutCommit() const {
    const std::string journal = CutJournal();
    if (!journal.empty())
        throw RunTimeError::Refusal(journal +
                                    ": a run's commit was cut short; the next run of the "
                                    "engine undoes it");
}

int TreeLock::UndoCutCommit(const std::string& tree) const {
    const std::string journal = CutJournal();
    if (journal.empty()) return 0;
    RunFileStore store;
    // Recovery is told the tree's id.
    return store.Recover(journal, IdOfTree(tree));
}

}  // namespace tarn
