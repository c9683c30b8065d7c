#include "app/mainframe.h"

CKXMainFrame::CKXMainFrame()
    : wxFrame(nullptr, wxID_ANY, "Pellora", wxDefaultPosition, wxSize(1024, 720))
{
}
