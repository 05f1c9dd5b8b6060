// What the archiver and the restorer share of libzip: an open archive that is
// discarded (closed without writing) when its owner lets it go, an open entry
// that is closed likewise, the open that raises the line's reason, and the
// size and CRC-32 of a file as an entry gives them.
#pragma once

#include <zip.h>

#include <memory>
#include <string>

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

// Size and CRC-32 of a file's content.
struct Content {
    zip_uint64_t Size = 0;
    unsigned long Crc = 0;
};

// What the open file `fd` holds, read from its start into `content`; false,
// errno set, when it cannot be read.
[[nodiscard]] bool ReadContent(int fd, Content& content);

}  // namespace tarn
