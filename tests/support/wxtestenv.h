// wxWidgets set up once per test program as the application would have it: the toolkit
// initialised on the main thread and the application name "Pellora" (which names the
// per-user folders). Include in one source of a test program that needs wx.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <vector>

namespace kxtest {

class WxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(wxInitialize());
        wxAppConsole::GetInstance()->SetAppName("Pellora");
    }
    void TearDown() override { wxUninitialize(); }
};

// A log target that keeps every record, to check what was logged and at which level.
class CapturingLog : public wxLog
{
public:
    struct Record
    {
        wxLogLevel level;
        wxString msg;
        // Where the record says it comes from.
        wxString file;
        wxString func;
    };
    std::vector<Record> records;

    bool Contains(const wxString& part) const
    {
        for (const Record& r : records)
            if (r.msg.Contains(part))
                return true;
        return false;
    }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override
    {
        records.push_back({level, msg, wxString(info.filename ? info.filename : ""),
                           wxString(info.func ? info.func : "")});
    }
};

// Makes a CapturingLog the active target for its life, restoring the previous one after.
class ScopedCapture
{
public:
    ScopedCapture() : m_old(wxLog::SetActiveTarget(&log)) {}
    ~ScopedCapture() { wxLog::SetActiveTarget(m_old); }
    ScopedCapture(const ScopedCapture&) = delete;
    ScopedCapture& operator=(const ScopedCapture&) = delete;

    CapturingLog log;

private:
    wxLog* m_old;
};

} // namespace kxtest
