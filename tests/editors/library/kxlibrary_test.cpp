// The library manager's notices, the drag data, the notebook, the image preview and the image
// resource properties dialog.
#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "canvas/scene/kxlibrarydrag.h"
#include "commands/kxresourcecmdaction.h"
#include "core/kxconfigstable.h"
#include "widgets/kximagepreview.h"
#include "editors/library/kximageresourcepropdlg.h"
#include "editors/library/kxlibrarymanager.h"
#include "editors/library/kxlibrarypage.h"
#include "editors/library/kxlibrarypanel.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "tests/editors/library/librarytestutil.h"

using namespace kxtest;

namespace {

// Drives the library manager, the drag-data functions, the image preview, the notebook and the
// image properties dialog directly, and compares what each leaves behind. CountingObserver records
// the code of each notice and can run a callback in the middle of a delivery. The panel tests read
// the page index back from the configuration table, so a panel has to be gone before the value is
// checked. The dialog tests change controls, call SaveChanges() and then look at both the resource
// item and the command history. Each panel is detached from its document before it is destroyed.
struct CountingObserver : KXDocObserver
{
    void SetDocument(KXCommandDocument*) override {}
    void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override
    {
        codes.push_back(hint.GetCode());
        if (onNotice)
            onNotice();
    }
    std::vector<int> codes;
    std::function<void()> onNotice;
};

TEST(LibraryManager, DeliversFromASnapshotAndRemovesEveryEntry)
{
    // Get() hands out the shared manager and the observers are locals, so none may stay registered
    // once the test ends.
    KXLibraryManager* manager = KXLibraryManager::Get();
    CountingObserver twice, removed, originator;
    // Registering twice makes two entries, and both are served.
    manager->AddObserver(&twice);
    manager->AddObserver(&twice);
    manager->AddObserver(nullptr);
    manager->AddObserver(&originator);
    manager->AddObserver(&removed);
    // An observer that drops another while a notice runs: the dropped one hears nothing more.
    twice.onNotice = [&] { manager->RemoveObserver(&removed); };

    const CKXUpdateViewInfo hint(kxLIBRARY_RESOURCES_ADDED, nullptr, nullptr, false);
    manager->NotifyObservers(&hint, &originator, false);
    // One call makes two rounds: first the hint goes to both entries, then a closing notice with
    // code 1. The originator is left out of both rounds.
    EXPECT_EQ(twice.codes, (std::vector<int>{12001, 12001, 1, 1}));
    EXPECT_TRUE(removed.codes.empty());
    EXPECT_TRUE(originator.codes.empty());

    // A null hint delivers nothing, not even the closing notice. The next call passes true, which
    // drops the closing notice, so originator ends with 12001 alone.
    manager->NotifyObservers(nullptr, nullptr, false);
    manager->NotifyObservers(&hint, nullptr, true);
    EXPECT_EQ(originator.codes, (std::vector<int>{12001}));

    // One call takes out both entries of twice. The empty list afterwards also shows that the null
    // observer was never stored.
    manager->RemoveObserver(&twice);
    manager->RemoveObserver(&originator);
    EXPECT_TRUE(manager->GetObservers().empty());
}

TEST(LibraryDragData, IsWrittenAndReadByteForByte)
{
    EXPECT_EQ(kxMakeLibraryDragData(7, {10003, 10007}), "7:10003:10007");
    EXPECT_EQ(kxMakeLibraryDragData(0, {}), "0");

    struct Case
    {
        const char* data;
        bool taken;
        int project;
        std::vector<int> ids;
    };
    // The project number must be positive, and at least one usable id must follow. Bad ids are
    // skipped one by one: in the fourth row the minus sign, the plus sign, the leading space and
    // the overflowing number all fall out, leaving 8. When the data is refused, project reads 0
    // and ids is empty, even for "5:" where the project part alone is fine.
    const Case cases[] = {
        {"7:10003:10007", true, 7, {10003, 10007}},
        {"5:x:3", true, 5, {3}},
        {"5::3:", true, 5, {3}},
        {"5:-1:+4: 6:99999999999:8", true, 5, {8}},
        {"0:1", false, 0, {}},
        {"-3:1", false, 0, {}},
        {"5", false, 0, {}},
        {"5:", false, 0, {}},
        {"x:1", false, 0, {}},
        {"99999999999:1", false, 0, {}},
    };
    for (const Case& c : cases) {
        int project = 0;
        std::vector<int> ids;
        EXPECT_EQ(kxParseLibraryDragData(c.data, project, ids), c.taken) << c.data;
        EXPECT_EQ(project, c.project) << c.data;
        EXPECT_EQ(ids, c.ids) << c.data;
    }

    // Own data is recognised by comparing the whole string: "7:100031" begins with the remembered
    // text and still does not match.
    kxRememberLibraryDrag("7:10003");
    EXPECT_TRUE(kxIsOwnLibraryDrag("7:10003"));
    EXPECT_FALSE(kxIsOwnLibraryDrag("7:10004"));
    EXPECT_FALSE(kxIsOwnLibraryDrag("7:100031"));
}

TEST(ImagePreview, ScalesDownToFitAndCentres)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "preview");
    auto* preview = new CKXImagePreview(wxImage(400, 100), frame, wxID_ANY, wxDefaultPosition, wxSize(200, 100));
    preview->SetSize(200, 100);
    preview->SetImage(wxImage(400, 100));
    // The figures below hold only for a client area of exactly 200 x 100, so a border taking some
    // of it must stop the test here.
    ASSERT_EQ(preview->GetClientSize(), wxSize(200, 100));
    // The width limits the scale: 200 / 400 = 0.5 gives 200 x 50, and (100 - 50) / 2 = 25 centres
    // it vertically.
    EXPECT_EQ(preview->GetScaledImage().GetSize(), wxSize(200, 50));
    EXPECT_EQ(preview->GetImageOffset(), wxPoint(0, 25));
    preview->SetImage(wxImage(40, 30));
    // A picture that already fits is not enlarged. Its offset is (200 - 40) / 2 = 80 and (100 -
    // 30) / 2 = 35.
    EXPECT_EQ(preview->GetScaledImage().GetSize(), wxSize(40, 30));
    EXPECT_EQ(preview->GetImageOffset(), wxPoint(80, 35));
    frame->Destroy();
}

TEST(ImageResourceMargins, FitAndClamp)
{
    // 300 x 200 fitted 150 wide: half size.
    const KXTextMargins fitted = kxScaleMargins({20, 5, 5, 5}, 0.5, 0.5);
    // 5 * 0.5 = 2.5 comes out as 2, not 3.
    EXPECT_EQ(fitted, (KXTextMargins{10, 2, 2, 2}));
    // A margin may take what the opposite one leaves: 200 - 60 = 140. In the last call 200 - 260
    // is negative, and the result stops at 0.
    EXPECT_EQ(kxClampMargin(180, 60, 200), 140);
    EXPECT_EQ(kxClampMargin(-4, 0, 200), 0);
    EXPECT_EQ(kxClampMargin(50, 260, 200), 0);

    // A corner counts only when both of its bits are set, so 0x80 alone gives 0. When the bits of
    // corners 1 and 4 are both present, 4 wins.
    const std::pair<int, int> corners[] = {{0, 0}, {0x81, 1}, {0x404, 2}, {0x110, 3}, {0x820, 4}, {0x820 | 0x81, 4}, {0x80, 0}};
    for (const auto& [value, index] : corners)
        EXPECT_EQ(kxHotspotCornerIndex(value), index) << value;
}

class LibraryPanelTest : public LibraryTest
{
};

TEST_F(LibraryPanelTest, NotebookOpensOnImagesAndRemembersItsPage)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "library");
    auto* panel = new CKXLibraryPanel(m_doc.get(), kxLIB_SOURCE_BOTH, frame);
    ASSERT_EQ(panel->GetPageCount(), 3u);
    EXPECT_EQ(panel->GetSelection(), 0);
    EXPECT_EQ(panel->GetPageText(0), "Images");
    EXPECT_EQ(panel->GetPageText(1), "Audio & Video");
    EXPECT_EQ(panel->GetPageText(2), "Styles");
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(panel->GetLibraryPage(i)->GetDocument(), m_doc.get());
    panel->SetSelection(2);
    panel->DetachDocument();
    // Deleted by hand because Destroy() on a frame only queues it for deletion, and the panel's
    // destructor would not have run before the configuration is read.
    delete panel;
    frame->Destroy();
    EXPECT_EQ(KXConfig::Get()->GetConfigTable()->GetLong("ui.library.libindex", -1), 2);

    // A project-only dialog hides the source box on every page.
    CKXResourcesDialog dialog(m_doc.get(), kxLIB_SOURCE_PROJECT, nullptr, wxID_ANY, "Project Resources");
    // The new dialog opens on the page the deleted panel left in the configuration.
    EXPECT_EQ(dialog.GetPanel()->GetSelection(), 2);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(dialog.GetPanel()->GetLibraryPage(i)->GetShownSource(), kxLIB_SOURCE_PROJECT);
    dialog.GetPanel()->DetachDocument();
}

// A docked panel makes its pages when it first shows: until then it lists nothing, follows no
// document and leaves the page chosen last as it was.
TEST_F(LibraryPanelTest, ADockedPanelMakesItsPagesWhenFirstShown)
{
    KXConfig::Get()->GetConfigTable()->SetLong("ui.library.libindex", 1);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "library");
    const long style = wxAUI_NB_BOTTOM | wxNO_BORDER;
    // The last argument, true, puts off making the pages until the panel is shown.
    auto* hidden = new CKXLibraryPanel(m_doc.get(), kxLIB_SOURCE_BOTH, frame, wxID_ANY, wxDefaultPosition,
                                       wxDefaultSize, style, true);
    EXPECT_FALSE(hidden->IsShown());
    EXPECT_EQ(hidden->GetPageCount(), 0u);
    EXPECT_EQ(hidden->GetLibraryPage(0), nullptr);
    hidden->DetachDocument();
    delete hidden;
    // A panel that never had pages must not overwrite the stored index with its own empty
    // selection.
    EXPECT_EQ(KXConfig::Get()->GetConfigTable()->GetLong("ui.library.libindex", -1), 1);

    auto* panel = new CKXLibraryPanel(m_doc.get(), kxLIB_SOURCE_BOTH, frame, wxID_ANY, wxDefaultPosition,
                                      wxDefaultSize, style, true);
    panel->Show();
    ASSERT_EQ(panel->GetPageCount(), 3u);
    EXPECT_EQ(panel->GetSelection(), 1);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(panel->GetLibraryPage(i)->GetDocument(), m_doc.get());
    panel->Hide();
    panel->Show();
    EXPECT_EQ(panel->GetPageCount(), 3u) << "made once";
    panel->DetachDocument();
    delete panel;

    // A layout that floats the pane shows the panel in a frame of its own.
    wxAuiManager layout(frame);
    auto* floating = new CKXLibraryPanel(m_doc.get(), kxLIB_SOURCE_BOTH, frame, wxID_ANY, wxDefaultPosition,
                                         wxSize(300, 400), style, true);
    layout.AddPane(floating, wxAuiPaneInfo().Name("librarypanel").Float().FloatingSize(300, 400));
    // AddPane() only records the pane; Update() carries out the layout. The test never calls
    // Show() on this panel, so its pages must also come when the layout shows it.
    layout.Update();
    EXPECT_TRUE(floating->IsShown());
    EXPECT_EQ(floating->GetPageCount(), 3u);
    floating->DetachDocument();
    // wxAuiManager has to let go of its frame before the frame is destroyed.
    layout.UnInit();
    frame->Destroy();
}

class ImageResourceDialogTest : public LibraryTest
{
protected:
    CKXResourceItemInfo* AddImage(int width, int height)
    {
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0x10);
        item->SetName("logo");
        item->SetFormat("png");
        item->SetSize(width, height);
        // The order is top, left, right, bottom: left starts at 5 and right at 60.
        item->SetMargin(20, 5, 60, 5);
        // The table owns the item from here on, and callers keep a plain pointer. This is EXPECT
        // because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(m_project->GetResourcesTable()->AddItem(item, Png("logo.png", width, height), false));
        return item;
    }
};

TEST_F(ImageResourceDialogTest, OkIsOneUndoableCommandOfSixActions)
{
    CKXResourceItemInfo* item = AddImage(200, 100);
    CKXImageResourcePropDlg dialog(item, m_doc.get(), nullptr, wxID_ANY, "Image Resource Properties");

    // A typed margin is cut back to the picture: left 180 with right 60 on 200 pixels.
    wxSpinCtrl* left = dialog.GetMarginSpin(1);
    left->SetValue(180);
    // SetValue() sends no spin event, so the dialog would not clamp the margin until one is
    // delivered by hand.
    wxSpinEvent spin(wxEVT_SPINCTRL, left->GetId());
    spin.SetEventObject(left);
    left->GetEventHandler()->ProcessEvent(spin);
    EXPECT_EQ(left->GetValue(), 140);
    EXPECT_EQ(dialog.GetMargins().left, 140);

    dialog.GetNameCtrl()->SetValue("renamed");
    dialog.GetUseCheck(0)->SetValue(true);
    dialog.GetUseCheck(1)->SetValue(true);
    dialog.GetUseCheck(2)->SetValue(false);
    dialog.GetGroupCtrl()->SetValue("7");
    // Index 4 is stored as 0x820, the reverse of what kxHotspotCornerIndex() does.
    dialog.GetCornerCtrl()->SetSelection(4);
    dialog.GetHotspotSpin(0)->SetValue(3);
    dialog.GetHotspotSpin(1)->SetValue(4);
    const auto uuid = item->GetUuid();
    ASSERT_TRUE(dialog.SaveChanges());

    ASSERT_EQ(HistorySize(), 1u);
    EXPECT_EQ(Codes(*LastCommand()), (std::vector<int>{5001, 5003, 5004, 5002, 5005, 5006}));
    EXPECT_EQ(item->GetName(), "renamed");
    EXPECT_EQ(item->GetSubType(), 0x1F);
    EXPECT_EQ(item->GetGroupId(), 7);
    EXPECT_EQ(item->HasHotspot(), 0x820);
    int top = 0, l = 0, right = 0, bottom = 0;
    item->GetMargin(top, l, right, bottom);
    EXPECT_EQ(l, 140);
    // Saving gives the item a new uuid, and the single Undo below must bring the old one back with
    // the other values.
    EXPECT_NE(item->GetUuid(), uuid);

    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(item->GetName(), "logo");
    EXPECT_EQ(item->GetSubType(), 0x10);
    EXPECT_EQ(item->GetGroupId(), 0);
    EXPECT_EQ(item->HasHotspot(), 0);
    item->GetMargin(top, l, right, bottom);
    EXPECT_EQ(l, 5);
    EXPECT_EQ(item->GetUuid(), uuid);
}

TEST_F(ImageResourceDialogTest, GroupTextAndUsesGiveTheStoredValues)
{
    CKXResourceItemInfo* item = AddImage(300, 200);
    struct Case
    {
        const char* group;
        bool slide, object, cursor;
        int groupId, subtype;
    };
    // The rows run on the same item, so each dialog opens on what the previous one saved. The uses
    // replace the old subtype instead of adding to it: the initial 0x10 is gone after the cursor
    // row gives 0x1800. Text that is no positive number means group 0.
    const Case cases[] = {
        {"None", false, false, true, 0, 0x1800},
        {"-3", true, true, false, 0, 0x1F},
        {"7", false, true, false, 7, 0x1E},
    };
    for (const Case& c : cases) {
        CKXImageResourcePropDlg dialog(item, m_doc.get(), nullptr, wxID_ANY, "Image Resource Properties");
        dialog.GetGroupCtrl()->SetValue(c.group);
        dialog.GetUseCheck(0)->SetValue(c.slide);
        dialog.GetUseCheck(1)->SetValue(c.object);
        dialog.GetUseCheck(2)->SetValue(c.cursor);
        ASSERT_TRUE(dialog.SaveChanges());
        EXPECT_EQ(item->GetGroupId(), c.groupId) << c.group;
        EXPECT_EQ(item->GetSubType(), c.subtype) << c.group;
    }
}

} // namespace
