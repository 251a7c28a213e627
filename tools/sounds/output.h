// What the sound and music generators share in writing their files: the
// command line's output folder, and each file written under a temporary
// name in its own folder and renamed, so a build stopped half-way never
// leaves a truncated file behind.
#pragma once

#include <string>

namespace output {

// The folder OUT_DIR/<sub> of the command line `program OUT_DIR`, made if
// missing; empty, after a usage line, when the command line is not that.
std::string folder(int argc, char** argv, const char* program, const char* sub);

// The temporary name `path` is written under.
std::string temporaryFor(const std::string& path);

// Renames the written temporary file over `path`. When `written` is false
// or the rename fails, says so in one line as `program` and removes the
// temporary file. True when `path` holds the new file.
bool putInPlace(const char* program, const std::string& temporary, const std::string& path, bool written);

}  // namespace output
