#include <gtest/gtest.h>

#include "engine/core/Debug.h"

using namespace engine;

TEST(Debug, KeepsTheLatestLinesOnly) {
    engine::Debug::Clear();
    for (size_t i = 0; i <= engine::Debug::kKeptLines; ++i) engine::Debug::Log("line " + std::to_string(i));
    const auto lines = engine::Debug::Lines();
    ASSERT_EQ(lines.size(), engine::Debug::kKeptLines);
    EXPECT_EQ(lines.front(), "line 1");
    EXPECT_EQ(lines.back(), "line " + std::to_string(engine::Debug::kKeptLines));
    engine::Debug::Clear();
}
