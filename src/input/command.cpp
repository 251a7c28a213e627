/*
 * Hands a tick its waiting commands by swapping buffers; isPress leaves out turns and held-control
 * repeats.
 */
#include "input/command.h"

void CommandStream::take(const Aim& aim, TickCommands& tick)
{
    tick.commands.clear();
    tick.commands.swap(waiting);
    tick.aim = aim;
}

bool isPress(const Command& command)
{
    return command.type != CommandType::TURN && command.b != HELD;
}
