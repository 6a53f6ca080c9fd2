// Putting a grid's rows into another order in place, for its sort and for the undo of a sort:
// a list of tens of thousands of rows is moved row by row along the order's cycles, without a
// second list of rows beside the first. `order` is a permutation of 0 .. items.size()-1.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace velmora::core::grid {

// items[i] becomes what items[order[i]] was (the order a sort found).
template <class T>
void gatherInPlace(std::span<T> items, std::span<const int> order) {
    std::vector<bool> placed(items.size(), false);
    for (std::size_t start = 0; start < items.size(); ++start) {
        if (placed[start])
            continue;
        T held = std::move(items[start]);
        std::size_t i = start;
        for (;;) {
            placed[i] = true;
            const auto from = static_cast<std::size_t>(order[i]);
            if (from == start) {
                items[i] = std::move(held);
                break;
            }
            items[i] = std::move(items[from]);
            i = from;
        }
    }
}

// items[order[i]] becomes what items[i] was: gatherInPlace() undone.
template <class T>
void scatterInPlace(std::span<T> items, std::span<const int> order) {
    std::vector<bool> placed(items.size(), false);
    for (std::size_t start = 0; start < items.size(); ++start) {
        if (placed[start])
            continue;
        T held = std::move(items[start]);
        std::size_t i = start;
        for (;;) {
            placed[i] = true;
            const auto to = static_cast<std::size_t>(order[i]);
            if (to == start) {
                items[start] = std::move(held);
                break;
            }
            std::swap(held, items[to]);
            i = to;
        }
    }
}

}  // namespace velmora::core::grid
