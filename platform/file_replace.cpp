/*
 * Creates, places and removes temporary files named with the mark and six random letters or
 * digits. CreateTempIn opens each temporary exclusively and holds an flock on it for as long as
 * the caller keeps the descriptor. RemoveStaleTemporariesIn deletes only those temporaries whose
 * lock it can take, so a live writer's file survives a cleaner. ReplaceWithTemp gives the
 * temporary the target's mode, syncs it, renames it over the target and syncs the directory;
 * PlaceTempIn renames without replacing.
 */
#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "platform/file_calls.h"
#include "platform/file_mask.h"
#include "platform/paths.h"

namespace tarn {

namespace {

// The mark that begins the name of every temporary of ours.
constexpr const char kTempMark[] = ".tarn-tmp.";
constexpr size_t kTempMarkLength = sizeof kTempMark - 1;
constexpr size_t kTempLetters = 6;

mode_t DefaultFileMode() {
    // The umask can only be read by setting it, so it is set to 0 and put straight back; with a
    // umask of 022 the result is 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The directory part of `path`, with its separator ("" for the working directory).
std::string DirectoryOf(const std::string& path) {
    std::string directory, name;
    SplitMask(path, directory, name);
    return directory;
}

// Opens the directory of `path` (links followed: the caller's choice).
int OpenDirectoryOf(const std::string& path) {
    const std::string directory = DirectoryOf(path);
    // An empty directory part means the working directory.
    return open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// A fresh temporary name: the mark and six random letters or digits.
std::string NewTempName() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Seeded once per process from random_device mixed with the process id.
    static std::mt19937_64 random(std::random_device{}() ^ static_cast<unsigned>(getpid()));
    std::string name = kTempMark;
    // sizeof kLetters - 1 leaves out the terminating NUL, so only the 62 letters and digits are
    // drawn.
    for (size_t i = 0; i < kTempLetters; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

// Locks the new temporary `fd`; false (descriptor closed) when a cleaner
// removed it before the lock was taken.
bool LockNewTemp(int fd) {
    struct stat info;
    // flock waits while a cleaner holds the lock and is retried when a signal interrupts it. A
    // link count of 0 afterwards means the cleaner unlinked the file between its creation and this
    // lock, so the caller must draw another name.
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (fstat(fd, &info) == 0 && info.st_nlink > 0) return true;
    FileClose(fd);
    return false;
}

// Names in the directory open as `directoryFd`.
std::vector<std::string> DirectoryNames(int directoryFd) {
    std::vector<std::string> names;
    // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate keeps
    // the caller's descriptor open. rewinddir is needed because the duplicate shares the file
    // offset.
    int copy = dup(directoryFd);
    DIR* handle = copy < 0 ? nullptr : fdopendir(copy);
    if (handle == nullptr) {
        if (copy >= 0) close(copy);
        return names;
    }
    rewinddir(handle);
    while (struct dirent* entry = readdir(handle)) names.push_back(entry->d_name);
    closedir(handle);
    return names;
}

}  // namespace

bool IsTempName(const std::string& name) {
    // Only the exact shape NewTempName produces matches, the mark plus six alphanumerics; a longer
    // or shorter name is never treated as a temporary.
    if (name.size() != kTempMarkLength + kTempLetters ||
        name.compare(0, kTempMarkLength, kTempMark))
        return false;
    for (size_t i = kTempMarkLength; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

int CreateTempIn(int directoryFd, std::string& tempName) {
    for (int tries = 0; tries < 1000; ++tries) {
        std::string name = NewTempName();
        // O_EXCL with O_NOFOLLOW refuses an existing name or link, and a clash just draws another
        // name; after 1000 tries the call fails with EEXIST. Mode 0600 keeps the contents private
        // until the final mode is set.
        int fd = FileOpenAt(directoryFd, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return fd;
        if (!LockNewTemp(fd)) continue;
        tempName = name;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

int CreateTempBeside(const std::string& path, std::string& tempPath) {
    int directory = OpenDirectoryOf(path);
    if (directory < 0) return -1;
    std::string name;
    int fd = CreateTempIn(directory, name);
    // close may overwrite errno, so the error from CreateTempIn is kept around it.
    const int error = errno;
    close(directory);
    errno = error;
    // The returned path keeps the directory part of path, so it is relative whenever path is.
    if (fd >= 0) tempPath = DirectoryOf(path) + name;
    return fd;
}

void RemoveStaleTemporariesIn(int directoryFd) {
    for (const std::string& name : DirectoryNames(directoryFd)) {
        if (!IsTempName(name)) continue;
        // O_NOFOLLOW and O_NONBLOCK keep the open from following a link or hanging on a FIFO that
        // bears a temporary's name.
        int fd = openat(directoryFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info;
        // Held by a live writer, or no file: left alone.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
            (void)FileUnlinkAt(directoryFd, name);
        close(fd);
    }
}

void RemoveStaleTemporaries(const std::string& path) {
    int directory = OpenDirectoryOf(path);
    if (directory < 0) return;
    RemoveStaleTemporariesIn(directory);
    close(directory);
}

bool FinishNewTemp(int fd) {
    // Replaces the creation mode 0600 with the umask default and then syncs the data; the result
    // is false on either failure, with errno from the failing call.
    return FileChangeMode(fd, DefaultFileMode()) == 0 && FileSyncData(fd) == 0;
}

bool PlaceTempIn(int directoryFd, const std::string& tempName, const std::string& name) {
    // RENAME_NOREPLACE makes the placement fail with EEXIST rather than overwrite an existing
    // name; the directory sync then makes the new entry durable.
    if (FileRenameAt(directoryFd, tempName, directoryFd, name, RENAME_NOREPLACE) != 0) return false;
    return FileSyncData(directoryFd) == 0;
}

bool ReplaceWithTemp(const std::string& tempPath, const std::string& path) {
    struct stat info;
    // An existing file's permission, set-id and sticky bits pass to its replacement; a new file
    // gets the umask default.
    mode_t mode = stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : DefaultFileMode();
    errno = 0;
    int fd = FileOpen(tempPath, O_RDWR);
    bool ok = fd >= 0 && FileChangeMode(fd, mode) == 0 && FileSyncData(fd) == 0;
    int saved = errno;
    if (fd >= 0) FileClose(fd);
    errno = 0;
    // The rename runs only after the mode and data are synced, so the target name shows either the
    // old file or the complete new one.
    if (ok && FileRename(tempPath, path) != 0) {
        ok = false;
        saved = errno;
    }
    // On any failure the temporary is removed and the first failing call's errno is restored for
    // the caller.
    if (!ok) {
        (void)FileUnlink(tempPath);
        errno = saved;
        return false;
    }
    int directory = OpenDirectoryOf(path);
    // The directory sync that makes the rename durable is best effort: its failure does not fail
    // the replacement.
    if (directory >= 0) {
        (void)FileSyncData(directory);
        close(directory);
    }
    return true;
}

}  // namespace tarn
