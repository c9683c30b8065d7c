// How long project operations (open, save, backup, export) report progress and learn
// whether to go on, without the model ever showing a window itself: the document and the
// dialogs implement it for their displays.
#pragma once

#include <wx/string.h>

class CKXProgressManager
{
public:
    virtual ~CKXProgressManager() = default;

    // value >= 0: percent done, with an optional text. value < 0: an error whose message is
    // the text; an implementation may ask the user whether to continue. False: stop.
    virtual bool UpdateProgress(int value, const wxString& text);
    virtual bool UpdateStatus(const wxString& text);
    // The application's own progress (the main window's status bar), beside the operation's:
    // percent done and, when not empty, the step's text. Nothing by default.
    virtual void UpdateAppProgress(int /*value*/, const wxString& /*text*/) {}
};
