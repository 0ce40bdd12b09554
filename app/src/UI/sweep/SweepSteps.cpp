#include "UI/sweep/SweepSteps.h"

#include <charconv>

std::string StepText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
