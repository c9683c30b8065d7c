// Shared by the Flash export's tests: template packages made on the fly, a progress interface
// that records what it is told, a question put on a slide and a movie played in Chromium.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "model/base/kxprogress.h"

class CKXProject;
class CKXSlide;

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

// Where a learner answers a question: its choices (the right ones marked), its Submit button
// and the ids of its correct and incorrect messages.
struct QuestionSpots
{
    std::vector<wxRect> choices;
    std::vector<bool> correct;
    wxRect submit;
    int correctNote = 0;
    int wrongNote = 0;
};

// A default multiple-choice question on the slide, numbered from firstId as the insert command
// numbers it, worth 10 points with no limit of tries.
QuestionSpots AddQuestion(CKXProject& project, CKXSlide& slide, int firstId);

// The centre of a stage rectangle as a step of flash-play.mjs takes it: "[x,y]".
std::string Centre(const wxRect& r);

// Whether node, Chromium and the SWF player from `npm ci` in tests/templates/html5 are there.
bool CanPlay();

// Runs flash-play.mjs on the page with the steps (its plan written into dir); its verdict,
// "ok\n" when every step was met.
std::string Play(const std::filesystem::path& dir, const std::string& roots, const std::string& page, bool frame,
                 const std::string& steps);
// The same for a launch page opened from disk, by its path.
std::string PlayFromDisk(const std::filesystem::path& dir, const std::filesystem::path& page, const std::string& steps);

} // namespace flashtest
