// Collects what an export thread reports to its event handler: its end, its failure text and
// the questions it asked.
#pragma once

#include <vector>

#include <wx/event.h>

#include "export/html5/kxajaxgenerator.h"

namespace kxtest {

class ExportWaiter : public wxEvtHandler
{
public:
    ExportWaiter()
    {
        Bind(kxEVT_THREAD_COMPLETED, [this](CKXThreadEvent&) { done = true; });
        Bind(kxEVT_THREAD_FAILED, [this](CKXThreadEvent& e) {
            done = true;
            failure = e.GetString();
        });
        Bind(kxEVT_THREAD_QUESTION, [this](CKXThreadEvent& e) { questions.push_back(e.GetString()); });
        Bind(kxEVT_THREAD_PROGRESS, [](CKXThreadEvent&) {});
    }
    void Reset()
    {
        done = false;
        failure.clear();
        questions.clear();
    }

    bool done = false;
    wxString failure;
    std::vector<wxString> questions;
};

} // namespace kxtest
