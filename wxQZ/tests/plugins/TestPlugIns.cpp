// One plug-in library per behaviour, chosen by TEST_PLUGIN_<KIND>.
#include "plugins/TestPlugIn.h"

#include <stdexcept>

namespace {

class Probe : public TestPlugIn {
public:
    // Also runs for the self-deleting kinds, so the journal has to outlive the plug-in whoever
    // deletes it.
    ~Probe() override { Note("destroyed"); }

    bool Initialize(wxWindow*) override
    {
        Note("initialize");
#if defined(TEST_PLUGIN_SELFINIT)
        // Comes after the note, since m_journal is gone once the object is. The return that
        // follows yields a constant and touches no member.
        delete this;
#endif
#if defined(TEST_PLUGIN_INITFALSE)
        return false;
#else
        return true;
#endif
    }

    bool Finalize() override
    {
        Note("finalize");
#if defined(TEST_PLUGIN_SELFFINAL)
        delete this;
#endif
#if defined(TEST_PLUGIN_FINALFALSE)
        return false;
#else
        return true;
#endif
    }

    void SetJournal(std::vector<std::string>* journal) override { m_journal = journal; }
    std::string Kind() const override { return TEST_PLUGIN_KIND; }

private:
    void Note(const char* call)
    {
        // Before SetJournal is called, or after it was given null, calls simply go unrecorded.
        if (m_journal)
            m_journal->push_back(std::string(TEST_PLUGIN_KIND) + ":" + call);
    }

    std::vector<std::string>* m_journal = nullptr;
};

} // namespace

#if !defined(TEST_PLUGIN_NOENTRY)
extern "C" __attribute__((visibility("default"))) wxQZ::PlugIn* Create_Plugin()
{
#if defined(TEST_PLUGIN_NULL)
    return nullptr;
#elif defined(TEST_PLUGIN_THROWING)
    throw std::runtime_error("cannot make the plug-in");
#else
    // Ownership passes to the caller through the returned pointer, unless the kind deletes itself.
    return new Probe;
#endif
}
#endif
