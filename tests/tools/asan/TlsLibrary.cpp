// A library loaded at run time with a thread-local of its own, as Mesa's drivers have: its block
// is allocated (24 bytes, from the allocator's 48-byte class) the first time a thread uses it.
namespace {
thread_local char g_slot[24];
}

extern "C" char* touchSlot()
{
    g_slot[0] = 1;
    return g_slot;
}
