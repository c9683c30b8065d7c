// A private home with settings, a scripted KXDocumentUI and real project files for the
// document tests.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/docview.h>

#include "document/kestrixdoc.h"
#include "document/kxbackupfolder.h"
#include "document/kxdocumentui.h"
#include "core/kxconfig.h"
#include "model/project/kxproject.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/project/kxslide.h"
#include "tests/support/testsupport.h"

namespace kxtest {

inline wxString P(const std::filesystem::path& path)
{
    return wxString::FromUTF8(path.string());
}

// Answers from queues and records what was asked. An empty queue answers Cancel.
class ScriptedUI : public KXDocumentUI
{
public:
    struct Shown
    {
        wxString text;
        wxString caption;
    };

    int Message(const wxString& text, const wxString& caption, long style, wxWindow*) override
    {
        if (goOnLoading && text.StartsWith("Error loading slide [")) {
            EXPECT_EQ(style & (wxYES_NO | wxCANCEL), wxYES_NO) << text;
            loadQuestions.push_back(text);
            return *goOnLoading;
        }
        messages.push_back({text, caption});
        if (whileShown)
            whileShown();
        return Next(answers, int(wxOK));
    }
    bool AskPassword(const wxString& message, wxWindow*, wxString& password) override
    {
        prompts.push_back(message);
        if (passwords.empty())
            return false;
        password = passwords.front();
        passwords.pop_front();
        return true;
    }
    wxString AskSaveAsPath(wxWindow*, const wxString& proposed) override
    {
        proposedSaveAs.push_back(proposed);
        return Next(saveAsPaths, wxString());
    }
    wxString AskRecoveryPath(wxWindow*) override { return Next(recoveryPaths, wxString()); }
    wxArrayString AskProjectFiles(wxWindow*, const wxString& folder) override
    {
        folders.push_back(folder);
        return projectFiles;
    }
    void PutRecentProject(const wxString& path) override
    {
        recent.push_back(path);
        if (onRecent)
            onRecent(path);
    }
    void ShowProgress(bool show, const wxString& text) override
    {
        if (show) {
            progress.push_back(text);
            if (whileProgress)
                whileProgress();
        }
    }

    void ShowBusyWindow(const wxString& text, wxWindow*) override
    {
        busy.push_back(text);
        busyShown = true;
    }
    void HideBusyWindow() override { busyShown = false; }

    void BeginTaskProgress(const wxString&, wxWindow*) override {}
    void EndTaskProgress() override {}
    bool StepTaskProgress(int value, const wxString&) override
    {
        steps.push_back(value);
        return cancelAtStep < 0 || int(steps.size()) < cancelAtStep;
    }
    int AskWithCheckBox(const wxString& text, const wxString&, bool& checked, wxWindow*) override
    {
        questions.push_back(text);
        checked = tickCheckBox;
        return Next(checkAnswers, int(wxID_NO));
    }

    std::vector<wxString> Texts() const
    {
        std::vector<wxString> texts;
        for (const Shown& shown : messages)
            texts.push_back(shown.text);
        return texts;
    }

    // Runs while each message is up, for what the user sees behind it.
    std::function<void()> whileShown;
    // Runs as each long operation's progress comes up.
    std::function<void()> whileProgress;
    // Where the program puts a project on its recent list.
    std::function<void(const wxString&)> onRecent;
    std::deque<int> answers;
    // When set, the answer to every question of an open that met a slide it could not read
    // whole, kept apart from the other messages in loadQuestions.
    std::optional<int> goOnLoading;
    std::vector<wxString> loadQuestions;
    std::deque<wxString> passwords;
    std::deque<wxString> saveAsPaths;
    std::vector<wxString> proposedSaveAs;
    std::deque<wxString> recoveryPaths;
    wxArrayString projectFiles;
    std::vector<wxString> folders;
    std::vector<Shown> messages;
    std::vector<wxString> prompts;
    std::vector<wxString> recent;
    std::vector<wxString> progress;
    std::vector<wxString> busy;
    bool busyShown = false;
    std::vector<int> steps;
    int cancelAtStep = -1; // the step (counting from 1) that reports a cancel
    std::deque<int> checkAnswers;
    bool tickCheckBox = false;
    std::vector<wxString> questions;

private:
    template <class T, class U>
    static T Next(std::deque<T>& queue, U fallback)
    {
        if (queue.empty())
            return T(fallback);
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

// Records the hints the document hands its views.
class RecordingView : public wxView
{
public:
    // Leaves the document alone: removing its last view would delete it.
    ~RecordingView() override { m_viewDocument = nullptr; }
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView*, wxObject* hint) override
    {
        const auto* info = wxDynamicCast(hint, CKXUpdateViewInfo);
        codes.push_back(info ? info->GetCode() : -1);
    }
    std::vector<int> codes;
};

class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        auto ui = std::make_unique<ScriptedUI>();
        m_ui = ui.get();
        kxSetDocumentUI(std::move(ui));
    }
    void TearDown() override
    {
        // As the program does on exit: the text pictures' worker may be inside the renderer
        // client, which the singletons' end at exit deletes while the worker still runs.
        kxStopTextPictureWorker();
        kxSetDocumentUI(nullptr);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // A saved project file with one slide per letter of slides.
    std::filesystem::path MakeProject(const std::string& file, const std::string& slides = "AB",
                                      const wxString& password = wxString())
    {
        const std::filesystem::path path = m_dir / file;
        CKXProject project;
        EXPECT_EQ(project.Create(P(path), true, "Demo", password), 0);
        for (char letter : slides) {
            auto* slide = new CKXSlide();
            slide->SetName(wxString(letter));
            project.AddSlide(slide);
        }
        EXPECT_EQ(project.Save(), 0);
        return path;
    }

    // A document as the template makes it, with its history.
    static std::unique_ptr<CKestrixDoc> NewDocument()
    {
        auto doc = std::make_unique<CKestrixDoc>();
        doc->SetCommandProcessor(doc->OnCreateCommandProcessor());
        return doc;
    }

    template <class View = RecordingView>
    static std::unique_ptr<View> Attach(CKestrixDoc& doc)
    {
        auto view = std::make_unique<View>();
        view->SetDocument(&doc);
        return view;
    }

    static std::vector<std::string> SlideNames(CKXProject& project)
    {
        std::vector<std::string> names;
        for (CKXSlide* slide : project.GetSlideList())
            names.push_back(slide->GetName().utf8_string());
        return names;
    }

    static std::vector<std::filesystem::path> BackupFiles()
    {
        std::vector<std::filesystem::path> files;
        const std::filesystem::path folder = kxGetBackupFolder().utf8_string();
        if (std::filesystem::exists(folder))
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        return files;
    }

    TempHome m_home;
    TempDir m_dir;
    ScriptedUI* m_ui = nullptr;
};

} // namespace kxtest
