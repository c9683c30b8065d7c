// Shared by the Flash export's tests: template packages made on the fly and a progress
// interface that records what it is told.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "model/base/kxprogress.h"

namespace flashtest {

struct Entry
{
    std::string src, dest, type, action, bytes;
};

// A Flash template package: the template block's extra members (toolbar, margin) as JSON
// text, and its files.
void MakePackage(const std::filesystem::path& path, const std::string& templateExtra, const std::vector<Entry>& entries);

// Answers "go on" except at the text stopAt; errors (value -1) are kept like progress.
class FakeProgress : public CKXProgressManager
{
public:
    bool UpdateProgress(int value, const wxString& text) override
    {
        values.push_back(value);
        texts.push_back(text);
        return stopAt.empty() || text != stopAt;
    }
    // The calls that only let events run (during media conversions); stopStatusAt > 0 answers
    // "stop" at that call.
    bool UpdateStatus(const wxString&) override { return ++statusCalls != stopStatusAt; }
    void UpdateAppProgress(int value, const wxString& text) override { appProgress.emplace_back(value, text); }
    std::vector<std::pair<int, wxString>> appProgress;
    std::vector<int> values;
    std::vector<wxString> texts;
    wxString stopAt;
    int statusCalls = 0;
    int stopStatusAt = 0;
};

} // namespace flashtest
