// The button column beside the lists of the event editor's pages: "Move up", "Add", "Edit"
// (hidden, without function), "Remove" and "Move down" between two stretch spacers, with the
// program's icons in their normal and disabled states.
#pragma once

class wxBitmapButton;
class wxBoxSizer;
class wxWindow;

struct KXListButtonColumn
{
    wxBoxSizer* sizer = nullptr;
    wxBitmapButton* up = nullptr;
    wxBitmapButton* add = nullptr;
    wxBitmapButton* edit = nullptr;
    wxBitmapButton* remove = nullptr;
    wxBitmapButton* down = nullptr;
};

// The buttons are children of parent; the caller adds the sizer to its layout.
KXListButtonColumn kxCreateListButtonColumn(wxWindow* parent);
