// Looking into a World from a test: how many entities of a kind it holds,
// the first of them, list membership, and emptying it between cases.
#pragma once

#include <gtest/gtest.h>

#include "entities/entity.h"
#include "world/world.h"

inline int countOf(const World& world, const char* kind)
{
    int n = 0;
    for (int id = 0; id < world.entityCount; ++id)
        n += world.entities[id]->isKind(kind);
    return n;
}

inline Entity* firstOf(const World& world, const char* kind)
{
    for (int id = 0; id < world.entityCount; ++id)
        if (world.entities[id]->isKind(kind))
            return world.entities[id];
    return nullptr;
}

inline bool inList(Entity* const* list, int count, const Entity* e)
{
    for (int i = 0; i < count; ++i)
        if (list[i] == e)
            return true;
    return false;
}

// Removes every entity, the console kept quiet.
inline void removeAll(World& world)
{
    testing::internal::CaptureStdout();
    while (world.entityCount > 0)
        world.removeEntity(world.entityCount - 1);
    testing::internal::GetCapturedStdout();
}
