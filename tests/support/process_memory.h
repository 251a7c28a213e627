// The test process's own memory: what it holds in RAM, and what its heap
// has handed out (small blocks and the big ones malloc maps on their own).
#pragma once

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

inline long residentKiB()
{
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
        resident = -1;
    std::fclose(f);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

inline long heapInUseKiB()
{
    struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}
