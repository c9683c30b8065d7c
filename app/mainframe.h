#pragma once

#include <wx/frame.h>

// The main window. Closing it ends the program.
class CKXMainFrame : public wxFrame
{
public:
    CKXMainFrame();
};
