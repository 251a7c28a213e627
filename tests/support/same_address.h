// Test entities that always live at one and the same address, so a test can
// remove one and create a newcomer exactly where it was: what a real
// allocator may do at any time, made certain. Only one may exist at a time.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "entities/entity.h"

class SameAddress : public Entity {
public:
    explicit SameAddress(const char* name) : Entity(name, 0.0f) {}
    void draw(bool, bool) override {}

    static void* operator new(std::size_t)
    {
        if (inUse) {
            std::printf("SameAddress: only one at a time\n");
            std::abort();
        }
        inUse = true;
        return storage;
    }
    static void operator delete(void*) { inUse = false; }

    static inline bool inUse = false;
    alignas(std::max_align_t) static inline unsigned char storage[1024];
};

static_assert(sizeof(SameAddress) <= sizeof SameAddress::storage, "storage too small");
