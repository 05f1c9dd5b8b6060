// What the programs share of libzip: an open archive that is discarded
// (closed without writing) when its owner lets it go, an open entry that is
// closed likewise, the open that raises the reason of a refusal, an entry
// read whole, the size and CRC-32 of a file as an entry gives them, and the
// copies a day's archive holds for the engine's run.
#pragma once

#include <zip.h>

#include <memory>
#include <string>

#include "platform/file_transaction.h"

namespace tarn {

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipDiscard>;

struct ZipEntryClose {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using ZipEntry = std::unique_ptr<zip_file_t, ZipEntryClose>;

// Opens the archive file `path` with libzip's `flags` (ZIP_CHECKCONS, ...).
// Raises RunTimeError, a refusal "FAILURE" followed by libzip's reason
// ("Not a zip archive"), when it cannot.
ZipArchive OpenZip(const std::string& path, int flags, const std::string& failure);

// Reads the entry `name` of `archive` whole into `bytes` (found by its exact
// name, else without regard to case); libzip checks its CRC-32 at the end.
// False when the archive holds no such entry.  Raises RunTimeError, a refusal
// "FAILURE" followed by the reason, when the entry cannot be read whole.
bool ReadWholeEntry(zip_t* archive, const std::string& name, std::string& bytes,
                    const std::string& failure);

// Size and CRC-32 of a file's content.
struct Content {
    zip_uint64_t Size = 0;
    unsigned long Crc = 0;
};

// What the open file `fd` holds, read from its start into `content`; false,
// errno set, when it cannot be read.
[[nodiscard]] bool ReadContent(int fd, Content& content);

// The copies that the archive file `archive` holds of the files below the
// directory `root` (with its separator), as the engine's run asks for them
// (RunFileStore::Begin): the entry of a file is its path below `root`.  The
// archive is opened, with libzip's consistency check, when it is first asked
// and only when it exists then.  Raises RunTimeError naming the archive when
// it cannot be opened or the entry cannot be read.
ArchivedCopy ArchivedCopies(const std::string& archive, const std::string& root);

}  // namespace tarn
