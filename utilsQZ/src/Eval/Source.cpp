/*
 * Walks a zero-terminated string, without moving past the terminating zero.
 */
#include "utilsQZ/Eval/Source.h"

namespace Eval {

Source::~Source() = default;

bool StringSource::NextCh()
{
    if (*m_current != 0)
        ++m_current;
    return *m_current != 0;
}

} // namespace Eval
