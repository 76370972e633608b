#pragma once
// Whole-file writes that a reader never sees half done: the bytes go to a temporary file beside the
// target ("<path>.tmp-XXXXXX"), which is renamed over it. A crash at any point leaves the old file or
// the new one, never a mix.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// What survives a power cut, chosen at every call because it costs a disk flush or two.
enum class Durability {
    NoSync,      // flushed to the system only: a crash of the app is safe, a power cut may lose the file
    Sync,        // the file's bytes reach the disk before the rename
    SyncFolder,  // as Sync, and the folder afterwards, so that the rename itself is on the disk
};

// Writes the temporary file; false with `why` set abandons it.
using AtomicFileFill = std::function<bool(std::FILE* file, std::string& why)>;

// The new file has mode 0644. False with `error` "<path>: <why>"; `path` is then unchanged and no
// temporary file is left.
bool WriteFileAtomic(const std::string& path, const AtomicFileFill& fill, Durability durability,
                     std::string& error);
bool WriteFileAtomic(const std::string& path, std::string_view bytes, Durability durability,
                     std::string& error);

// Flushes a file or a folder that is already written to the disk; false with `error` (the reason)
// when it cannot be opened or flushed.
bool SyncPath(const std::string& path, std::string& error);
