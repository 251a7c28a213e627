/*
 * Parses a seed from text and hands out per-game seeds: the chosen one every time, or draws from a
 * generator mixed from the system's random device and the steady clock.
 */
#include "shell/seed.h"

#include <cctype>
#include <chrono>

std::optional<unsigned> parseSeed(const std::string& text)
{
    // At most ten digits fit 4294967295, and ten digits cannot overflow the 64-bit accumulator.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    unsigned long long value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 10 + unsigned(c - '0');
    }
    // Ten-digit values above the 32-bit range, such as 4294967296, are rejected here.
    if (value > 0xffffffffull)
        return std::nullopt;
    return static_cast<unsigned>(value);
}

// Two games started in the same second must still differ.
Seeds::Seeds(std::optional<unsigned> chosen) : run(chosen)
{
    std::random_device device;
    std::seed_seq mix{device(), device(),
                      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
    fresh.seed(mix);
}

unsigned Seeds::next()
{
    // With a chosen seed the generator is never drawn from.
    return run ? *run : unsigned(fresh());
}
