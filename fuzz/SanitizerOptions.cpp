// The sanitizers' settings for the fuzz targets, built in so that every run of a target (by
// ./dev fuzz, CI or by hand) gets them.
//
// A fuzz input allocates thousands of small strings; with the defaults AddressSanitizer spends
// most of each run recording a full stack for every allocation, filling fresh memory and
// cycling a 256 MB quarantine through new pages. One frame of allocation stack, no fill and a
// small quarantine keep every check on what is read and written, for a few times more inputs a
// second. The kept input replays under the sanitizer tests with full stacks.
extern "C" const char* __asan_default_options() {
    return "malloc_context_size=1:max_malloc_fill_size=0:quarantine_size_mb=16";
}
