// Loads the library given, places the allocator so that the main thread's block of the library's
// thread-local lands 16 bytes past a 4 KiB boundary, uses it and exits through the leak check.
// Prints where the block landed; exits 3 when it could not be placed there.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto touchSlot = reinterpret_cast<char* (*)()>(dlsym(library, "touchSlot"));
    if (!touchSlot) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    // Blocks of one size class are handed out in address order, 48 bytes apart with their
    // headers: take them until the next one starts on a 4 KiB boundary (its memory 16 past it).
    std::vector<void*> placeholders;
    placeholders.reserve(1 << 16);
    void* last = nullptr;
    while (placeholders.size() < placeholders.capacity()) {
        last = std::malloc(24);
        placeholders.push_back(last);
        if ((reinterpret_cast<std::uintptr_t>(last) + 48) % 4096 == 16) {
            break;
        }
    }
    const auto slot = reinterpret_cast<std::uintptr_t>(touchSlot());
    for (void* placeholder : placeholders) {
        std::free(placeholder);
    }
    std::fprintf(stderr, "thread-local block at %#zx (%zu past a 4 KiB boundary)\n",
                 static_cast<std::size_t>(slot), static_cast<std::size_t>(slot % 4096));
    return slot % 4096 == 16 ? 0 : 3;
}
