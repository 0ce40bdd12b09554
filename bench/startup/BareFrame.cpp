// The floor of a start: a program that shows one empty toolkit frame and waits.
#include <wx/app.h>
#include <wx/frame.h>

// Outside an anonymous namespace: the toolkit's app macro declares an accessor for it.
class BareApp : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bare frame");
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(BareApp);
