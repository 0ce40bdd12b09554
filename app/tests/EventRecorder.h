#pragma once

#include "file/ABCDEvents.h"

#include <ResonaraModel/ABCDElement.h>
#include <string>
#include <vector>
#include <wxQZ/EventManager.h>

// Listens on the event bus to the seven document and element events for as long as it
// lives and keeps each as one line, in the order of arrival:
//   "OPENED <name>", "SAVED_AS <old>|<new>", "CLOSING <name>", "CLOSED <name>",
//   "ACTIVATED <int> <name>", "MODIFIED <int> <name>", "SELECT <element id or 0>".
// Names are written relative to `base` when they start with it, so tests compare short
// names.
class EventRecorder {
public:
    explicit EventRecorder(std::string base = std::string())
        : m_base(std::move(base))
    {
        auto& bus = wxQZ::Manager<wxQZ::EventManager>::Get();
        using H = wxQZ::EventManager::Handler<EventRecorder, wxCommandEvent>;
        bus.Connect(wxEVT_ABCDFILE_OPENED, new H(this, &EventRecorder::OnFile));
        bus.Connect(wxEVT_ABCDFILE_SAVED_AS, new H(this, &EventRecorder::OnFile));
        bus.Connect(wxEVT_ABCDFILE_CLOSING, new H(this, &EventRecorder::OnFile));
        bus.Connect(wxEVT_ABCDFILE_CLOSED, new H(this, &EventRecorder::OnFile));
        bus.Connect(wxEVT_ABCDFILE_ACTIVATED, new H(this, &EventRecorder::OnFile));
        bus.Connect(wxEVT_ABCDFILE_MODIFIED, new H(this, &EventRecorder::OnFile));
        bus.Connect(wxEVT_ABCDELEMENT_SELECT,
            new wxQZ::EventManager::Handler<EventRecorder, ABCDElementEvent>(this, &EventRecorder::OnSelect));
    }
    ~EventRecorder() { wxQZ::Manager<wxQZ::EventManager>::Get().Disconnect(this); }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    // The lines recorded so far, and a fresh start.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }

    std::vector<std::string> lines;
    // A veto for the next CLOSING events while set.
    bool vetoClosing = false;

private:
    std::string Short(const wxString& name) const
    {
        std::string text = name.utf8_string();
        if (!m_base.empty() && text.compare(0, m_base.size(), m_base) == 0)
            text.erase(0, m_base.size());
        return text;
    }

    void OnFile(wxCommandEvent& event)
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_ABCDFILE_OPENED)
            lines.push_back("OPENED " + Short(event.GetString()));
        else if (type == wxEVT_ABCDFILE_SAVED_AS) {
            const wxString text = event.GetString();
            lines.push_back("SAVED_AS " + Short(text.BeforeFirst('\n')) + "|" + Short(text.AfterFirst('\n')));
        } else if (type == wxEVT_ABCDFILE_CLOSING) {
            lines.push_back("CLOSING " + Short(event.GetString()));
            if (vetoClosing)
                static_cast<wxNotifyEvent&>(event).Veto();
        } else if (type == wxEVT_ABCDFILE_CLOSED)
            lines.push_back("CLOSED " + Short(event.GetString()));
        else if (type == wxEVT_ABCDFILE_ACTIVATED)
            lines.push_back("ACTIVATED " + std::to_string(event.GetInt()) + " " + Short(event.GetString()));
        else if (type == wxEVT_ABCDFILE_MODIFIED)
            lines.push_back("MODIFIED " + std::to_string(event.GetInt()) + " " + Short(event.GetString()));
    }

    void OnSelect(ABCDElementEvent& event)
    {
        const ABCD::Element* element = event.GetElement();
        lines.push_back("SELECT " + std::to_string(element ? element->GetId() : 0));
    }

    std::string m_base;
};
