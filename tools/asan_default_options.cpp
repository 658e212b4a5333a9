// Runtime options every program of the address-sanitizer build starts with (ASAN_OPTIONS given
// on the command line still override them).
//
// intercept_tls_get_addr=0: GCC 12's runtime records each thread-local block of a library loaded
// at run time (Mesa's drivers are) as it is first used, and where that block sits 16 bytes past
// a 4 KiB boundary it takes the allocator's header in front of it for an old C library's block
// header, reads a made-up start and size from it, and the leak check at exit crashes scanning
// that range ("Tracer caught signal 11"). Whether a block lands there depends on how many small
// allocations came first, so the crash comes and goes with thread timing. Without the record the
// leak check still treats every allocation the dynamic linker made, those blocks included, as
// reachable, so nothing held only by a thread-local of such a library is reported as leaked.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
