// The object page over a real project: objects added to the current slide, the page shown for
// them, edits built and submitted as the panel would, and the audio question and failure
// notices answered by the test.
#pragma once

#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/propgrid/propgrid.h>

#include "commands/kxcontrolcmdaction.h"
#include "editors/propgrid/kxcontrolpage.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "tests/editors/propgrid/propgridtestutil.h"

namespace kxtest {

class ControlPageTest : public kxtest::PropGridTest
{
protected:
    void SetUp() override
    {
        PropGridTest::SetUp();
        CKXPropGridManager::SetPageMaker(nullptr);
        m_project.SelectSlide(0, true);
        CKXControlPropertyGridPage::AudioQuestionHandler() = [this](wxWindow*, bool& always) {
            ++m_questions;
            always = m_rememberAnswer;
            return m_answer;
        };
        m_savedNotice = CKXControlPropertyGridPage::NoticeHandler();
        CKXControlPropertyGridPage::NoticeHandler() = [this](const wxString& text) { m_notices.push_back(text); };
    }
    void TearDown() override
    {
        CKXControlPropertyGridPage::NoticeHandler() = m_savedNotice;
        PropGridTest::TearDown();
    }

    CKXControl* Add(int kind, bool selected = true)
    {
        std::unique_ptr<CKXControl> control = KXControlFactory::Get()->CreateControl(kind);
        control->SetRect(wxRect(10, 20, 100, 50));
        control->SetSelected(selected);
        CKXControl* raw = control.get();
        EXPECT_GE(m_slide->AddTopLevelControl(control.release(), -1), 0);
        return raw;
    }
    CKXControlPropertyGridPage* ShowPage()
    {
        return ShowPageAfter<CKXControlPropertyGridPage>(kxCTRL_CMD_SELECT, "Control");
    }
    // Not hidden, itself or through a parent; a collapsed parent does not count.
    static bool Visible(CKXControlPropertyGridPage* page, const char* name)
    {
        wxPGProperty* row = page->GetPropertyByName(name);
        EXPECT_NE(row, nullptr) << name;
        for (; row && !row->IsRoot(); row = row->GetParent())
            if (row->HasFlag(wxPG_PROP_HIDDEN))
                return false;
        return row != nullptr;
    }
    static std::vector<int> Codes(const KXCommand& command)
    {
        std::vector<int> codes;
        for (const auto& action : command.GetActions())
            codes.push_back(action->GetCode());
        return codes;
    }

    int m_answer = wxID_YES;
    bool m_rememberAnswer = false;
    int m_questions = 0;
    std::vector<wxString> m_notices;
    CKXControlPropertyGridPage::Notice m_savedNotice;
};

} // namespace kxtest
