#pragma once

#include <vector>
#include <wx/bitmap.h>
#include <wx/dnd.h>

class ElementDataObject;
namespace ABCD {
class Element;
}

// The icons of the first (up to) four elements whose type has one, side by side on a
// transparent strip; an element whose icon cannot be made gives its place to the next.
// Invalid when none has an icon.
wxImage ElementIconStrip(const std::vector<ABCD::Element*>& elements);

// Drags elements: the toolkit's drag of the data object, showing the icon strip of the
// dragged elements next to the pointer. The toolkit draws the strip itself as the drag
// icon, because a picture drawn over the whole screen by the program cannot be shown on
// every desktop. Commands of the remote control wait while the drag runs.
class ElementDropSource : public wxDropSource {
public:
    ElementDropSource(ElementDataObject& data, wxWindow* window);

    wxDragResult DoDragDrop(int flags = wxDrag_CopyOnly) override;

private:
    ElementDataObject& m_data;
};
