/*
 * Turns a failed libzip open into a refusal carrying libzip's reason, and reads a file's size and
 * CRC-32 from its start, as the restorer checks its temporaries.
 */
#include "tarnbat/zip_handle.h"

#include <unistd.h>
#include <zlib.h>

#include <vector>

#include "platform/run_error.h"

namespace tarn {

ZipArchive OpenZip(const std::string& path, int flags, const std::string& failure) {
    int code = 0;
    ZipArchive archive(zip_open(path.c_str(), flags, &code));
    if (archive == nullptr) {
        zip_error_t error;
        // zip_open gives only a code; libzip turns it into text through a zip_error_t.
        zip_error_init_with_code(&error, code);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw RunTimeError::Refusal(failure + reason);
    }
    return archive;
}

bool ReadContent(int fd, Content& content) {
    content = Content();
    content.Crc = crc32(0L, Z_NULL, 0);
    std::vector<char> buffer(1 << 16);
    ssize_t got = -1;
    // A failed seek leaves got at -1, so false is returned.
    if (lseek(fd, 0, SEEK_SET) == 0) {
        while ((got = read(fd, buffer.data(), buffer.size())) > 0) {
            content.Size += static_cast<zip_uint64_t>(got);
            content.Crc = crc32(content.Crc, reinterpret_cast<const Bytef*>(buffer.data()),
                                static_cast<uInt>(got));
        }
    }
    return got == 0;
}

}  // namespace tarn
