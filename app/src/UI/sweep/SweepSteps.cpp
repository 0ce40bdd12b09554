#include "UI/sweep/SweepSteps.h"

#include <resonara/Numbers.h>

std::string StepText(double value)
{
    return Numbers::FormatExact(value);
}
