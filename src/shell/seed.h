#pragma once
#include <optional>
#include <random>
#include <string>

// Every game's universe, and all the chance in it, comes from one seed. The
// seed is printed when the game starts ("seed N"); given back with --seed N
// (or QUOX_SEED=N), it makes every game of the run that universe again.

// Reads a seed as written on the command line: a whole number from 0 to
// 4294967295 and nothing else.
std::optional<unsigned> parseSeed(const std::string& text);

// The seeds of a run's games: the chosen one for every game, else a fresh
// one each.
class Seeds {
public:
    explicit Seeds(std::optional<unsigned> chosen = std::nullopt);
    // True when the run's games replay a chosen seed.
    bool chosen() const { return run.has_value(); }
    // The seed of the next game.
    unsigned next();

private:
    std::optional<unsigned> run;
    std::mt19937 fresh;
};
