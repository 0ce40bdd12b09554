#pragma once

#include "ToolkitAsserts.h"
#include "rtest/WxTest.h"
#include "wxQZ/EventManager.h"
#include "wxQZ/ParamPanel/PP_String.h"
#include "wxQZ/ParamPanel/ParamPanel.h"
#include "wxQZ/ParamPanel/ParamPanelEvents.h"
#include "wxQZ/ParamSource/XMLParamSource.h"
#include "wxQZ/UI/TextCtrl.h"

#include <string>
#include <vector>
#include <wx/frame.h>

// The first window below root (root included) that is a T editing path.
template<class T>
T* FindElement(wxWindow* root, const wxString& path)
{
    std::vector<wxWindow*> pending { root };
    while (!pending.empty()) {
        wxWindow* window = pending.back();
        pending.pop_back();
        if (auto* element = dynamic_cast<T*>(window); element && element->GetPath() == path)
            return element;
        for (wxWindow* child : window->GetChildren())
            pending.push_back(child);
    }
    return nullptr;
}

// What a user's typing does to the field: the text changes and the toolkit reports it.
inline void Type(wxQZ::PP_String* element, const wxString& text)
{
    element->GetTextCtrl()->wxTextCtrl::SetValue(text);
}

inline bool IsLightRed(wxQZ::PP_String* element)
{
    return element->GetTextCtrl()->GetBackgroundColour() == wxColour(255, 200, 200);
}

// Records the change announcements on the event bus while it lives.
class ChangeRecorder {
public:
    struct Change {
        std::string path;
        std::string text;
        int valid;
    };

    ChangeRecorder()
    {
        wxQZ::EventManager::Get().Connect(wxQZ::ppEVT_CHANGED,
            new wxQZ::EventManager::Handler<ChangeRecorder, wxQZ::ParamPanelEvent>(
                this, &ChangeRecorder::OnChanged));
    }
    ~ChangeRecorder() { wxQZ::EventManager::Get().Disconnect(this); }
    ChangeRecorder(const ChangeRecorder&) = delete;
    ChangeRecorder& operator=(const ChangeRecorder&) = delete;

    const Change& Last() const { return changes.back(); }

    std::vector<Change> changes;

private:
    void OnChanged(wxQZ::ParamPanelEvent& event)
    {
        changes.push_back({ event.GetPath().utf8_string(), event.GetString().utf8_string(), event.GetInt() });
        event.Skip();
    }
};

// A frame to hold panels and a source for them to edit.
class PanelTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        m_frame = new wxFrame(nullptr, wxID_ANY, "panel");
    }

    void TearDown() override
    {
        EXPECT_EQ(ToolkitAsserts::Messages(), std::vector<std::string>()) << "the toolkit's checks failed";
        rtest::WxTest::TearDown();
    }

    wxQZ::ParamPanel* Build(const std::string& layout, const wxString& filters = wxString(),
        wxQZ::AParamSource* source = nullptr, wxWindow* parent = nullptr)
    {
        auto* panel = new wxQZ::ParamPanel(source ? source : &m_source);
        if (!filters.empty())
            panel->AllowFilter(filters);
        EXPECT_TRUE(panel->Create(parent ? parent : m_frame, wxString::FromUTF8(layout))) << layout;
        return panel;
    }

    // A panel of one page that holds the given content.
    wxQZ::ParamPanel* Page(const std::string& content, const std::string& pageAttributes = "")
    {
        return Build("<config_layout><page" + pageAttributes + ">" + content + "</page></config_layout>");
    }

    ToolkitAsserts m_asserts;
    wxFrame* m_frame = nullptr;
    wxQZ::XMLParamSource m_source;
};
