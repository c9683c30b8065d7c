// What the benchmark programs that show real windows share: a toolkit started on the display
// with its own settings folder, and a document with an undo history over a bench project.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/image.h>
#include <wx/log.h>

#include "commands/kxcommand.h"
#include "commands/kxdocobserver.h"
#include "core/kxconfig.h"
#include "graphics/context/contextbase.h"
#include "model/project/kxproject.h"

namespace kxbench {

class GuiBenchDocument : public KXCommandDocument
{
public:
    CKXProject* GetProject() const override { return project; }
    void UpdateViews(const CKXUpdateViewInfo& hint) override { DeliverHint(hint); }
    void StopNarrationRecording() override {}
    void CheckRecordingMarks() override { SetMarksNeedCheck(false); }
    void SetTimelinePosition(wxInt64, int) override {}
    void SetTimelineRange(wxInt64, wxInt64) override {}
    bool SubmitCommand(std::unique_ptr<KXCommand> command) override
    {
        ++commands;
        return history.Submit(command.release(), true);
    }

    CKXProject* project = nullptr;
    wxCommandProcessor history{-1};
    int commands = 0;
};

// Starts the toolkit, the graphics and the settings, with HOME and the XDG folders in a
// fresh folder under the temporary one (named after name and the process), and stops them
// again, removing the folder. Started() is false, the reason printed, when there is no
// display or something failed to start; main then returns 2.
class GuiBenchSession
{
public:
    GuiBenchSession(int& argc, char** argv, const char* name)
        : m_work(std::filesystem::temp_directory_path() /
                 ("pellora_" + std::string(name) + "_bench_" + std::to_string(::getpid())))
    {
        if (!std::getenv("DISPLAY")) {
            std::fprintf(stderr, "needs a display: run it under xvfb-run\n");
            return;
        }
        std::filesystem::create_directories(m_work / "home");
        setenv("HOME", (m_work / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_work / "home" / ".local" / "share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_work / "home" / ".config").c_str(), 1);
        wxApp::SetInstance(new GuiBenchApp);
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
            std::fprintf(stderr, "no toolkit\n");
            return;
        }
        m_toolkit = true;
        if (!CKXGraphicsContext::StartupKXGraphics() || !KXSingleton<KXConfig>::Get()->InitConfigurations()) {
            std::fprintf(stderr, "no graphics or settings\n");
            return;
        }
        m_started = true;
    }
    ~GuiBenchSession()
    {
        if (m_started) {
            KXSingleton<KXConfig>::DestroyInstance();
            CKXGraphicsContext::ShutdownKXGraphics();
        }
        if (m_toolkit)
            wxEntryCleanup();
        std::error_code ignored;
        std::filesystem::remove_all(m_work, ignored);
    }
    GuiBenchSession(const GuiBenchSession&) = delete;
    GuiBenchSession& operator=(const GuiBenchSession&) = delete;

    bool Started() const { return m_started; }
    const std::filesystem::path& GetWorkDir() const { return m_work; }
    // Creates the project "bench.lwproj" in the work folder; false (printed) when it fails.
    bool CreateProject(CKXProject& project) const
    {
        if (project.Create(wxString::FromUTF8((m_work / "bench.lwproj").string()), true, "Bench", wxString()) != 0) {
            std::fprintf(stderr, "no project\n");
            return false;
        }
        return true;
    }
    // Lets the windows shown settle: layout, first paints.
    static void Settle()
    {
        for (int i = 0; i < 50; ++i)
            wxTheApp->Yield(true), wxMilliSleep(5);
    }

private:
    class GuiBenchApp : public wxApp
    {
    public:
        // As the program's own start does: without the image handlers every picture a bench
        // loads fails. Messages go to the standard error, since a modal box would wait for a
        // click no one gives; the toolkit's debugging chatter stays out of the report.
        bool OnInit() override
        {
            wxInitAllImageHandlers();
            delete wxLog::SetActiveTarget(new wxLogStderr);
            wxLog::SetLogLevel(wxLOG_Info);
            return true;
        }
    };

    std::filesystem::path m_work;
    bool m_toolkit = false;
    bool m_started = false;
};

} // namespace kxbench
