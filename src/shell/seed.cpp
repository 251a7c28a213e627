#include "shell/seed.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <random>

namespace {

std::optional<unsigned> chosen;

}  // namespace

std::optional<unsigned> parseSeed(const std::string& text)
{
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    unsigned long long value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 10 + unsigned(c - '0');
    }
    if (value > 0xffffffffull)
        return std::nullopt;
    return static_cast<unsigned>(value);
}

void chooseSeed(std::optional<unsigned> seed) { chosen = seed; }

bool seedWasChosen() { return chosen.has_value(); }

unsigned nextGameSeed()
{
    if (chosen)
        return *chosen;
    // Two games started in the same second must still differ.
    static std::mt19937 fresh = [] {
        std::random_device device;
        std::seed_seq mix{device(), device(),
                          static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
        return std::mt19937(mix);
    }();
    return fresh();
}
