#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

// Passes over the records of a large ledger shared by a few threads, each over a part of
// the records; the parts' results are put together in their order, so the answer does
// not depend on which thread finished first.
namespace Parts {

// Ledgers of this many records or more are worked in parts.
inline constexpr std::size_t kFrom = 200'000;
inline constexpr unsigned kMost = 4;

// How many parts a pass over `count` records takes: one below kFrom.
inline unsigned partsFor(std::size_t count)
{
    if (count < kFrom)
        return 1;
    return std::min(kMost, std::max(1u, std::thread::hardware_concurrency()));
}

// The first record of part `part` of `parts` over `count` records (the end for `parts`).
inline std::size_t partStart(std::size_t count, unsigned part, unsigned parts)
{
    return count * part / parts;
}

// Runs `work(part)` for every part, part 0 on this thread, and returns when all are done.
template <typename Work>
void runParts(unsigned parts, const Work& work)
{
    std::vector<std::thread> helpers;
    helpers.reserve(parts > 0 ? parts - 1 : 0);
    for (unsigned part = 1; part < parts; ++part)
        helpers.emplace_back([&work, part] { work(part); });
    if (parts > 0)
        work(0u);
    for (std::thread& helper : helpers)
        helper.join();
}

}  // namespace Parts
