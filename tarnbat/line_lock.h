// What a del, pkzip or pkunzip line holds while it works, and where it works.
//
// A result tree is <main path><id>/: a directory whose parent, its main path,
// holds the instrument file <id>.dfa, or the journal of a run's commit cut
// short (platform/file_transaction.h), which belongs to the main path whatever
// instrument its run analysed.  The engine holds the run lock of its main path
// (platform/run_lock.h) for a whole run, its commit included.  A line takes
// the same locks for the whole of its work, so that two lines, or a line and a
// run, never meet half done:
//  - the directories that kLineLockRules names for the line's kind are taken
//    as the system finds them (links, "." and ".." resolved), and each lies in
//    the nearest tree above it, at any depth, or in none;
//  - the line holds the main path of every tree so found, and the directory
//    of its archive where that lies in no tree; a del line outside every tree
//    holds nothing;
//  - it takes those locks in the order of their paths from the root, so that
//    lines that hold several never wait for each other;
//  - under them it undoes the cut commit of every directory it holds, as the
//    engine's next run there would, before it works: a line never packs,
//    restores or deletes over a commit half done.
// A break ends a wait for a lock, and the line then does nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/run_lock.h"
#include "tarnbat/batch_run.h"

namespace tarn {

// The directories a line names, each found without regard to case.
enum class LinePath { None, MaskDirectories, ArchiveDirectory, PackedDirectory, TargetDirectory };

struct LineDirectories {
    std::vector<std::string> Masks;  // a del line's: the directory of each mask
    std::string Archive;             // a pkzip or pkunzip line's: the archive's directory
    std::string Packed;              // a pkzip line's: the directory of its file mask
    std::string Target;              // a pkunzip line's: where it restores
};

// Per kind of line: the directories whose trees it works on, and the one it
// holds itself when that lies in no tree.
struct LineLockRule {
    BatchLineKind Kind;
    LinePath Trees[2];
    LinePath HeldOutsideTrees;
};
extern const LineLockRule kLineLockRules[3];

// A directory as the system finds it, and the result tree that holds it.
struct PlacedDirectory {
    std::string Real;          // from the root, without a separator at its end
    std::string RealTree;      // the tree from the root; "" when it lies in none
    std::string RealMainPath;  // the tree's main path from the root
    std::string Tree;          // the tree with its separator, as shown
    std::string Id;            // the tree's last name: the instrument id
    std::string InTree;        // the directory's path below the tree, with its separator
};

// Places `directory` ("" the working directory; one that does not exist yet
// by the nearest directory above it that does).  Paths are shown relative to
// the working directory when they lie below it, else from the root.
PlacedDirectory PlaceDirectory(const std::string& directory);

// Where a line of `kind` naming `named` works: each named directory placed,
// and the directories (from the root, in the order they are taken) whose
// locks it holds.
struct LinePlaces {
    std::vector<std::pair<std::string, PlacedDirectory>> Placed;  // by the directory as named
    std::vector<std::string> Held;
};
LinePlaces PlaceLine(BatchLineKind kind, const LineDirectories& named);

class LineLock {
  public:
    // Takes the locks of a line of `kind` that names `named` (above), saying
    // once per lock when it waits, and undoes the cut commits there, saying
    // so ("< undid the cut commit of ...").  Raises RunTimeError: the refusal
    // "break" when a break ended a wait; the run-time error of a journal that
    // cannot be undone (it stays).
    LineLock(BatchLineKind kind, const LineDirectories& named);

    // Where the line's directory `directory` (one of `named`) lies.
    const PlacedDirectory& Placed(const std::string& directory) const;

  private:
    LinePlaces m_places;
    std::vector<std::unique_ptr<DirectoryLock>> m_locks;
};

}  // namespace tarn
