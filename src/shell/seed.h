#pragma once
#include <optional>
#include <string>

// Every game's universe, and all the chance in it, comes from one seed. The
// seed is printed when the game starts ("seed N"); given back with --seed N
// (or QUOX_SEED=N), it makes every game of the run that universe again.

// Reads a seed as written on the command line: a whole number from 0 to
// 4294967295 and nothing else.
std::optional<unsigned> parseSeed(const std::string& text);

// The run's seed, when one was chosen; nullopt returns to fresh seeds.
void chooseSeed(std::optional<unsigned> seed);

// True when the run's games replay a chosen seed.
bool seedWasChosen();

// The seed of the next game: the chosen one, else a fresh one.
unsigned nextGameSeed();
