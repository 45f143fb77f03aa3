#pragma once

#include <cstddef>
#include <cstdint>

// The entry points every fuzz target defines: libFuzzer's driver calls them, and so does the replay of
// the seed corpus in the plain build.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// The one application object of a fuzz target, made by its LLVMFuzzerInitialize. Qt's warnings about the
// input (a corrupt JPEG, a malformed INI line) are dropped: the fuzzer would print one for nearly every
// input. A fatal message still ends the process.
enum class FuzzApplicationKind { Core, Gui };
void startFuzzApplication(FuzzApplicationKind kind);

// Runs what the input started: queued calls, posted events and deferred deletions.
void processFuzzEvents();

// A folder of the process's own, removed at exit, for targets that read a file.
const char* fuzzScratchFolder();
