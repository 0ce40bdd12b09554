#pragma once

#include "rtest/WxTest.h"
#include "wxQZ/Action.h"
#include "wxQZ/ActionManager.h"
#include "wxQZ/Config.h"
#include "wxQZ/MasterManager.h"
#include "wxQZ/UI/UIManager.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>
#include <wx/menu.h>
#include <wx/toolbar.h>

// The declaration tree as text: children joined by ",", a menu as its text followed by
// its children in brackets: "Main[&File[FileNew,FileOpen],E&dit[Copy]]".
inline std::string Dump(const wxQZ::UIManager::MenuItem& item)
{
    std::string text;
    for (const wxQZ::UIManager::MenuItem& child : item.m_children) {
        if (!text.empty())
            text += ",";
        text += child.m_text.utf8_string();
        if (child.IsMenu())
            text += "[" + Dump(child) + "]";
    }
    return text;
}

// A built menu as text: item labels as shown (mnemonics kept, accelerators dropped),
// "|" for a separator, a sub-menu's items in brackets after its label.
inline std::string Dump(const wxMenu& menu)
{
    std::string text;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (!text.empty())
            text += ",";
        if (item->IsSeparator()) {
            text += "|";
            continue;
        }
        text += item->GetItemLabel().BeforeFirst('\t').utf8_string();
        if (const wxMenu* sub = item->GetSubMenu())
            text += "[" + Dump(*sub) + "]";
    }
    return text;
}

// A menu bar as text: each menu's title followed by its items in brackets.
inline std::string Dump(const wxMenuBar& bar)
{
    std::string text;
    for (size_t i = 0; i < bar.GetMenuCount(); ++i) {
        if (!text.empty())
            text += ",";
        text += bar.GetMenuLabel(i).utf8_string() + "[" + Dump(*bar.GetMenu(i)) + "]";
    }
    return text;
}

// A toolbar as text: the labels of its tools, separators as "|".
inline std::string Dump(const wxToolBar& toolBar)
{
    std::string text;
    for (size_t i = 0; i < toolBar.GetToolsCount(); ++i) {
        if (!text.empty())
            text += ",";
        const wxToolBarToolBase* tool = toolBar.GetToolByPos(static_cast<int>(i));
        text += tool->IsSeparator() ? std::string("|") : tool->GetLabel().utf8_string();
    }
    return text;
}

inline std::string XmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += "&#9;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The handler object of the actions that tests register; counts their commands.
class TestCommands : public wxEvtHandler {
public:
    void OnDo(wxCommandEvent&) { ++calls; }
    int calls = 0;
};

// Each test gets settings of its own, written before the menu builder starts, and
// leaves no singleton behind.
class MenuSettingsTest : public rtest::WxTest {
protected:
    // Actions of these names that count their commands in m_commands.
    void RegisterActions(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            wxQZ::ActionManager::Get().RegisterAction(
                name, &m_commands, static_cast<wxQZ::Action::Method>(&TestCommands::OnDo));
    }

    // The menu additions kept in the settings, as (menu path, specification) pairs.
    void LoadMenuSettings(const std::vector<std::pair<std::string, std::string>>& additions)
    {
        std::string node = "<menus><menu menuCount=\"" + std::to_string(additions.size())
            + "\" actionsCount=\"" + std::to_string(additions.size()) + "\"";
        for (size_t i = 0; i < additions.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            node += " menu" + n + "=\"" + XmlEscape(additions[i].first) + "\" actions" + n + "=\""
                + XmlEscape(additions[i].second) + "\"";
        }
        WriteMenuSettings(node + "/></menus>");
    }

    // Settings whose root holds the given XML.
    void WriteMenuSettings(const std::string& inner)
    {
        const std::string dir = rtest::MakeTempDir("menus");
        const std::string file = dir + "/Resonara.config";
        ASSERT_TRUE(rtest::WriteFile(
            file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>" + inner + "</config>\n"));
        ASSERT_TRUE(wxQZ::Config::Load(wxString::FromUTF8(file), nullptr));
    }

    void TearDown() override
    {
        // The registry keeps its actions to the end; the test's own go with the test,
        // while the menus they were put into still exist.
        if (wxQZ::ActionManager::M_instance)
            wxQZ::ActionManager::M_instance->UnRegisterActionsFor(&m_commands);
        rtest::WxTest::TearDown();
        wxQZ::MasterManager::ShutDown();
        wxQZ::Config::M_fileName.clear();
        wxQZ::Config::M_filePath.clear();
    }

    TestCommands m_commands;
};
