/*
 * Swaps the program's table of file calls for wrappers that count operations and can fake a full
 * disk or a sudden kill, for tests of crash and out-of-space handling. Each wrapper first calls
 * Count, which may end the process before the real call runs, and then forwards to
 * SystemFileCalls(). Write and MakeDirectory also enforce the byte budget in g_space. Tests set
 * the budget and the kill point with SetDiskSpace and SetKillPoint, read FileOperations and
 * BytesWritten, and clear everything with ResetFileHooks.
 */
#include "tests/support/file_faults.h"

#include <unistd.h>

#include <cerrno>

#include "platform/file_calls.h"

namespace tarn {

namespace {

long g_operations = 0;
long long g_bytes = 0;
long long g_space = -1;  // bytes that writes may still add; negative: no limit
long g_killAt = 0;       // value of g_operations at which the process ends; 0: never
int g_killCode = 0;

// Counts one operation; ends the process when the kill point is reached.
void Count() {
    ++g_operations;
    // _exit skips atexit handlers and stdio flushing, so the process stops as abruptly as a kill,
    // before the operation that reached the limit is performed.
    if (g_killAt != 0 && g_operations >= g_killAt) _exit(g_killCode);
}

const FileCalls& System() {
    return SystemFileCalls();
}

int OpenAt(int dir, const char* name, int flags, mode_t mode) {
    Count();
    return System().OpenAt(dir, name, flags, mode);
}

ssize_t Write(int fd, const void* data, size_t size) {
    Count();
    // The budget caps the write, which can make a short write. For example, with g_space 10 and
    // size 25, only 10 bytes go to the system. The next write then finds 0 and fails with ENOSPC.
    if (g_space >= 0 && static_cast<unsigned long long>(g_space) < size) {
        if (g_space == 0) {
            errno = ENOSPC;
            return -1;
        }
        size = static_cast<size_t>(g_space);
    }
    ssize_t n = System().Write(fd, data, size);
    // Failed writes (-1) and zero-length writes change neither counter.
    if (n > 0) {
        g_bytes += n;
        if (g_space >= 0) g_space -= n;
    }
    return n;
}

int Close(int fd) {
    Count();
    return System().Close(fd);
}

int ChangeMode(int fd, mode_t mode) {
    Count();
    return System().ChangeMode(fd, mode);
}

int Truncate(int dir, const char* name, off_t size, int flags) {
    Count();
    return System().TruncateAt(dir, name, size, flags);
}

int RenameAt(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    Count();
    return System().RenameAt(fromDir, from, toDir, to, flags);
}

int UnlinkAt(int dir, const char* name, int flags) {
    Count();
    return System().UnlinkAt(dir, name, flags);
}

int MakeDirectory(const char* path, mode_t mode) {
    Count();
    if (g_space == 0) {
        errno = ENOSPC;
        return -1;
    }
    return System().MakeDirectory(path, mode);
}

int SyncData(int fd) {
    Count();
    return System().SyncData(fd);
}

int SyncFileSystem(int fd) {
    Count();
    return System().SyncFileSystem(fd);
}

// Aggregate initialisation is positional, so this order must match the order of FileCalls'
// members.
const FileCalls kFaultyCalls = {OpenAt,   Write,    Close,         ChangeMode, Truncate,
                                RenameAt, UnlinkAt, MakeDirectory, SyncData,   SyncFileSystem};

// Installs the calls above when the program starts.
const bool g_installed = [] {
    // Runs during static initialisation, before main, so every file call the tests make goes
    // through these wrappers.
    SetFileCalls(&kFaultyCalls);
    return true;
}();

}  // namespace

void SetDiskSpace(long long bytes) {
    g_space = bytes;
}

void SetKillPoint(long operation, int code) {
    // The kill point is relative to the current count. For example, with g_operations at 40 and
    // operation 3, g_killAt is 43. The third following call exits inside Count before reaching the
    // system. A value of zero or less disables the kill point.
    g_killAt = operation > 0 ? g_operations + operation : 0;
    g_killCode = code;
}

long FileOperations() {
    return g_operations;
}

long long BytesWritten() {
    return g_bytes;
}

void ResetFileHooks() {
    (void)g_installed;
    // g_killCode is left as it is; it only matters while g_killAt is nonzero.
    g_operations = 0;
    g_bytes = 0;
    g_space = -1;
    g_killAt = 0;
}

}  // namespace tarn
