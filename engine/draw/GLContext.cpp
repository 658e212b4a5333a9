/*
 * Numbers the GL contexts: the count survives willDestroy, so a later context gets a new number,
 * and 0 stands for none.
 */
#include "engine/draw/GLContext.h"

namespace engine::GLContext {
namespace {
std::uint64_t g_lastGeneration = 0;
bool g_alive = false;
} // namespace

void didCreate()
{
    ++g_lastGeneration;
    g_alive = true;
}

void willDestroy()
{
    g_alive = false;
}

std::uint64_t currentGeneration()
{
    return g_alive ? g_lastGeneration : 0;
}

bool isAlive()
{
    return g_alive;
}

} // namespace engine::GLContext
