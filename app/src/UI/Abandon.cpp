/*
 * Runs a piece of work and turns whatever it throws into a sentence for the user; a failed check's
 * sentence also goes to the one installed watcher.
 */
#include "UI/Abandon.h"

#include <exception>
#include <new>
#include <utility>
#include <wx/intl.h>
#include <wxQZ/Debug/Debug.h>

namespace {

FailedCheckWatcher& Watcher()
{
    static FailedCheckWatcher watcher;
    return watcher;
}

} // namespace

wxString RunOrAbandon(const std::function<void()>& work, const std::function<void()>& empty)
{
    try {
        work();
        return wxString();
    } catch (...) {
        // Whatever the work allocated is given back by now.
        const wxString why = WhyAbandoned();
        // Runs inside the handler, before the reason is returned; an exception from it would leave
        // RunOrAbandon.
        if (empty)
            empty();
        return why;
    }
}

wxString WhyAbandoned()
{
    try {
        // Rethrows the exception being handled to sort it by type, so a call outside a catch block
        // would end in std::terminate.
        throw;
    } catch (const std::bad_alloc&) {
        return _("there was not enough memory");
    } catch (const wxQZ::Debug::Failure& failure) {
        const wxString why
            = wxString::Format(_("a check failed (%s)"), wxString::FromUTF8(failure.getMessage()));
        if (Watcher())
            Watcher()(why);
        return why;
    } catch (const std::exception& error) {
        return wxString::Format(_("an unexpected fault (%s)"), wxString::FromUTF8(error.what()));
    } catch (...) {
        return _("an unexpected fault");
    }
}

FailedCheckWatcher WatchFailedChecks(FailedCheckWatcher watcher)
{
    // Hands back the watcher replaced, so that a caller can restore it.
    return std::exchange(Watcher(), std::move(watcher));
}
