/*
 * Routes each file-changing call through the FileCalls table that g_calls points to, which is
 * kSystemCalls until SetFileCalls installs another. The wrappers pass strings as C strings and map
 * plain-path calls onto their *At forms with AT_FDCWD. FileOpenAt adds O_CLOEXEC to every open.
 * The table pointer is the only shared state, and a nullptr restores the system table.
 */
#include "platform/file_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tarn {

namespace {

int SystemOpenAt(int dir, const char* name, int flags, mode_t mode) {
    return openat(dir, name, flags, mode);
}

int SystemTruncateAt(int dir, const char* name, off_t size, int flags) {
    // Links are followed unless AT_SYMLINK_NOFOLLOW is given, which is mapped to O_NOFOLLOW on the
    // open; O_NONBLOCK keeps the open from blocking on a FIFO.
    int follow = (flags & AT_SYMLINK_NOFOLLOW) != 0 ? O_NOFOLLOW : 0;
    int fd = openat(dir, name, O_WRONLY | O_NONBLOCK | O_CLOEXEC | follow);
    if (fd < 0) return -1;
    int result = ftruncate(fd, size);
    // close may change errno, so the ftruncate error is saved and put back for the caller.
    int saved = errno;
    close(fd);
    errno = saved;
    return result;
}

int SystemRenameAt(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    return renameat2(fromDir, from, toDir, to, flags);
}

// fdatasync skips metadata that is not needed to read the data back; other systems use the full
// fsync.
int SyncData(int fd) {
#if defined(__linux__)
    return fdatasync(fd);
#else
    return fsync(fd);
#endif
}

int SyncFileSystem(int fd) {
#if defined(__linux__)
    return syncfs(fd);
#else
    (void)fd;
    sync();
    return 0;
#endif
}

// Positional initialisation: the order must match the fields of FileCalls exactly.
const FileCalls kSystemCalls = {SystemOpenAt,   write,    close, fchmod,   SystemTruncateAt,
                                SystemRenameAt, unlinkat, mkdir, SyncData, SyncFileSystem};

const FileCalls* g_calls = &kSystemCalls;

}  // namespace

const FileCalls& SystemFileCalls() {
    return kSystemCalls;
}

void SetFileCalls(const FileCalls* calls) {
    g_calls = calls != nullptr ? calls : &kSystemCalls;
}

int FileOpen(const std::string& path, int flags, mode_t mode) {
    return FileOpenAt(AT_FDCWD, path, flags, mode);
}

int FileOpenAt(int dir, const std::string& name, int flags, mode_t mode) {
    return g_calls->OpenAt(dir, name.c_str(), flags | O_CLOEXEC, mode);
}

ssize_t FileWrite(int fd, const char* data, size_t size) {
    return g_calls->Write(fd, data, size);
}

int FileClose(int fd) {
    return g_calls->Close(fd);
}

int FileChangeMode(int fd, mode_t mode) {
    return g_calls->ChangeMode(fd, mode);
}

int FileTruncateAt(int dir, const std::string& name, off_t size, int flags) {
    return g_calls->TruncateAt(dir, name.c_str(), size, flags);
}

int FileRename(const std::string& from, const std::string& to) {
    return FileRenameAt(AT_FDCWD, from, AT_FDCWD, to, 0);
}

int FileRenameAt(int fromDir, const std::string& from, int toDir, const std::string& to,
                 unsigned flags) {
    return g_calls->RenameAt(fromDir, from.c_str(), toDir, to.c_str(), flags);
}

int FileUnlink(const std::string& path) {
    return FileUnlinkAt(AT_FDCWD, path);
}

int FileUnlinkAt(int dir, const std::string& name, int flags) {
    return g_calls->UnlinkAt(dir, name.c_str(), flags);
}

int FileMakeDirectory(const std::string& path, mode_t mode) {
    return g_calls->MakeDirectory(path.c_str(), mode);
}

int FileSyncData(int fd) {
    return g_calls->SyncData(fd);
}

int FileSyncFileSystem(int fd) {
    return g_calls->SyncFileSystem(fd);
}

bool WriteAll(int fd, const char* data, size_t size) {
    size_t done = 0;
    // Example: for 10 bytes where the first write returns 4, the loop continues at offset 4 with 6
    // bytes. A return of 0 would loop forever, so it is reported as EIO.
    while (done < size) {
        ssize_t n = FileWrite(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace tarn
