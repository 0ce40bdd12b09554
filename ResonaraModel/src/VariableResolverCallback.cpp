/*
 * Gives a formula its variables in two steps: GetFunctionID turns a name into an index into
 * m_values, and GetFunctionResult later reads the number behind that index. Since pointers are
 * stored, a changed variable is seen without a new lookup.
 */
#include "ResonaraModel/VariableResolverCallback.h"

#include "ResonaraModel/ABCDElement.h"

namespace ABCD {

VariableResolverCallback::VariableResolverCallback(Element* element)
    : m_element(element)
{
}

VariableResolverCallback::~VariableResolverCallback() = default;

int VariableResolverCallback::Add(const std::complex<double>* value)
{
    m_values.push_back(value);
    return static_cast<int>(m_values.size() - 1);
}

int VariableResolverCallback::GetFunctionID(const std::string& name, int)
{
    if (!m_element)
        return -1;
    if (!name.empty() && name[0] == '$') {
        const std::string parameter = name.substr(1);
        // A parameter that needs itself, directly or through others, would be read
        // without end: the reference that closes the loop stays unresolved and fails.
        if (m_element->IsBeingRead(parameter))
            return -1;
        // A "$" parameter is read once, here; m_own must keep its entries in place as it grows,
        // because m_values points at them.
        m_own.emplace_back(m_element->ConfigDouble(parameter, 0.0, false), 0.0);
        return Add(&m_own.back());
    }
    const std::complex<double>* value = nullptr;
    // The parent is asked first, so its variable wins over one of the same name that the element
    // resolves.
    if (Element* parent = m_element->GetParent())
        value = parent->ResolveComplexVar(name);
    if (!value)
        value = m_element->ResolveComplexVar(name);
    return value ? Add(value) : -1;
}

bool VariableResolverCallback::GetFunctionResult(
    int id, int, std::complex<double>*, std::complex<double>& result, const Eval::CallbackData*)
{
    if (id < 0 || static_cast<std::size_t>(id) >= m_values.size())
        return false;
    result = *m_values[static_cast<std::size_t>(id)];
    return true;
}

} // namespace ABCD
