#pragma once

#include "file/ABCDFileManager.h"

#include <list>
#include <memory>
#include <wx/cmdproc.h>

// Several commands of one user action as one undo step, named after the block. The
// commands already ran when they were pushed: recording the block runs nothing again;
// redo runs them in order, undo in reverse order.
class ABCDFileManager::BlockCommand : public wxCommand {
public:
    explicit BlockCommand(const wxString& name);

    // Runs `cmd` and keeps it when it succeeds; deletes it otherwise.
    bool Submit(wxCommand* cmd);

    bool Do() override;
    bool Undo() override;

    // While open: the nesting depth; 0 when it is being recorded; -1 once recorded.
    int ref = 0;
    std::list<std::unique_ptr<wxCommand>> commands;
};

// Holds a block open on one document for its lifetime, so that every way out of an
// action closes it exactly once. The document is fixed when the block opens, also when
// it was named by the empty name and another document becomes active meanwhile.
class ScopedBlockCommand {
public:
    ScopedBlockCommand(const wxString& blockName, const wxString& name = wxString());
    ~ScopedBlockCommand();
    ScopedBlockCommand(const ScopedBlockCommand&) = delete;
    ScopedBlockCommand& operator=(const ScopedBlockCommand&) = delete;

    // Whether the block opened (the document exists).
    bool IsOpen() const { return m_open; }
    // The name of the document the block belongs to.
    const wxString& GetName() const { return m_name; }
    // Closes the block now; the result of EndBlockCommand (false: nothing recorded).
    bool End();

private:
    wxString m_name;
    bool m_open = false;
};
