/*
 * Runs the tests inside a private home, without starting the toolkit.
 */
#include "rtest/TestHome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    rtest::TestHome home;
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
