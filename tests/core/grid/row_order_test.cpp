// Rows put into an order in place give what a copy in that order gives, and the order undone
// gives the rows back, for orders of one long cycle, many short ones, none, and at random.
#include "core/grid/row_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace velmora::core::grid {
namespace {

TEST(RowOrder, InPlaceAsACopyAndBack) {
    constexpr int kRows = 500;
    std::vector<int> identity(kRows);
    std::iota(identity.begin(), identity.end(), 0);
    std::vector<int> reversed(identity.rbegin(), identity.rend());
    std::vector<int> rotated = identity;
    std::rotate(rotated.begin(), rotated.begin() + 1, rotated.end());  // one cycle of all
    std::vector<int> shuffled = identity;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(29));
    const std::vector<std::pair<const char*, std::vector<int>>> orders = {
        {"identity", identity}, {"reversed", reversed}, {"rotated", rotated},
        {"shuffled", shuffled}, {"one row", {0}},       {"none", {}}};
    for (const auto& [name, order] : orders) {
        SCOPED_TRACE(name);
        // Move-only rows, as the grid's are.
        std::vector<std::unique_ptr<std::string>> rows;
        for (std::size_t i = 0; i < order.size(); ++i)
            rows.push_back(std::make_unique<std::string>("row " + std::to_string(i)));
        gatherInPlace(std::span(rows), std::span<const int>(order));
        for (std::size_t i = 0; i < order.size(); ++i)
            ASSERT_EQ(*rows[i], "row " + std::to_string(order[i])) << i;
        scatterInPlace(std::span(rows), std::span<const int>(order));
        for (std::size_t i = 0; i < order.size(); ++i)
            ASSERT_EQ(*rows[i], "row " + std::to_string(i)) << i;
    }
}

}  // namespace
}  // namespace velmora::core::grid
