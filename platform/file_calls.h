// The calls by which our programs change files.
//
// Every creation, open for writing, write, close of a written file, change of
// mode, truncation, renaming, removal, directory creation and removal and
// synchronisation that the engine, the batch interpreter (its del, copy,
// pkzip and pkunzip lines) and the windowed programs make goes through these
// functions, which behave as the POSIX calls they stand for.  They call
// through one table of functions, the system's own unless another is
// installed: a test library installs one that counts the operations and
// simulates a full disk or a killed process.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <string>

namespace tarn {

// The table of calls.  `dir` arguments are open directories, AT_FDCWD the
// working directory.
struct FileCalls {
    int (*OpenAt)(int dir, const char* name, int flags, mode_t mode);
    ssize_t (*Write)(int fd, const void* data, size_t size);
    int (*Close)(int fd);
    // Gives the open file `fd` the permission bits `mode` (fchmod).
    int (*ChangeMode)(int fd, mode_t mode);
    // Cuts the file `name` in `dir` to `size` bytes; with AT_SYMLINK_NOFOLLOW
    // in `flags` a link there is not followed (ELOOP).
    int (*TruncateAt)(int dir, const char* name, off_t size, int flags);
    // renameat2: with RENAME_NOREPLACE in `flags` an existing `to` is kept
    // (EEXIST).
    int (*RenameAt)(int fromDir, const char* from, int toDir, const char* to, unsigned flags);
    // Removes the entry `name` of `dir` (never what a link leads to); with
    // AT_REMOVEDIR in `flags` an empty directory (unlinkat).
    int (*UnlinkAt)(int dir, const char* name, int flags);
    int (*MakeDirectory)(const char* path, mode_t mode);
    // Makes the data of the open file durable, or the entries of the open
    // directory (fdatasync).
    int (*SyncData)(int fd);
    // Makes durable everything written to the file system that holds the open
    // file or directory (its entries included).
    int (*SyncFileSystem)(int fd);
};

// The system's own calls.
const FileCalls& SystemFileCalls();

// Installs `calls` (not owned; it must outlive its use); nullptr restores the
// system's calls.
void SetFileCalls(const FileCalls* calls);

// The calls through the table in force.  The opens add O_CLOEXEC.
[[nodiscard]] int FileOpen(const std::string& path, int flags, mode_t mode = 0666);
[[nodiscard]] int FileOpenAt(int dir, const std::string& name, int flags, mode_t mode = 0666);
ssize_t FileWrite(int fd, const char* data, size_t size);
int FileClose(int fd);
int FileChangeMode(int fd, mode_t mode);
int FileTruncateAt(int dir, const std::string& name, off_t size, int flags);
int FileRename(const std::string& from, const std::string& to);
int FileRenameAt(int fromDir, const std::string& from, int toDir, const std::string& to,
                 unsigned flags);
int FileUnlink(const std::string& path);
int FileUnlinkAt(int dir, const std::string& name, int flags = 0);
int FileMakeDirectory(const std::string& path, mode_t mode);
int FileSyncData(int fd);
int FileSyncFileSystem(int fd);

// Writes the whole text with FileWrite (again after EINTR or a short write);
// false with errno set when the system refuses a part.
[[nodiscard]] bool WriteAll(int fd, const char* data, size_t size);

}  // namespace tarn
