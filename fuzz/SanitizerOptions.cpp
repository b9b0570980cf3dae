// The sanitizers' settings for the fuzz targets, built in so that every run of a target (by
// ./dev fuzz, CI or by hand) gets them.
//
// A fuzz input allocates hundreds of small strings; with the defaults AddressSanitizer spends
// most of each run recording a full stack for every allocation, filling fresh memory and
// cycling a 256 MB quarantine through pages long gone from the cache. One frame of allocation
// stack, no fill and a quarantine of 1 MB keep every check on what is read and written. An
// input allocates some 40 to 70 KB, so freed memory stays unused for the next fifteen inputs or
// so: longer than a use after free in this one-thread program can wait, since it happens
// within the input that freed it. The kept input replays under the sanitizer tests with full
// stacks.
extern "C" const char* __asan_default_options() {
    return "malloc_context_size=1:max_malloc_fill_size=0:quarantine_size_mb=1";
}
