#include "utilsQZ/Eval/Formula.h"

#include "utilsQZ/Eval/Calculator.h"
#include "utilsQZ/Eval/Source.h"

namespace Eval {

namespace {

// Passes the characters of another source through and records every character that
// the compiler steps over.
class DumySource : public Source {
public:
    explicit DumySource(Source* source)
        : m_source(source)
    {
    }

    char GetCh() override { return m_source->GetCh(); }
    bool NextCh() override
    {
        char c = m_source->GetCh();
        if (c != 0)
            m_record += c;
        return m_source->NextCh();
    }
    bool IsOk() const override { return m_source->GetCh() != 0; }

    const std::string& GetRecord() const { return m_record; }

private:
    Source* m_source;
    std::string m_record;
};

} // namespace

Formula::Formula(Calculator* calculator, std::string text, Callback* callback)
    : m_calculator(calculator)
    , m_text(std::move(text))
    , m_callback(callback)
{
}

Formula::~Formula() = default;

bool Formula::Prepare()
{
    m_error.Clear();
    if (!m_calculator) {
        m_error.SetMessage("no calculator");
        ClearCode();
        return false;
    }
    if (m_text.empty()) {
        // Code of an earlier text must not keep giving values once the text is gone.
        m_error.SetMessage("no formula");
        ClearCode();
        return false;
    }
    return m_calculator->Compile(this);
}

bool Formula::Parse(Source* source)
{
    m_error.Clear();
    if (!m_calculator) {
        m_error.SetMessage("no calculator");
        ClearCode();
        return false;
    }
    DumySource recorder(source);
    bool ok = m_calculator->Compile(&recorder, this);
    m_text = recorder.GetRecord();
    return ok;
}

bool Formula::Evaluate(const CallbackData* data)
{
    // Formulas with steps are the common case, which goes to the run directly.
    if (m_calculator && !m_steps.empty())
        return m_calculator->RunOnAxis(*this, data, m_result, m_error, &m_calculator->m_error);
    if (!m_calculator) {
        m_error.SetMessage("no calculator");
        return false;
    }
    if (m_code.empty()) {
        m_error.PrependMessage("error in formula: ");
        return false;
    }
    return m_calculator->Evaluate(this, data);
}

} // namespace Eval
