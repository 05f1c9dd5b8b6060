// "Run TARN": the engine over the scans of the DataFiles window, day by day,
// each day's batch file run by the batch interpreter in the run's one progress
// window, optionally archived, and the applied shifts plotted in one shift
// graph.  One run at a time in a working directory.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "platform/run_lock.h"
#include "shell/child_process.h"

namespace tarn::tarncall {

class TForm1;

// The shell's lock of its working directory ("TARNcall.lck"), held while it
// lives: by a run for its whole length, by an Apply of the settings dialog
// while it writes, so that no defaults file changes under a run.
class RunLock {
  public:
    RunLock();
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    // False when a run (of this shell or another) holds the lock.
    bool Taken() const { return m_lock.Taken; }

  private:
    FileLock m_lock;
};

// Raises RunTimeError::Refusal naming the working directory when `lock` was
// not taken: the settings are not applied while a run goes on.
void RefuseSettingsDuringRun(const RunLock& lock);

// The message at the end of a run whose engine lines ended as `ends`: none
// when every scan ended with exit status 0; else "Of N scans run, H halted
// and F failed; the first, SCAN: LINE", where a halt is exit status 1, a
// failure any other status or a signal, and LINE the first such scan's error
// line (else "exit status N" or "ended by signal N"); for a halt, the lines
// of its reason follow, one per line, as the engine wrote them.
QString ScanFailuresText(const std::vector<ScanEnd>& ends);

// The lines of a run's end that say what its batches waited for and kept:
// "The run waited for a lock N times (once); the first: LINE" over `waits`,
// "The run kept N files that their day's archive does not hold as they are
// (1 file that its ... as it is); the first: PATH: ..." over `kept` (each as the batch wrote it, without its
// "< " or "< kept "); "" when both are empty.
QString WaitsAndKeptText(const QStringList& waits, const QStringList& kept);

// "Run TARN" over the scans the entries of `form` select: refused before any
// file is written when ResultTreeId refuses the id in the form's main path
// (directories that differ only in case); one run at a time in
// the working directory ("TARNcall.lck"); the long defaults file completed
// from its template, the data files selected, refused with one message when
// none is selected or a batch line could not carry an entry, then the days
// run one by one in one progress window between writing and deleting
// "CHECK.OK".  The entries and "Plot" are taken as they stand at the press,
// for the batch lines and the plots alike.  At its end (after a break or a
// stop too) ScanFailuresText over the scans that ran, as an error, and
// WaitsAndKeptText, when they say anything; nothing when the main window was
// closed during the run (the program ends).
void RunTarn(TForm1& form);

}  // namespace tarn::tarncall
