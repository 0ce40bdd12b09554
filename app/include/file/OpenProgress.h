#pragma once

#include "Progress.h"

#include <wx/string.h>
#include <wxgChart/wxgProgress.h>

class ABCDFile;

// What a long open shows: once it has taken longer than the delay (a second in the
// program), the toolkit's progress dialog, with its Cancel button. The open asks it at
// every element while the file is parsed, the elements are built and their parameters
// read, and between its steps; the long work that showing the document sets off (its
// tree filled, its beam evaluated for the plot) asks it through GoOnWithOpen(), and the
// loads of the documents it embeds through GoOnWithOpenInCourse(). After a Cancel the open
// stops and undoes what it did.
class OpenProgress {
public:
    // How often the dialog is updated while the document is read: often enough to move
    // and to take a click, seldom enough to cost nothing.
    static constexpr long UpdateEveryMs = 50;
    // How long an open goes before it shows its progress.
    static constexpr long DelayMs = 1000;

    // Replaces the dialog, for every open from now on, shown after `delayMs` and updated
    // every `everyMs`; tests script their own answers.
    static void SetFactory(Progress::Factory factory, long delayMs, long everyMs = UpdateEveryMs);
    // The toolkit's dialog after a second.
    static void SetDefaultFactory();

    // The open of `document` from the file `fileName`.
    OpenProgress(const ABCDFile& document, const wxString& fileName);
    // Other work that puts as much into `document` as an open (a paste of many
    // elements), shown and asked as an open is, under its own title and message.
    OpenProgress(const ABCDFile& document, const wxString& title, const wxString& message);
    ~OpenProgress();
    OpenProgress(const OpenProgress&) = delete;
    OpenProgress& operator=(const OpenProgress&) = delete;

    // False once the user asked to stop. Cheap enough to be asked at every element:
    // the dialog is updated a few times a second, or at once with `now` (between steps).
    bool GoOn(bool now);

    // Asked by long work for a document, which may be the one an open in course
    // shows: false once the user cancelled the open of that document; true for any
    // other document, and when no open is in course. As cheap as GoOn().
    static bool GoOnWithOpen(const ABCDFile& document);
    // Asked by the load of a document that the innermost open in course needs on its way,
    // one its document embeds: false once the user cancelled that open; true when no open
    // is in course. As cheap as GoOn().
    static bool GoOnWithOpenInCourse();
    // Whether the user cancelled the innermost open in course.
    static bool OpenInCourseCancelled();

private:
    // The innermost open in course; each one knows the one it runs inside.
    static OpenProgress*& InCourse();

    OpenProgress* m_outer;
    // Compared only: the open may drop it before it ends.
    const ABCDFile* m_document;
    wxgChart::wxgDelayedProgress m_progress;
    long m_steps = 0;
    bool m_cancelled = false;
};
