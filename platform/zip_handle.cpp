/*
 * Wraps libzip and zlib for three jobs: opening an archive, reading one entry whole with its
 * length checked against the size the archive declares, and taking a file's size and CRC-32.
 * ArchivedCopies returns a closure whose copies all share one opened archive and one "looked"
 * flag. The archive is therefore opened at most once, on the first request below the root.
 * Refusals from OpenZip and ReadWholeEntry come out as RunTimeError, and the closure raises them
 * again under the archive's name.
 */
#include "platform/zip_handle.h"

#include <unistd.h>
#include <zlib.h>

#include <vector>

#include "platform/paths.h"
#include "platform/run_error.h"

namespace tarn {

ZipArchive OpenZip(const std::string& path, int flags, const std::string& failure) {
    int code = 0;
    // On failure zip_open returns null and leaves its error code in `code`; the code is turned
    // into libzip's text through a zip_error_t, which is finalized before the throw.
    ZipArchive archive(zip_open(path.c_str(), flags, &code));
    if (archive == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw RunTimeError::Refusal(failure + reason);
    }
    return archive;
}

bool ReadWholeEntry(zip_t* archive, const std::string& name, std::string& bytes,
                    const std::string& failure) {
    zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    // The exact name is tried first, so when two entries differ only in case the exact one is
    // read.
    if (index < 0) index = zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return false;
    zip_stat_t info;
    ZipEntry entry(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
    // A null entry and a failed stat give the same refusal, with the archive's last error as the
    // reason.
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &info) != 0 ||
        entry == nullptr)
        throw RunTimeError::Refusal(failure + zip_strerror(archive));
    // The buffer is sized to the declared size first, and the reads fill it in place.
    bytes.assign(static_cast<size_t>(info.size), '\0');
    zip_uint64_t total = 0;
    zip_int64_t got = 1;
    // One read more than the declared size: an entry that holds more is no copy.
    char beyond;
    // The loop stops at the declared size, at a read of 0 (entry shorter), or at a negative read
    // (error); with 10 bytes declared and 8 held it ends with total 8 and got 0, which is refused
    // below.
    while (got > 0 && total < info.size) {
        got = zip_fread(entry.get(), bytes.data() + total, info.size - total);
        if (got > 0) total += static_cast<zip_uint64_t>(got);
    }
    if (got >= 0 && total == info.size) got = zip_fread(entry.get(), &beyond, 1);
    if (got < 0) throw RunTimeError::Refusal(failure + zip_file_strerror(entry.get()));
    if (total != info.size || got != 0)
        throw RunTimeError::Refusal(failure + "size differs from the declared " +
                                    std::to_string(info.size) + " bytes");
    return true;
}

bool ReadContent(int fd, Content& content) {
    content = Content();
    // crc32 with a null buffer gives the starting CRC value that later calls extend.
    content.Crc = crc32(0L, Z_NULL, 0);
    std::vector<char> buffer(1 << 16);
    ssize_t got = -1;
    // When the seek fails `got` stays -1, so the result is false with errno left by lseek.
    if (lseek(fd, 0, SEEK_SET) == 0) {
        while ((got = read(fd, buffer.data(), buffer.size())) > 0) {
            content.Size += static_cast<zip_uint64_t>(got);
            content.Crc = crc32(content.Crc, reinterpret_cast<const Bytef*>(buffer.data()),
                                static_cast<uInt>(got));
        }
    }
    // Only a read of 0, the end of the file, ends the loop without an error.
    return got == 0;
}

ArchivedCopy ArchivedCopies(const std::string& archive, const std::string& root) {
    auto opened = std::make_shared<ZipArchive>();
    auto looked = std::make_shared<bool>(false);
    return [archive, root, opened, looked](const std::string& path, std::string& text) {
        // A path outside `root` is answered false without opening the archive.
        if (path.compare(0, root.size(), root) != 0) return false;
        // The engine reports the archive as any file it cannot read.
        try {
            // The flag is set before opening, so a missing archive or a failed open is not
            // retried: every later request then answers false.
            if (!*looked) {
                *looked = true;
                // The empty prefix leaves libzip's reason alone in the message.
                if (FileExists(archive)) *opened = OpenZip(archive, ZIP_RDONLY | ZIP_CHECKCONS, "");
            }
            return *opened != nullptr &&
                   ReadWholeEntry(opened->get(), path.substr(root.size()), text,
                                  path.substr(root.size()) + ": ");
        } catch (const RunTimeError& error) {
            // The refusal's report is raised again as a read error of the archive file itself.
            throw RunTimeError("read", archive, 0, error.Report());
        }
    };
}

}  // namespace tarn
