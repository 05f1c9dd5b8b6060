// What a del, pkzip or pkunzip line holds while it works on a result tree.
//
// A result tree is <main path><id>/, with its instrument file <id>.dfa beside
// it.  The engine holds the run lock of its main path (platform/run_lock.h)
// for a whole run, its commit included, and leaves its journal there when a
// commit is cut short (platform/file_transaction.h).  An archive line takes
// the same lock for the whole of its read, build and rename, so that two
// such lines, or a line and a run, never meet half done; and it does not act
// on a tree whose main path holds the journal of a cut commit.
#pragma once

#include <string>

#include "platform/run_lock.h"

namespace tarn {

// The result tree that holds the directory `directory` ("" the working
// directory; found without regard to case), without a separator at its end:
// the nearest of `directory` and the two directories above it whose parent
// holds its instrument file; "" when none does.
std::string ResultTreeOf(const std::string& directory);

// The directory above `tree`, with its separator ("" the working
// directory): the main path of a result tree.
std::string MainPathOf(const std::string& tree);

// The last name of `tree`: the instrument id of a result tree.
std::string IdOfTree(const std::string& tree);

// The run lock of a directory, held while the object lives: the main path of
// the tree a line works on, or the directory of an archive that lies in no
// tree.  Says once on the console that it waits while another program holds
// it.
class TreeLock {
  public:
    explicit TreeLock(std::string held);

    // The path of the journal of a run's commit in the held directory.
    std::string JournalPath() const;

    // That journal when a cut commit left it there; "" when there is none.
    std::string CutJournal() const;

    // Raises RunTimeError, the refusal "JOURNAL: a run's commit was cut
    // short; the next run of the engine undoes it", when there is one.
    void RefuseCutCommit() const;

    // Undoes the cut commit into `tree` (a tree of the held main path) as the
    // next run of the engine would (RunFileStore::Recover): returns the
    // number of files put back as they were, 0 without a journal.  Raises
    // RunTimeError when the journal cannot be undone.
    int UndoCutCommit(const std::string& tree) const;

  private:
    std::string m_held;
    DirectoryLock m_lock;
};

}  // namespace tarn
