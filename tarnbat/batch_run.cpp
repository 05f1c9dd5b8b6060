#include "tarnbat/batch_run.h"

#include <cctype>
#include <iostream>
#include <memory>

#include "platform/console.h"
#include "platform/paths.h"
#include "platform/run_error.h"
#include "platform/text_file.h"
#include "tarnbat/file_commands.h"
#include "tarnbat/process_start.h"
#include "tarnbat/tree_lock.h"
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

// The directory of the mask or file `path`, with its separator.
std::string DirectoryPart(const std::string& path) {
    std::string directory, name;
    SplitMask(path, directory, name);
    return directory;
}

// Deletes the files of `pattern` in the result tree `tree` under the lock of
// its main path, not while a cut commit's journal is there (the line then
// stops the batch).  A day's mask deletes, while the day's archive exists,
// only the files the archive holds as they are: the others (a table another
// run has added to since the day was packed) stay, and are said.
void DeleteInTree(const std::string& pattern, const std::string& tree) {
    TreeLock lock(MainPathOf(tree));
    std::unique_ptr<ArchivedFiles> archived;
    std::string archive;
    try {
        lock.RefuseCutCommit();
        std::string directory, name;
        SplitMask(pattern, directory, name);
        const std::string day = DayOfMask(name);
        if (!day.empty())
            archive = ResolveTarget(DayArchiveFile(AsDirectory(tree), IdOfTree(tree), day));
        if (!archive.empty() && FileExists(archive))
            archived = std::make_unique<ArchivedFiles>(archive);
    } catch (const RunTimeError& error) {
        StopAs("del", error);
    }
    const std::string root = AsDirectory(tree);
    const KeepFile keep = [&](const std::string& path) {
        if (!archived || (path.rfind(root, 0) == 0 && archived->Holds(path.substr(root.size()), path)))
            return false;
        Report("< kept " + path + ": " + archive + " does not hold it as it is");
        return true;
    };
    for (const std::string& failure : DeleteByPattern(pattern, keep))
        Report("< cannot delete " + failure);
}

void RunDelete(const std::vector<std::string>& args) {
    if (args.size() < 2) Report("< del needs a file name");
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string tree = ResultTreeOf(DirectoryPart(args[i]));
        if (!tree.empty()) {
            DeleteInTree(args[i], tree);
            continue;
        }
        for (const std::string& failure : DeleteByPattern(args[i]))
            Report("< cannot delete " + failure);
    }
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

// The archive is read, built and renamed under the lock of the main path of
// its tree (of its own directory outside one), never while a cut commit's
// journal is there.
void RunPack(const std::vector<std::string>& args) {
    PackRequest request;
    PackResult result;
    try {
        request = ParsePackArguments(ArgumentsAfterFirst(args));
        const std::string directory = DirectoryPart(request.Archive);
        const std::string tree = ResultTreeOf(directory);
        TreeLock lock(tree.empty() ? directory : MainPathOf(tree));
        lock.RefuseCutCommit();
        result = PackFiles(request);
    } catch (const RunTimeError& error) {
        StopAs("pkzip", error);
    }
    if (result.Packed == 0)
        Report("< nothing to pack: " + request.Files);
    else
        Report("< packed " + std::to_string(result.Packed) + " files into " + result.Archive);
}

// The files are restored under the lock of the main path of the directory's
// tree (of the archive's directory outside one).  The line opens the day's
// next run, so it first undoes a cut commit into that tree, as the engine
// would; outside a tree a cut commit's journal fails the line.
void RunUnpack(const std::vector<std::string>& args) {
    UnpackResult result;
    try {
        const UnpackRequest request = ParseUnpackArguments(ArgumentsAfterFirst(args));
        const std::string tree = ResultTreeOf(request.Directory);
        TreeLock lock(tree.empty() ? DirectoryPart(request.Archive) : MainPathOf(tree));
        if (tree.empty())
            lock.RefuseCutCommit();
        else if (const int undone = lock.UndoCutCommit(tree))
            Report("< undid the cut commit of " + lock.JournalPath() + ": " +
                   std::to_string(undone) + " files as they were");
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
            return {kExitHalt, stop.Report()};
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
