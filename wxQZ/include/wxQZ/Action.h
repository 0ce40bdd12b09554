#pragma once

#include "wxQZ/Export.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>
#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/window.h>

class wxButton;
class wxCheckBox;
class wxMenu;
class wxMenuItem;
class wxTextCtrl;
class wxToolBar;
class wxToolBarToolBase;
class wxWindow;

namespace wxQZ {

// One named user command, shown at once as menu items, tools, buttons, check boxes
// and text controls, all kept in step with its state; their commands become one call
// of its handler. Actions are created and owned by the ActionManager.
class WXQZ_API Action : public wxEvtHandler {
public:
    using Method = void (wxEvtHandler::*)(wxCommandEvent&);

    enum EUpdateFlags : std::uint32_t {
        ACTION_UPDATE_TEXT = 1,
        ACTION_UPDATE_TIP = 2,
        ACTION_UPDATE_ICON = 4,
        ACTION_UPDATE_ENABLED = 8,
        ACTION_UPDATE_CHECKED = 16,
        ACTION_UPDATE_KIND = 32,
    };
    // Everything a freshly bound control needs, and what a new menu item or tool needs.
    static constexpr long UPDATE_CONTROL = 223;
    static constexpr long UPDATE_NEW_ITEM = ACTION_UPDATE_ENABLED | ACTION_UPDATE_CHECKED;

    // id -1 takes a fresh identifier from the toolkit.
    Action(const wxString& name, wxEvtHandler* handler, Method method, long id = -1);
    Action(const wxString& name, std::function<void()> function, long id = -1);
    ~Action() override;

    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    Action& SetLabel(const wxString& label);
    Action& SetTip(const wxString& tip);
    Action& SetAccelerator(const wxString& key);
    // "label<TAB>key<TAB>tip"; empty key or tip parts keep the stored values.
    Action& SetExtendedLabel(const wxString& text);
    Action& SetIcon(const wxBitmap& icon);
    Action& SetIcon(const wxString& name);
    Action& SetBadIcon(const wxBitmap& icon);
    Action& SetBadIcon(const wxString& name);
    Action& Enable(bool enable = true);
    Action& ForceEnabled(bool force = true);
    Action& Check(bool check = true);
    Action& Checkable(bool checkable = true);
    Action& SetCategory(const wxString& category);

    const wxString& GetName() const { return m_name; }
    long GetId() const { return m_id; }
    const wxString& GetLabel() const { return m_label; }
    const wxString& GetAccelerator() const { return m_key; }
    const wxString& GetTip() const { return m_tip; }
    const wxString& GetCategory() const { return m_category; }
    const wxBitmap& GetIcon() const { return m_icon.Get(); }
    const wxBitmap& GetBadIcon() const { return m_badIcon.Get(); }
    bool IsEnabled() const { return m_enabled; }
    bool IsChecked() const { return m_checked; }
    int GetKind() const { return m_kind; }
    bool IsCheckable() const { return m_kind == wxITEM_CHECK; }
    wxEvtHandler* GetHandler() const { return m_handler; }
    // The menu caption: label, and TAB and key when there is a key.
    wxString GetCaption() const;

    void Update(long flags);
    void Lock() { ++m_lock; }
    // Pushes what was requested while locked when the outermost lock goes; an unlock
    // without a lock is reported and changes nothing.
    void Unlock();

    // Holds the update lock for its lifetime.
    class UpdateLock {
    public:
        explicit UpdateLock(Action& action)
            : m_action(action)
        {
            m_action.Lock();
        }
        ~UpdateLock() { m_action.Unlock(); }
        UpdateLock(const UpdateLock&) = delete;
        UpdateLock& operator=(const UpdateLock&) = delete;

    private:
        Action& m_action;
    };

    void UpdateMenuItem(wxMenuItem* item, long flags);
    void UpdateToolItem(wxToolBarToolBase* tool, long flags);
    void UpdateButton(wxButton* button, long flags);
    void UpdateCheckBox(wxCheckBox* checkBox, long flags);
    void UpdateTextCtrl(wxTextCtrl* text, long flags);

    // An untracked item belongs to its menu alone: never updated or removed by the action.
    wxMenuItem* InsertIntoMenu(wxMenu* menu, int pos, bool untracked = false);
    bool AppendToMenu(wxMenu* menu, bool untracked = false);
    bool AppendToToolbar(wxToolBar* toolBar);
    void RemoveFromMenu(wxMenu* menu, bool destroyItem = true);
    void RemoveFromToolbar(wxToolBar* toolBar, bool deleteTool = true);

    bool HandleButton(wxButton* button);
    bool HandleCheckBox(wxCheckBox* checkBox);
    bool HandleTextControl(wxTextCtrl* text);
    void ReleaseButton(wxButton* button);
    void ReleaseCheckBox(wxCheckBox* checkBox);
    void ReleaseTextControl(wxTextCtrl* text);
    void ReleaseAllFor(wxWindow* parent);
    void Clear();
    // Delivers events of eventType with identifier id that reach handler to OnCommand,
    // until the action or a handler that is a window goes.
    void ConnectEvent(wxEvtHandler* handler, long id, wxEventType eventType);

    void Call(wxCommandEvent& event) const;
    void Call() const;

    void OnCommand(wxCommandEvent& event);
    void OnTextUpdate(wxCommandEvent& event);

private:
    // A picture of the action: a bitmap, or the icon store's default, which is read only
    // when a menu, a tool or a caller shows it, as reading it loads the toolkit's icon
    // theme.
    class Picture {
    public:
        void Set(const wxBitmap& bitmap);
        // The store's picture of that name, or the default where the store has none.
        void SetNamed(const wxString& name);
        void SetDefault();
        const wxBitmap& Get() const;

    private:
        mutable wxBitmap m_bitmap;
        mutable bool m_default = false;
    };

    bool HasHandler() const;
    bool EffectiveEnabled() const;
    void RunHandler(wxCommandEvent& event) const;
    void OnControlDestroyed(wxWindowDestroyEvent& event);
    void Init(long id);

    std::int32_t m_lock = 0;
    std::uint32_t m_pendingFlags = 0;
    long m_id;
    wxString m_name;
    wxString m_category;
    wxString m_key;
    wxString m_label;
    wxString m_tip;
    Picture m_icon;
    Picture m_badIcon;
    bool m_enabled;
    bool m_forceEnabled = false;
    std::int32_t m_kind = wxITEM_NORMAL;
    bool m_checked = false;
    wxEvtHandler* m_handler = nullptr;
    Method m_method = nullptr;
    std::function<void()> m_function;
    std::map<wxMenu*, wxMenuItem*> m_menuItems;
    std::map<wxToolBar*, wxToolBarToolBase*> m_toolItems;
    std::vector<wxButton*> m_buttons;
    std::vector<wxCheckBox*> m_checkBoxes;
    std::vector<wxTextCtrl*> m_textCtrls;
    struct Connection {
        wxEvtHandler* handler;
        long id;
        wxEventType type;
    };
    std::vector<Connection> m_connections;
};

} // namespace wxQZ
