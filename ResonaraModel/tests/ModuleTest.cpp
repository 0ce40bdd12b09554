#include "rtest/TestHome.h"

#include <gtest/gtest.h>

// The library loads on its own (every symbol it needs resolves) and carries the
// version block that the framework reads its identity from.
TEST(Module, LoadsAndCarriesItsVersionBlock)
{
    std::string block = rtest::LibraryVersionBlock("ResonaraModel");
    ASSERT_FALSE(block.empty());
    EXPECT_NE(block.find("ProductName=\"Resonara\""), std::string::npos);
    EXPECT_NE(block.find("OriginalFilename=\"libResonaraModel.so\""), std::string::npos);
}
