// A real project with one slide and a note, a document with an undo history over it, and a
// Properties panel in a frame that plays the project window.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/frame.h>

#include <wx/sizer.h>

#include "commands/kxcontrolcmdaction.h"
#include "editors/propgrid/kxpropertygridpage.h"
#include "editors/propgrid/kxpropgridpanel.h"
#include "model/library/kxtemplatemanager.h"
#include "tests/commands/commandtestutil.h"
#include "tests/support/testsupport.h"

namespace kxtest {

class HistoryDocument : public TestDocument
{
public:
    bool SubmitCommand(std::unique_ptr<KXCommand> command) override
    {
        return command && history.Submit(command.release(), true);
    }
    int GetActiveWindowMode() const override { return activeWindowMode; }
    wxCommandProcessor history;
    int activeWindowMode = 0;
};

class PropGridHostFrame : public wxFrame, public KXPropGridHost
{
public:
    explicit PropGridHostFrame(KXCommandDocument* document)
        : wxFrame(nullptr, wxID_ANY, "Project", wxDefaultPosition, wxSize(420, 640)), m_document(document)
    {
    }
    KXCommandDocument* GetPropGridDocument() const override { return m_document; }
    void SetPropGridCaption(const wxString& text) override
    {
        caption = text;
        ++captionCalls;
    }

    wxString caption = "(unset)";
    int captionCalls = 0;

private:
    KXCommandDocument* m_document;
};

// A page with a fixed score per name and, on the "Control" page, a text row "name" whose edit
// renames every note given to it.
class ScriptedPage : public CKXPropertyGridPage
{
public:
    explicit ScriptedPage(const wxString& name) : m_name(name) {}

    static std::map<std::string, int>& Scores()
    {
        static std::map<std::string, int> scores;
        return scores;
    }
    static CKXControl*& Target()
    {
        static CKXControl* target = nullptr;
        return target;
    }
    // The hint code after which a page asks for the page choice.
    static constexpr int kChooseCode = 99;

    void Populate() override
    {
        if (m_name == "Control")
            Append(new wxStringProperty("Name", "name"));
    }
    void OnDocNotify(const CKXUpdateViewInfo* hint) override
    {
        ++notifications;
        if (hint->GetCode() == kChooseCode)
            GetPropGridManager()->SetChoosePage();
    }
    int GetScore() override
    {
        const auto it = Scores().find(m_name.ToStdString());
        return it == Scores().end() ? 0 : it->second;
    }
    wxString GetTitle() override { return "Properties - " + m_name; }
    void OnPropertyChanged(wxPropertyGridEvent& event) override
    {
        if (event.GetPropertyName() != "name" || !Target())
            return;
        auto command = std::make_unique<KXCommand>(GetDocument(), true, "Rename", nullptr);
        auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_NAME, false);
        action->AddControlParam(Target(), false);
        action->AddParam().InitString(event.GetValue().GetString());
        command->AddAction(std::move(action));
        SubmitCommand(std::move(command));
    }

    int notifications = 0;

private:
    wxString m_name;
};

inline CKXPropertyGridPage* MakeScriptedPage(const wxString& name)
{
    return new ScriptedPage(name);
}

class PropGridTest : public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        m_history.project = &m_project;
        ScriptedPage::Scores().clear();
        ScriptedPage::Target() = nullptr;
        CKXPropGridManager::SetPageMaker(&MakeScriptedPage);
    }
    void TearDown() override
    {
        ClosePanel();
        CKXPropGridManager::SetPageMaker(nullptr);
        m_history.history.ClearCommands();
        CommandTest::TearDown();
    }

    CKXPropGridManager* OpenPanel()
    {
        m_frame = new PropGridHostFrame(&m_history);
        m_panel = new CKXPropGridPanel(m_frame, wxID_ANY, wxDefaultPosition, wxSize(320, 300), wxTAB_TRAVERSAL);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_panel, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Layout();
        return m_panel->GetManager();
    }
    void ClosePanel()
    {
        if (m_frame) {
            m_frame->Destroy();
            wxTheApp->ProcessIdle();
        }
        m_frame = nullptr;
        m_panel = nullptr;
    }
    void Notify(int code)
    {
        CKXUpdateViewInfo hint(code, nullptr, nullptr, false);
        m_history.DeliverHint(hint);
    }
    ScriptedPage* Page(const char* name) const
    {
        return dynamic_cast<ScriptedPage*>(m_panel->GetManager()->GetPropertyPage(name));
    }
    // Opens the panel when it is not open, sends selectCode and the idle hint that lets the
    // pages see the selection, and returns the page named.
    template <class PageType>
    PageType* ShowPageAfter(int selectCode, const char* name)
    {
        CKXPropGridManager* manager = m_panel ? m_panel->GetManager() : OpenPanel();
        Notify(selectCode);
        Notify(1);
        return dynamic_cast<PageType*>(manager->GetPropertyPage(name));
    }
    // Builds the edit's command and submits it as the panel would; null when the page gives none.
    const KXCommand* Edit(CKXPropertyGridPage* page, const char* name, const wxVariant& value)
    {
        std::unique_ptr<KXCommand> command = page->BuildCommand(name, value);
        if (!command)
            return nullptr;
        const KXCommand* raw = command.get();
        EXPECT_TRUE(m_history.SubmitCommand(std::move(command)));
        return raw;
    }

    HistoryDocument m_history;
    PropGridHostFrame* m_frame = nullptr;
    CKXPropGridPanel* m_panel = nullptr;
};

// A copy of the shipped library in folder, open as the program's library while the object
// lives.
class OpenLibraryCopy
{
public:
    explicit OpenLibraryCopy(const std::filesystem::path& folder)
    {
        const std::filesystem::path path = folder / "library.lwlib";
        std::filesystem::copy_file(ProgramDir() / "Pellora.lwlib", path);
        m_open = KXTemplateManager::Get()->Open(wxString::FromUTF8(path.string()), wxString());
    }
    ~OpenLibraryCopy() { KXTemplateManager::Get()->Close(); }
    OpenLibraryCopy(const OpenLibraryCopy&) = delete;
    OpenLibraryCopy& operator=(const OpenLibraryCopy&) = delete;

    bool IsOpen() const { return m_open; }

private:
    bool m_open = false;
};

} // namespace kxtest
