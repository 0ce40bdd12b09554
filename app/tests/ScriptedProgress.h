#pragma once

#include "Progress.h"

#include <functional>
#include <utility>

// A progress whose every update is answered by a test: true goes on, false stops.
class ScriptedProgress : public Progress {
public:
    explicit ScriptedProgress(std::function<bool(long)> answer)
        : m_answer(std::move(answer))
    {
    }
    bool Update(long value) override { return m_answer(value); }

private:
    std::function<bool(long)> m_answer;
};
