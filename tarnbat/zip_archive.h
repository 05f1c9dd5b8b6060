// The archiver behind "pkzip ARCHIVE FILES -rp" lines, on libzip.
//
// FILES is a directory and a file pattern ("uvanalys/exa/173*.*"); -r walks its
// subdirectories too (links followed, each directory once), matching the
// pattern against the file names in each as a del line does (file_commands.h);
// -p stores each file under its path relative to that directory
// ("shift/1730500W.exa"), else under its name alone; a temporary of ours
// (platform/file_replace.h) is never packed.  ARCHIVE is named by
// ArchiveFileName (batch_protocol.h).  An existing archive keeps its other
// entries and gets the files added or replaced.  The new archive is built in
// memory (libzip makes no file of its own), written to a locked temporary
// beside the archive, reopened there with libzip's consistency check,
// compared with the files packed (names and sizes, every entry read back) and
// only then renamed over the archive: the archive is whole and checked, or as
// it was.  The temporaries that a killed writer left in the archive's
// directory are removed first.  A day's table (IsDailyTableName) only grows:
// a table whose copy on disk does not begin with the copy the archive holds
// (begun afresh, or cut) would lose the archive's rows, and the line fails
// naming both before anything is packed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/zip_handle.h"

namespace tarn {

// A pkzip line's paths, each found once.
struct PackRequest {
    std::string Archive;    // the archive file (ArchiveFileName), found without regard to case
    std::string Files;      // the file mask as written
    std::string Directory;  // the mask's directory, found without regard to case
    std::string Pattern;    // the mask's file-name part
    bool Recurse = false;
    bool KeepPaths = false;
};

struct PackResult {
    std::string Archive;  // the archive's path, with ".zip" added where it had no extension
    size_t Packed = 0;    // number of files packed (0: nothing matched, archive left as it was)
};

// Reads the arguments that follow "pkzip": options ("-r", "-p", "-rp"), the
// archive and the file mask, in any order, and finds the archive and the
// mask's directory.  Raises RunTimeError, a refusal "unknown option O" or
// "needs an archive and a file mask".
[[nodiscard]] PackRequest ParsePackArguments(const std::vector<std::string>& args);

// Packs the files of `request` into its archive (see above).  Raises
// RunTimeError, a refusal whose text is the reason, when the line fails:
// "cannot open directory D: R", "cannot read F: R", "two files would be
// stored as N", "cannot open archive A: R", "F does not begin with its copy
// in A: packing it would lose rows the archive holds", "cannot read entry N
// of A: R", "cannot write archive A: R", "check of archive A failed: R".
PackResult PackFiles(const PackRequest& request);

// A day's archive, opened to tell which files on disk it holds as they are.
class ArchivedFiles {
  public:
    // Opens the archive file `path` with libzip's consistency check.  Raises
    // RunTimeError, a refusal "cannot open archive A: R", when it cannot.
    explicit ArchivedFiles(const std::string& path);

    // True when the archive holds the file `path` as its entry `entry`: the
    // entry, read whole, equals the file byte for byte.  An entry that cannot
    // be read (its data damaged) holds nothing.
    bool Holds(const std::string& entry, const std::string& path) const;

  private:
    ZipArchive m_archive;
};

}  // namespace tarn
