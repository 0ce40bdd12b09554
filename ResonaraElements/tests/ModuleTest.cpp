#include "rtest/TestHome.h"

#include <gtest/gtest.h>

// The library loads on its own (every symbol it needs resolves) and carries the
// version block that the framework reads its identity from.
TEST(Module, LoadsAndCarriesItsVersionBlock)
{
    std::string block = rtest::LibraryVersionBlock("ResonaraElements");
    ASSERT_FALSE(block.empty());
    EXPECT_NE(block.find("ProductName=\"Resonara\""), std::string::npos);
    EXPECT_NE(block.find("OriginalFilename=\"libResonaraElements.so\""), std::string::npos);
}
