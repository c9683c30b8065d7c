#pragma once

#include <wx/app.h>

class CKXMainFrame;

// The application object: start-up in OnInit, shut-down in OnExit.
class CKestrixApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;

private:
    CKXMainFrame* m_pMainFrame = nullptr; // owned by wx once shown
};

wxDECLARE_APP(CKestrixApp);
