#pragma once

class wxComboBox;

// The toolkit's list box takes a turn of the mouse wheel over it as a pick of the next
// entry: an element would change while the user only scrolls the pane past it. After
// this call the turn passes the box by and scrolls whatever holds it, as over a label.
void PassWheelOver(wxComboBox& combo);
