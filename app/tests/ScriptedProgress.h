#pragma once

#include "Progress.h"
#include "rtest/ScriptedProgress.h"

// A progress whose every update is answered by a test: true goes on, false stops.
using ScriptedProgress = rtest::ScriptedProgress<Progress>;
