/*
 * Serialises runs by taking exclusive flock locks on the directories themselves. LockRunDirectory
 * keeps at most four directory descriptors open in a fixed table, keyed by device and inode, and
 * ReleaseRunDirectories closes them all and resets the one-time waiting notice. DirectoryLock
 * holds one lock for its own lifetime and polls with growing pauses, so that a break can end the
 * wait. TryLockFile and UnlockFile lock a file without ever waiting. On Windows every call does
 * nothing.
 */
#include "platform/run_lock.h"

#include <ostream>

#include "platform/console.h"
#include "platform/paths.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#endif

namespace tarn {

#ifndef _WIN32

namespace {

// When four locks are already held, a further LockRunDirectory call closes the directory and
// returns without locking it.
constexpr int kMaxLocks = 4;
constexpr long kLongestPause = 20;  // ms between two tries of DirectoryLock

// Fd stays open while the lock is held, because closing it drops the flock lock. Device and inode
// identify the directory whatever name it was opened under.
struct HeldLock {
    int Fd;
    dev_t Device;
    ino_t Inode;
};

HeldLock g_locks[kMaxLocks];
int g_lockCount = 0;
bool g_saidWaiting = false;

bool Held(const struct stat& info) {
    for (int i = 0; i < g_lockCount; ++i)
        if (g_locks[i].Device == info.st_dev && g_locks[i].Inode == info.st_ino) return true;
    return false;
}

// Takes the lock of the open directory `fd`, calling `waiting` before it
// waits for another holder.  False when its file system has no locks.
template <typename Waiting>
bool LockOpenDirectory(int fd, Waiting waiting) {
    // The non-blocking try comes first, so `waiting` is called only when another holder really
    // exists.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK) return false;  // a file system without locks: nothing to wait for
    waiting();
    // A blocking flock that a signal interrupts (EINTR) is started again; any other error gives
    // up.
    while (flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) return false;
    return true;
}

int OpenDirectory(const std::string& directory) {
    return open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

void LockRunDirectory(const std::string& directory) {
    int fd = OpenDirectory(directory);
    if (fd < 0) return;
    struct stat info;
    // A directory already held is skipped before flock: flock locks belong to each open
    // descriptor, so a second descriptor of the same directory would wait on this process itself.
    if (g_lockCount == kMaxLocks || fstat(fd, &info) != 0 || Held(info) ||
        !LockOpenDirectory(fd, [&] {
            if (g_saidWaiting) return;
            std::string shown = directory.empty() || directory == "." ? WorkingDirectory()
                                                                      : directory;
            ConsoleLine(kRunWaitingPrefix + shown + " to end");
            Console().flush();
            g_saidWaiting = true;
        })) {
        close(fd);
        return;
    }
    g_locks[g_lockCount++] = HeldLock{fd, info.st_dev, info.st_ino};
}

DirectoryLock::DirectoryLock(const std::string& directory, const std::string& waitingLine,
                             bool (*broken)())
    : m_fd(OpenDirectory(directory)) {
    if (m_fd < 0 || flock(m_fd, LOCK_EX | LOCK_NB) == 0) return;
    if (errno == EWOULDBLOCK) {
        ConsoleLine(waitingLine);
        Console().flush();
        // Tries again rather than blocks: a blocked flock outlasts a break,
        // which the batch interpreter's handlers let the call restart.
        for (long pause = 1;; pause = std::min(pause * 2, kLongestPause)) {
            if (broken != nullptr && broken()) {
                m_broken = true;
                break;
            }
            const struct timespec wait = {0, pause * 1000000L};
            nanosleep(&wait, nullptr);
            if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) return;
            // EINTR keeps the loop going; any other error closes the descriptor, so the lock is
            // not taken.
            if (errno != EWOULDBLOCK && errno != EINTR) break;
        }
    }
    close(m_fd);
    m_fd = -1;
}

DirectoryLock::~DirectoryLock() {
    if (m_fd >= 0) close(m_fd);
}

void ReleaseRunDirectories() {
    // Closing each descriptor drops its lock. Resetting g_saidWaiting lets the next run say again
    // that it waits.
    for (int i = 0; i < g_lockCount; ++i) close(g_locks[i].Fd);
    g_lockCount = 0;
    g_saidWaiting = false;
}

FileLock TryLockFile(const std::string& path) {
    FileLock lock;
    lock.Handle = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock.Handle < 0) return lock;
    int status;
    while ((status = flock(lock.Handle, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (status == 0) return lock;
    // Only EWOULDBLOCK, meaning another holder, gives false; any other flock error closes the
    // handle but still counts as taken.
    lock.Taken = errno != EWOULDBLOCK;
    UnlockFile(lock.Handle);
    return lock;
}

void UnlockFile(int& handle) {
    if (handle >= 0) close(handle);
    handle = -1;
}

#else

// Not built for Windows yet: runs there are not serialised.
void LockRunDirectory(const std::string&) {}
void ReleaseRunDirectories() {}
DirectoryLock::DirectoryLock(const std::string&, const std::string&, bool (*)()) {}
DirectoryLock::~DirectoryLock() {}
FileLock TryLockFile(const std::string&) {
    return FileLock{};
}
void UnlockFile(int& handle) {
    handle = -1;
}

#endif

}  // namespace tarn
