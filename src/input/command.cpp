#include "input/command.h"

void CommandStream::take(const Aim& aim, TickCommands& tick)
{
    tick.commands.clear();
    tick.commands.swap(waiting);
    tick.aim = aim;
}

bool isPress(CommandType type)
{
    return type != CommandType::TURN;
}
