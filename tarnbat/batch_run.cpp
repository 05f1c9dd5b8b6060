#include "tarnbat/batch_run.h"

#include <cctype>
#include <iostream>
#include <memory>

#include "engine/formats/result_names.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/run_error.h"
#include "platform/text_file.h"
#include "tarnbat/file_commands.h"
#include "tarnbat/line_lock.h"
#include "tarnbat/process_start.h"
#include "tarnbat/zip_archive.h"
#include "tarnbat/zip_restore.h"

namespace tarn {

namespace {

// Writes one console line and flushes it, so it stands before a child's output.
void Report(const std::string& text) {
    Console() << text << '\n' << std::flush;
}

// The failure of a del, pkzip or pkunzip line as the reason that stops the
// batch, "LINE: REASON".
[[noreturn]] void StopAs(const char* line, const RunTimeError& error) {
    throw RunTimeError::Refusal(line + (": " + error.Report()));
}

// The directory of the mask or file `path` ("" the working directory),
// found without regard to case.
std::string DirectoryOf(const std::string& path) {
    std::string directory, name;
    SplitMask(path, directory, name);
    return ResolveCase(directory);
}

// The day's archive that a del line's mask answers to: while the day's
// archive of a result tree exists, a day's mask there deletes only the files
// the archive holds as they are.
struct MaskArchive {
    std::string Path;  // "" when the mask is no day's mask in a tree, or there is none
    std::unique_ptr<ArchivedFiles> Files;
};

// Opens the archive of `mask`, whose directory lies where `placed` says.
MaskArchive ArchiveOfMask(const std::string& mask, const PlacedDirectory& placed) {
    std::string directory, pattern;
    SplitMask(mask, directory, pattern);
    const std::string day = DayOfMask(pattern);
    MaskArchive archive;
    if (placed.RealTree.empty() || day.empty()) return archive;
    archive.Path = ResolveTarget(DayArchiveFile(placed.Tree, placed.Id, day));
    if (FileExists(archive.Path)) archive.Files = std::make_unique<ArchivedFiles>(archive.Path);
    return archive;
}

// Deletes the files of `mask`, whose directory lies where `placed` says, but
// those that `archive` does not hold as they are (a table another run has
// added to since the day was packed): they stay, and are said.
void DeleteMask(const std::string& mask, const PlacedDirectory& placed,
                const MaskArchive& archive) {
    const KeepFile keep = [&](const std::string& path) {
        std::string folder, name;
        SplitMask(path, folder, name);
        if (!archive.Files || archive.Files->Holds(placed.InTree + name, path)) return false;
        Report(kBatchKeptPrefix + path + ": " + archive.Path + " does not hold it as it is");
        return true;
    };
    for (const std::string& failure : DeleteByPattern(mask, keep))
        Report("< cannot delete " + failure);
}

// The masks are deleted under the locks of the line (line_lock.h), once
// every day's archive they answer to is open: an archive that cannot be read
// stops the batch before anything is deleted.
void RunDelete(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        Report("< del needs a file name");
        return;
    }
    LineDirectories named;
    for (size_t i = 1; i < args.size(); ++i) named.Masks.push_back(DirectoryOf(args[i]));
    std::unique_ptr<LineLock> lock;
    std::vector<MaskArchive> archives;
    try {
        lock = std::make_unique<LineLock>(BatchLineKind::Delete, named);
        for (size_t i = 1; i < args.size(); ++i)
            archives.push_back(ArchiveOfMask(args[i], lock->Placed(named.Masks[i - 1])));
    } catch (const RunTimeError& error) {
        StopAs("del", error);
    }
    for (size_t i = 1; i < args.size(); ++i)
        DeleteMask(args[i], lock->Placed(named.Masks[i - 1]), archives[i - 1]);
}

void RunCopy(const std::vector<std::string>& args) {
    if (args.size() != 3) {
        Report("< copy needs a source and a target");
        return;
    }
    try {
        CopyOneFile(args[1], args[2]);
    } catch (const RunTimeError& error) {
        Report("< cannot copy " + args[1] + " to " + args[2] + ": " + error.Report());
    }
}

std::vector<std::string> ArgumentsAfterFirst(const std::vector<std::string>& args) {
    return std::vector<std::string>(args.begin() + 1, args.end());
}

// The archive is read, built and renamed under the locks of the line
// (line_lock.h).
void RunPack(const std::vector<std::string>& args) {
    PackRequest request;
    PackResult result;
    try {
        request = ParsePackArguments(ArgumentsAfterFirst(args));
        LineDirectories named;
        named.Archive = DirectoryOf(request.Archive);
        named.Packed = request.Directory;
        const LineLock lock(BatchLineKind::Pack, named);
        result = PackFiles(request);
    } catch (const RunTimeError& error) {
        StopAs("pkzip", error);
    }
    if (result.Packed == 0)
        Report("< nothing to pack: " + request.Files);
    else
        Report("< packed " + std::to_string(result.Packed) + " files into " + result.Archive);
}

// The files are restored under the locks of the line (line_lock.h).
void RunUnpack(const std::vector<std::string>& args) {
    UnpackResult result;
    try {
        const UnpackRequest request = ParseUnpackArguments(ArgumentsAfterFirst(args));
        LineDirectories named;
        named.Archive = DirectoryOf(request.Archive);
        named.Target = request.Directory;
        const LineLock lock(BatchLineKind::Unpack, named);
        result = RestoreFiles(request);
    } catch (const RunTimeError& error) {
        StopAs("pkunzip", error);
    }
    Report("< restored " + std::to_string(result.Restored) + " files from " + result.Archive);
}

// A program that cannot start stops the batch (RunChild raises).
void RunProgram(std::vector<std::string> args) {
    // A name with a separator is a path, found without regard to case.
    if (args[0].find(kPathSeparator) != std::string::npos) args[0] = ResolveCase(args[0]);
    ChildEnd end = RunChild(args);
    if (end.Signalled)
        Report(kBatchSignalPrefix + std::to_string(end.Code));
    else
        Report(kBatchExitPrefix + std::to_string(end.Code));
}

}  // namespace

BatchLineKind KindOfBatchLine(const std::vector<std::string>& args) {
    if (SameIgnoringCase(args[0], "del")) return BatchLineKind::Delete;
    if (SameIgnoringCase(args[0], "copy")) return BatchLineKind::Copy;
    if (SameIgnoringCase(args[0], "pkzip")) return BatchLineKind::Pack;
    if (SameIgnoringCase(args[0], "pkunzip")) return BatchLineKind::Unpack;
    return BatchLineKind::Program;
}

void RunBatchLine(const std::vector<std::string>& args) {
    switch (KindOfBatchLine(args)) {
        case BatchLineKind::Delete:
            return RunDelete(args);
        case BatchLineKind::Copy:
            return RunCopy(args);
        case BatchLineKind::Pack:
            return RunPack(args);
        case BatchLineKind::Unpack:
            return RunUnpack(args);
        case BatchLineKind::Program:
            return RunProgram(args);
    }
}

BatchOutcome RunBatchFile(const std::string& path, BatchLineRunner runLine) {
    TextIn batch;
    batch.OpenOrThrow(path);
    // Every line is read before the first runs: a NUL byte would cut an
    // argument short, and a carriage return that ends no line (a file with
    // CR-only line ends) would run several lines as one, so a file holding
    // either runs nothing.
    std::vector<std::string> lines;
    while (!batch.Eof()) {
        int number = batch.LineNumber();
        lines.push_back(batch.ReadLine());
        if (lines.back().find('\0') != std::string::npos)
            throw RunTimeError("read", batch.Name(), number, "a NUL byte in the line");
        if (lines.back().find('\r') != std::string::npos)
            throw RunTimeError("read", batch.Name(), number, "a carriage return inside the line");
    }
    for (const std::string& line : lines) {
        std::vector<std::string> args = SplitBatchLine(line);
        if (BreakRequested()) break;
        if (args.empty()) continue;
        Report(kBatchEchoPrefix + line);
        try {
            runLine(args);
        } catch (const RunTimeError& stop) {
            // A line cut short by a break (a wait for a lock) stops as a break.
            return {kExitHalt, BreakRequested() ? kBatchBreakReason : stop.Report()};
        }
    }
    // A break during the last line stops the batch too.
    if (BreakRequested()) return {kExitHalt, kBatchBreakReason};
    return {};
}

int RunTarnbat(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::cerr << "usage: tarnbat BATCHFILE" << std::endl;
        return kExitRunTimeError;
    }
    InstallBreakHandlers();
    try {
        BatchOutcome outcome = RunBatchFile(args[0]);
        if (!outcome.StopReason.empty())
            std::cerr << kBatchStopPrefix << outcome.StopReason << std::endl;
        return outcome.ExitCode;
    } catch (const RunTimeError& error) {
        std::cerr << error.Report() << std::endl;
        return kExitRunTimeError;
    }
}

}  // namespace tarn
