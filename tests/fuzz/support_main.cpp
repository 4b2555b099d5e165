// What every fuzz target links beside its own file.

// AddressSanitizer keeps freed memory in quarantine to catch late uses; the
// files of the program hold buffers of a megabyte each, so a smaller
// quarantine keeps every input quick (uses after free are still found).
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
