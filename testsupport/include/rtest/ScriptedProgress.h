#pragma once

#include <functional>
#include <utility>

namespace rtest {

// A progress (of the interface `Progress`, with its `bool Update(long)`) whose every update
// is answered by a test: true goes on, false stops.
template<class Progress>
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

} // namespace rtest
