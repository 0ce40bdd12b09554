#pragma once

#include "ResonaraModel/VariableResolverCallback.h"
#include "utilsQZ/Eval/Formula.h"

#include <cstdint>
#include <string>

namespace ABCD {

class Element;

// Every change to any set-up that could change what a prepared condition means: a
// parameter written or read anew, a change reported, an element put into another group.
// A condition prepared before the latest change is prepared again before it is used.
void NoteSetUpChange();
std::uint64_t SetUpGeneration();

// An element's condition compiled for the sub-beams: kept by the element and evaluated for
// every sub-beam at every application until the set-up changes. Compiling it at every
// application made a long condition cost its length in parsing each time an element acted,
// hundreds of thousands of times in a document embedded over many levels. Its own "$"
// parameters are read as it is compiled, the variables of the enclosing groups each time
// it is evaluated (VariableResolverCallback).
class PreparedCondition {
public:
    PreparedCondition(Element* element, const std::string& text);
    PreparedCondition(const PreparedCondition&) = delete;
    PreparedCondition& operator=(const PreparedCondition&) = delete;

    // Whether it was compiled from `text` and no set-up has changed since.
    bool Fits(const std::string& text) const;
    // Whether the text compiled; the message of the compiler otherwise.
    bool IsCompiled() const { return m_formula.GetError().IsEmpty(); }
    const Eval::Error& GetError() const { return m_formula.GetError(); }

    enum class Verdict { Met, NotMet, Failed };
    // The condition for a sub-beam of `wavelength` metres: met where its value is not 0
    // (NaN included), failed where it cannot be evaluated.
    Verdict For(double wavelength);

private:
    VariableResolverCallback m_resolver;
    Eval::Formula m_formula;
    std::string m_text;
    std::uint64_t m_generation = 0;
};

} // namespace ABCD
