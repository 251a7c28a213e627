#pragma once

// The game states the benchmarks measure, built with the game's own code on
// the shell's globals (ship, world, radar, ...). startQuox must have run.

// A fresh game of `variant` (0 Earth, 1 Jupiter) from its start pose, as
// the 'e' and 'j' keys make it; the game's console lines are swallowed.
void freshGame(int variant);

// A fresh Earth game with the ship close enough to the Earth for the planet
// to fill the whole main view.
void planetFillingTheView();

// A fresh Earth game topped up to a full table of entities, most of them in
// the ship's view: bodies, shots, aliens, wrecks bursting into debris and
// an atomic blast.
void crowdedWorld();

// Puts the crowd's debris bursts back to their first moments, so every
// measured frame shows the crowd at its thickest (the debris of a burst
// flies apart and shrinks with every frame drawn).
void restartBursts();

// Runs `call` with the game's standard output sent nowhere.
template <typename F>
void quietly(F call);

void silenceStdout(bool silent);

template <typename F>
void quietly(F call)
{
    silenceStdout(true);
    call();
    silenceStdout(false);
}
