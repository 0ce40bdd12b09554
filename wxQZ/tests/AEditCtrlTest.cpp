/*
 * Checks how an AEditCtrl activates, deactivates and destroys its extensions. PlainEdit is a
 * control without a window, and each Recorder writes what happens to it into a log that the tests
 * compare as a whole. Recorders write to the log even while being destroyed, so the log is
 * declared before the control that owns them.
 */
#include "wxQZ/UI/AEditCtrl.h"

#include "PromptRecorder.h"
#include "wxQZ/Debug/Debug.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The interface alone, with its value kept in members; clears its extensions only when
// told to, so the base's check can be seen.
class PlainEdit : public wxQZ::AEditCtrl {
public:
    explicit PlainEdit(bool clearsExtensions = true)
        : m_clears(clearsExtensions)
    {
    }
    // Clearing has to happen here: by the time the base's destructor runs, the PlainEdit part and
    // its overrides are gone.
    ~PlainEdit() override
    {
        if (m_clears)
            clearExtensions();
    }
    wxWindow* GetEditCtrl() override { return nullptr; }
    wxString GetValue() const override { return m_value; }
    void SetValue(const wxString& value) override { m_value = value; }
    void SetValue(const wxString& value, const wxString& defaultValue) override
    {
        m_default = defaultValue;
        SetValue(value);
    }
    wxString GetDefaultValue() const override { return m_default; }
    // Passes the current value back in, so only the default changes.
    void SetDefaultValue(const wxString& value) override { SetValue(GetValue(), value); }
    bool IsDefaultValue() const override { return GetValue() == m_default; }
    void SetToolTip(const wxString&) override { }
    void SetErrorTip(const wxString&) override { }
    wxQZ::Signal<void()>& textChangedSignal() const override { return m_signal; }
    void fireTextEnteredEvent() override { m_signal(); }

private:
    bool m_clears;
    wxString m_value;
    wxString m_default;
    // Mutable because textChangedSignal is const but hands out a reference through which callers
    // can change the signal.
    mutable wxQZ::SignalOwner<void()> m_signal;
};

class Recorder : public wxQZ::AEditCtrl::IExtension {
public:
    Recorder(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    ~Recorder() override { m_log.push_back("destroy " + m_name); }
    void activate(wxQZ::AEditCtrl&) override { m_log.push_back("activate " + m_name); }
    void deactivate(wxQZ::AEditCtrl&) override { m_log.push_back("deactivate " + m_name); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

} // namespace

TEST(AEditCtrl, ExtensionsLeaveInTheOrderTheyCame)
{
    std::vector<std::string> log;
    PlainEdit edit;
    edit.extend(std::make_unique<Recorder>("A", log));
    edit.extend(std::make_unique<Recorder>("B", log));
    EXPECT_EQ(edit.extensions().size(), 2u);
    edit.clearExtensions();
    EXPECT_TRUE(edit.extensions().empty());
    // Both extensions are deactivated before the first is destroyed, so none goes while another is
    // still active.
    EXPECT_EQ(log,
        (std::vector<std::string> {
            "activate A", "activate B", "deactivate A", "deactivate B", "destroy A", "destroy B" }));
    // A second call finds nothing to do, and the log stays at six entries.
    edit.clearExtensions();
    EXPECT_EQ(log.size(), 6u);
}

TEST(AEditCtrl, AControlThatForgetsItsExtensionsIsReportedNotThrown)
{
    PromptRecorder boxes(wxOK);
    std::vector<std::string> log;
    {
        // The inner block ends the control's life before the checks, while the recorder of message
        // boxes is still there to catch the report.
        PlainEdit careless(false);
        careless.extend(std::make_unique<Recorder>("A", log));
    }
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes[0].message.find("AEditCtrl extensions are not disconnected!"), std::string::npos);
    // There is no "deactivate A": the extension is still destroyed, but it never gets its chance
    // to disconnect.
    EXPECT_EQ(log, (std::vector<std::string> { "activate A", "destroy A" }));
}
