// The properties edited outside their cell: what the library properties show, their picker
// requests and how the manager answers them, the event, gradient and rich-text buttons.
#include <wx/button.h>

#include "canvas/editing/kxhtmleditor.h"
#include "canvas/editing/kxhtmleditorpanel.h"

#include "editors/propgrid/kxpropgridentries.h"
#include "editors/propgrid/kxrefproperties.h"
#include "model/resources/kxresourceitem.h"
#include "model/styles/kxstyle.h"
#include "tests/editors/propgrid/propgridtestutil.h"
#include "tests/support/wxguienv.h"

using kxtest::PropGridTest;
using kxtest::ScriptedPage;

namespace {

// Installs entries for one test and puts the previous ones back.
class RefPropEntries
{
public:
    // Copies the whole set, so a test may replace any entry without noting which.
    RefPropEntries() : m_saved(KXPropGridEntries::Get()) {}
    // Tests install lambdas that capture their local variables by reference. Putting the copy back
    // drops them, so that no later test can call into variables that are gone.
    ~RefPropEntries() { KXPropGridEntries::Get() = m_saved; }

private:
    KXPropGridEntries m_saved;
};

// Opens the panel with the Control page shown and offers two named items to refer to. Tests add
// the row they need with Add, press its button with Click, and run the pending events themselves
// when the button only queues its work.
class RefPropertyTest : public PropGridTest
{
protected:
    void SetUp() override
    {
        PropGridTest::SetUp();
        m_manager = OpenPanel();
        ScriptedPage::Scores() = {{"Control", 200}};
        // The page has to be the shown one, because Click works through the grid, which can select
        // only rows of the page it displays.
        Notify(ScriptedPage::kChooseCode);
        m_page = m_manager->GetPropertyPage("Control");
        m_first.SetId(10001);
        m_first.SetName("Click");
        m_second.SetId(10002);
        m_second.SetName("Beep");
    }

    // Appends property to the shown page with the document.
    template <class P>
    P* Add(P* property)
    {
        // The page takes ownership of the property, so the returned pointer must not be deleted by
        // the test.
        m_page->Append(property);
        // Decided at compile time, so that property classes without SetDocument can be added
        // through the same helper.
        if constexpr (std::is_base_of_v<CKXButtonEditedProperty, P>)
            property->SetDocument(&m_history);
        return property;
    }
    // Clicks the button of the cell as the user would.
    void Click(wxPGProperty* property, bool secondary = false)
    {
        wxPropertyGrid* grid = m_manager->GetGrid();
        // Selecting the row creates its editor controls, so it must come before they are fetched.
        // A failing ASSERT leaves only this helper, and the test goes on.
        ASSERT_TRUE(grid->SelectProperty(property, true));
        // Rows whose whole editor is a button have it as the primary control. The rich-text row
        // has a text field there and its button as the secondary one.
        wxWindow* button = secondary ? grid->GetEditorControlSecondary() : grid->GetEditorControl();
        ASSERT_NE(dynamic_cast<wxButton*>(button), nullptr);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        // The event is handled before this returns. What a test sees right after Click was done in
        // the click itself, and anything posted still waits.
        button->GetEventHandler()->ProcessEvent(click);
    }

    CKXPropGridManager* m_manager = nullptr;
    CKXPropertyGridPage* m_page = nullptr;
    // The rows refer to these items by address, so they live in the fixture and not in SetUp.
    CKXResourceItemInfo m_first;
    CKXResourceItemInfo m_second;
    RefPropEntries m_entries;
};

} // namespace

TEST_F(RefPropertyTest, LibraryPropertiesShowTheirItemAndRefuseTypedText)
{
    auto* image = Add(new CKXLibImageProperty("Image", "image"));
    auto* media = Add(new CKXLibMediaProperty("Sound", "sound"));
    auto* style = Add(new CKXLibStyleProperty("Style", "style"));
    // An id but no name: the row must then show the item's default name, not an empty text.
    CKXResourceItemInfo unnamed;
    unnamed.SetId(10003);
    CKXBaseStyle base(1);
    base.SetName("Title");

    wxVariant nothing;
    EXPECT_EQ(image->ValueToString(nothing), "None");
    image->SetValue(kxMakeReference(&m_first, kxVT_IMAGE_RESOURCE));
    EXPECT_EQ(image->GetValueAsString(), "Click");
    image->SetValue(kxMakeReference(&unnamed, kxVT_IMAGE_RESOURCE));
    EXPECT_EQ(image->GetValueAsString(), unnamed.MakeDefaultName());
    // The reference carries its kind along with the pointer. The media row must check that kind
    // before using the pointer, or it would treat an image as a sound.
    media->SetValue(kxMakeReference(&m_first, kxVT_IMAGE_RESOURCE));
    EXPECT_EQ(media->GetValueAsString(), "None") << "an image is no media";
    EXPECT_EQ(media->GetResourceItem(), nullptr);
    style->SetValue(kxMakeReference(&base, kxVT_BASE_STYLE));
    EXPECT_EQ(style->GetValueAsString(), "Title");
    // The item is still set, but without a document the row shows an empty text, which differs
    // from the "None" of a row with no item.
    image->SetDocument(nullptr);
    EXPECT_EQ(image->GetValueAsString(), "");

    wxPGProperty* const typed[] = {image, media, style, Add(new CKXEvtManagerProperty("Events", "events")),
                                   Add(new CKXGradientStopsProperty("Stops", "stops"))};
    for (wxPGProperty* property : typed) {
        // A copy of the row's value. The style row still refers to its style here, so the null
        // check shows that StringToValue empties the variant as well as returning false.
        wxVariant value = property->GetValue();
        EXPECT_FALSE(property->StringToValue(value, "Click", 0)) << property->GetName();
        EXPECT_TRUE(value.IsNull()) << property->GetName();
    }

    // The button is the editor, and a read-only row's button cannot be pressed.
    style->SetFlagRecursively(wxPG_PROP_READONLY, true);
    ASSERT_TRUE(m_manager->GetGrid()->SelectProperty(style, true));
    auto* button = dynamic_cast<wxButton*>(m_manager->GetGrid()->GetEditorControl());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetLabel(), "Click to edit");
    EXPECT_FALSE(button->IsEnabled());
}

TEST_F(RefPropertyTest, APickerRequestIsAnsweredThroughTheGridAndTheShownPage)
{
    auto* media = Add(new CKXLibMediaProperty("Sound", "sound"));
    media->SetFilter(2);
    media->SetValue(kxMakeReference(&m_first, kxVT_MEDIA_RESOURCE));
    std::vector<KXPickerRequest> requests;
    KXPickerAnswer answer{true, &m_second};
    // The request is copied for the checks below, while answer is read at each call, so the later
    // steps change the reply without installing a new entry.
    KXPropGridEntries::Get().pickLibraryItem = [&](const KXPickerRequest& request) {
        requests.push_back(request);
        return answer;
    };
    int changes = 0;
    m_page->Bind(wxEVT_PG_CHANGED, [&](wxPropertyGridEvent& event) {
        ++changes;
        // Without Skip the event would stop here and the handlers bound earlier would not see the
        // change.
        event.Skip();
    });

    Click(media);
    EXPECT_TRUE(requests.empty()) << "the request is queued, not handled in the click";
    // Delivers the queued request. The manager asks the picker and sets the answer on the row
    // within this call.
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Select an audio...");
    EXPECT_EQ(requests[0].filter, 2);
    EXPECT_EQ(requests[0].typeFilter, 2);
    EXPECT_EQ(requests[0].sourceFilter, 2) << "a project item";
    // The picker is told which item is set now, so that it can start from it.
    EXPECT_EQ(requests[0].current, &m_first);
    EXPECT_EQ(requests[0].parent, m_frame);
    EXPECT_EQ(media->GetResourceItem(), &m_second);
    EXPECT_EQ(changes, 1) << "the shown page turns the answer into its command";

    // Confirming with nothing selected sets no item; cancelling changes nothing.
    answer = {true, nullptr};
    Click(media);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(media->GetResourceItem(), nullptr);
    // Puts an item back so that cancelling has something to lose. The cancelled answer still names
    // the second item, which must be ignored.
    media->SetValue(kxMakeReference(&m_first, kxVT_MEDIA_RESOURCE));
    answer = {false, &m_second};
    Click(media);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(media->GetResourceItem(), &m_first);
}

TEST_F(RefPropertyTest, ARequestWhoseItemOrDocumentWentAwayMeanwhileIsDropped)
{
    auto* image = Add(new CKXLibImageProperty("Picture", "picture"));
    auto* style = Add(new CKXLibStyleProperty("Style", "style"));
    int asked = 0;
    KXPropGridEntries::Get().pickLibraryItem = [&](const KXPickerRequest&) {
        ++asked;
        // Confirmed with nothing selected, so a request that was wrongly answered would also clear
        // the row, not just raise the counter.
        return KXPickerAnswer{true, nullptr};
    };

    image->SetValue(kxMakeReference(&m_first, kxVT_IMAGE_RESOURCE));
    Click(image);
    // The queued request was made for the first item. By the time it is handled the row shows the
    // second, so an answer would overwrite a value the user never opened.
    image->SetValue(kxMakeReference(&m_second, kxVT_IMAGE_RESOURCE)); // a refresh after an undo
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(asked, 0);

    m_first.SetId(7);
    image->SetValue(kxMakeReference(&m_first, kxVT_IMAGE_RESOURCE));
    Click(image);
    // The pointer in the row still equals the one in the request, so comparing addresses is not
    // enough. Only the id, 7 when clicked and 8 now, tells that the item is another one.
    m_first.SetId(8); // the same memory now holds another item
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(asked, 0);

    // This request is made with id 8 and the item stays as it is, so the missing document is the
    // one reason left to drop it.
    Click(image);
    m_history.RemoveObserver(m_manager);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(image->GetValue().GetVoidPtr(), &m_first);

    // A style confirmed with nothing selected is cleared only where the filter allows none.
    m_history.AddObserver(m_manager);
    CKXBaseStyle base(1);
    // Both passes get the same empty answer. With filter 2 the style must stay base; with filter 1
    // it must become null.
    for (int filter : {2, 1}) {
        style->SetFilter(filter);
        style->SetValue(kxMakeReference(&base, kxVT_BASE_STYLE));
        Click(style);
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(kxGetReference(style->GetValue(), kxVT_BASE_STYLE), filter == 1 ? nullptr : &base) << filter;
    }
    // The three dropped requests added nothing, so the 2 comes from these two passes: the style
    // kept with filter 2 was kept after asking.
    EXPECT_EQ(asked, 2);
}

TEST_F(RefPropertyTest, EventGradientAndRichTextButtonsReachTheirTools)
{
    CKXControl* note = AddNote("Button");
    auto* events = Add(new CKXEvtManagerProperty("Events", "events"));
    events->SetValue(kxMakeReference(note, kxVT_CONTROL));
    CKXControl* edited = nullptr;
    KXPropGridEntries::Get().editEvents = [&](wxWindow* parent, KXCommandDocument* document, CKXControl* control) {
        EXPECT_EQ(parent, m_frame);
        EXPECT_EQ(document, &m_history);
        edited = control;
    };
    // No pending events are run before the check, so the event tool is called within the click,
    // unlike the library picker.
    Click(events);
    EXPECT_EQ(edited, note);

    int fillEdits = 0;
    // The gradient row opens no tool of its own. It sends a menu command, which the frame receives
    // as it would from its menu.
    m_frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++fillEdits; }, CKXGradientStopsProperty::kFillEditCommand);
    Click(Add(new CKXGradientStopsProperty("Stops", "stops")));
    EXPECT_EQ(fillEdits, 0) << "queued";
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(fillEdits, 1);

    auto* text = Add(new CKXHTMLStringProperty("Caption", "caption", "old"));
    struct Case
    {
        bool confirmed;
        const char* edited;
        const char* stored;
    };
    // One trailing line break is taken off the edited text: "x<br>" is stored as "x", and
    // "x<br><br>" keeps one of its two. The cancelled row must leave the text of the row before
    // it, so the order of the rows matters.
    const Case cases[] = {
        {true, "x<br>", "x"},
        {true, "x<br><br>", "x<br>"},
        {false, "y", "x<br>"},
    };
    wxString loaded;
    for (const Case& c : cases) {
        // Installed anew in each pass because the lambda refers to the current row of the table.
        KXPropGridEntries::Get().editHTML = [&](wxWindow*, const wxString& title, const wxString& page,
                                                const wxPoint& at, wxString& html) {
            EXPECT_EQ(title, "Caption");
            // Where the grid puts editor dialogs of the editor's size for this row.
            EXPECT_EQ(at, m_manager->GetGrid()->GetGoodEditorDialogPosition(text, wxSize(460, 360)));
            loaded = page;
            html = c.edited;
            return c.confirmed;
        };
        Click(text, true);
        EXPECT_EQ(text->GetValue().GetString(), c.stored) << c.edited;
    }
    // Holds what the last, cancelled pass was given, which is the text stored by the second one.
    EXPECT_TRUE(loaded.Contains("x<br>")) << "the editor loads the current text";
    // The editor is given a whole HTML page with the text inside it, not the bare fragment the row
    // stores.
    EXPECT_TRUE(loaded.StartsWith("<!DOCTYPE html>"));
}

TEST_F(RefPropertyTest, RichTextButtonOpensTheEditorDialogAndOkStoresTheEditedText)
{
    KXPropGridEntries::Get().editHTML = kxEditHTMLInDialog;
    auto* text = Add(new CKXHTMLStringProperty("Caption", "caption", "<p>old</p>"));
    // The dialog is modal, so the click that opens it does not return until it closes. The steps
    // are therefore laid down beforehand and run while the dialog is up.
    kxtest::UiScript script;
    CKXHTMLEditorDialog* shown = nullptr;
    script.Then(kxtest::UiScript::Settled([&]() -> wxWindow* {
                    for (wxWindow* window : wxTopLevelWindows)
                        if (auto* dialog = dynamic_cast<CKXHTMLEditorDialog*>(window); dialog && dialog->IsModal())
                            return shown = dialog;
                    return nullptr;
                }),
                [&](kxtest::UiScript&) {
                    EXPECT_EQ(shown->GetTitle(), "Caption");
                    // Where the grid puts editor dialogs: just below the row, from its value
                    // column (which the grid's first layout may still move a little).
                    wxPropertyGrid* grid = m_manager->GetGrid();
                    const wxPoint at = shown->GetPosition();
                    EXPECT_EQ(at.y, grid->GetGoodEditorDialogPosition(text, wxSize(460, 360)).y);
                    const wxRect across = grid->GetScreenRect();
                    EXPECT_TRUE(at.x > across.x && at.x < across.GetRight()) << at.x << " beside " << across.x;
                    wxHTMLEditor* editor = shown->GetPanel()->GetEditor();
                    EXPECT_TRUE(editor->GetBodyInnerHTMLContent(4).Contains("old"));
                    // With everything selected the insertion replaces the old text; without it
                    // "old" would survive and the last check would fail.
                    editor->EditSelectAll();
                    editor->EditInsertHTML("<i>new</i>");
                });
    // OK is pressed in a step of its own, after the step that edits the text has finished.
    script.Then([] { return true; }, [&](kxtest::UiScript& s) { s.Click(shown->FindWindow(wxID_OK)); });
    Click(text, true);
    // If the dialog never appeared, the checks inside the steps would not have run and could not
    // fail. This catches that.
    EXPECT_TRUE(script.Done());
    const wxString stored = text->GetValue().GetString();
    // The editor may wrap the text in markup of its own, so the parts are looked for instead of
    // comparing the whole string.
    EXPECT_TRUE(stored.Contains("<i>new</i>")) << stored;
    EXPECT_FALSE(stored.Contains("old")) << stored;
}
