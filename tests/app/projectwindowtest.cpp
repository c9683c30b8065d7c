#include "tests/app/projectwindowtest.h"

#include <wx/statusbr.h>

#include "app/kestrixapp.h"
#include "app/kxui.h"
#include "common/kxlog.h"
#include "core/kxlanguage.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/resources/kxwavecache.h"
#include "model/tracks/kxclosedcaption.h"
#include "tests/support/wxguienv.h"

namespace kxtest {

void ProjectWindowTest::SetUp()
{
    DocumentTest::SetUp();
    // As the program logs: only errors and warnings reach the on-screen log (whose modal
    // box nobody would close here); messages would go to the log file.
    m_log = std::make_unique<CMWLog>(nullptr, wxLOG_Warning);
    KXLanguage::Get()->LoadLanguages(0);
    m_docs = std::make_unique<wxDocManager>();
    kxRegisterProjectTemplate(m_docs.get());
    m_main = new CKXMainFrame(m_docs.get(), nullptr, wxID_ANY, "Pellora", wxDefaultPosition, wxSize(1400, 900),
                              wxDEFAULT_FRAME_STYLE, "mainframe");
    wxTheApp->SetTopWindow(m_main);
    m_main->Show();
}

void ProjectWindowTest::TearDown()
{
    if (m_docs)
        m_docs->CloseDocuments(true);
    Idle();
    if (m_main) {
        m_main->Destroy();
        m_main = nullptr;
    }
    Idle();
    m_docs.reset();
    // The timeline's waveforms start the decoder; its thread must end while the toolkit runs.
    KXSingleton<KXWaveCache>::DestroyInstance();
    CKXChildFrame::SetClock({});
    KXSingleton<KXUI>::DestroyInstance();
    KXSingleton<KXLanguage>::DestroyInstance();
    wxLog::FlushActive();
    m_log.reset();
    DocumentTest::TearDown();
}

CKestrixDoc* ProjectWindowTest::Open(const std::filesystem::path& path)
{
    return wxDynamicCast(m_docs->CreateDocument(P(path), wxDOC_SILENT), CKestrixDoc);
}

CKestrixView* ProjectWindowTest::ViewOf(CKestrixDoc* doc)
{
    return doc ? wxDynamicCast(doc->GetFirstView(), CKestrixView) : nullptr;
}

CKXChildFrame* ProjectWindowTest::FrameOf(CKestrixDoc* doc)
{
    CKestrixView* view = ViewOf(doc);
    return view ? view->GetProjectFrame() : nullptr;
}

void ProjectWindowTest::CloseWindow(CKestrixDoc* doc)
{
    ASSERT_NE(FrameOf(doc), nullptr);
    FrameOf(doc)->Close(false);
    Idle();
}

void ProjectWindowTest::Idle()
{
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

CKXSlideCanvas* ProjectWindowTest::ShowCanvas(CKestrixDoc* doc)
{
    CKXSlideCanvas* canvas = FrameOf(doc) ? FrameOf(doc)->GetSlideCanvas() : nullptr;
    if (!m_display)
        m_display = OpenTestDisplay();
    if (!canvas || !m_display ||
        !YieldUntil([&] { return canvas->IsShownOnScreen() && canvas->GetSlide(); }, 20000))
        return nullptr;
    FocusWindow(m_display.get(), FindWindowByTitle(m_display.get(), m_main->GetTitle().utf8_string()));
    return canvas;
}

void ProjectWindowTest::MakeNotesProject(const std::filesystem::path& path, const std::vector<wxRect>& rects,
                                         bool caption)
{
    CKXProject project;
    ASSERT_EQ(project.Create(P(path), true, "Demo", wxString()), 0);
    auto* slide = new CKXSlide();
    ASSERT_EQ(project.AddSlide(slide), 0);
    for (const wxRect& rect : rects) {
        std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
        note->SetRect(rect);
        note->SetHtmlText("<p>Text</p>");
        ASSERT_GE(slide->AddTopLevelControl(note.release(), -1), 0);
    }
    if (caption) {
        auto captions = std::make_unique<CKXClosedCaption>(&project);
        captions->AddNode("Spoken words", 0, 2000, -1);
        slide->SetClosedCaption(std::move(captions));
    }
    ASSERT_EQ(project.Save(), 0);
}

int ProjectWindowTest::Enabled(int id, bool* checked, wxString* text) const
{
    wxUpdateUIEvent update(id);
    update.SetEventObject(m_main);
    m_main->ProcessWindowEvent(update);
    if (checked)
        *checked = update.GetSetChecked() && update.GetChecked();
    if (text)
        *text = update.GetSetText() ? update.GetText() : wxString();
    return update.GetSetEnabled() ? update.GetEnabled() : -1;
}

void ProjectWindowTest::Command(int id, int checked) const
{
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetInt(checked);
    command.SetEventObject(m_main);
    m_main->ProcessWindowEvent(command);
}

wxString ProjectWindowTest::StatusText(int field) const
{
    return m_main->GetStatusBar()->GetStatusText(field);
}

} // namespace kxtest
