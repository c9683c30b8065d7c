// The item side of the object format dialog: which pages it shows, how they are filled from
// the object's style and how their results become one undoable command.
#include <wx/app.h>
#include <wx/intl.h>
#include <wx/toplevel.h>

#include "commands/kxcontrolcmdaction.h"
#include "commands/kxprojectcmdaction.h"
#include "document/kxdocumentui.h"
#include "document/kxspeech.h"
#include "canvas/editing/kxpropertiesdialog.h"
#include "canvas/objects/kxfeedbacksceneitem.h"
#include "canvas/objects/kximagesceneitem.h"
#include "canvas/objects/kxmediasceneitem.h"
#include "canvas/objects/kxnotesceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolimage.h"
#include "model/project/kxproject.h"
#include "model/project/kxprojectextinfo.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "widgets/kxbusyinfo.h"
#include "widgets/kxttssettingdialog.h"

namespace {

// The size passed to the constructor of each dialog below. Layout and Fit run once the pages have
// been created, so the size on screen can end up different from this one.
const wxSize kFormatDialogSize(460, 480);

// The window the dialogs belong to: the top-level window of the canvas.
wxWindow* FormatDocumentWindow(const CKXControlSceneItem& item)
{
    // An item without a graph, or one whose graph is viewed by something other than a
    // CKXSlideCanvas, falls back to the application's top window. Without an application the
    // result is null, so callers that need a window must test for it.
    CKXSlideSceneGraph* graph = item.GetSlideGraph();
    auto* canvas = graph ? dynamic_cast<CKXSlideCanvas*>(graph->GetView()) : nullptr;
    if (canvas)
        return wxGetTopLevelParent(canvas);
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// The word, and the object's own name after it when it has one.
wxString FormatDialogTitle(const CKXControl& object, const wxString& word = _("Properties"))
{
    // An object named "Logo" gives "Properties - Logo", a nameless one just "Properties". The
    // default word is translated on each call, because default arguments are evaluated anew every
    // time, so it follows the language in use at that moment.
    wxString title = word;
    if (!object.GetName().empty())
        title << " - " << object.GetName();
    return title;
}

// Null is a proper value on either side and stands for a part that is not set. Two nulls are
// equal, and one null against a style is a difference, so removing a part counts as a change just
// as adding one does. IsEqual is reached only with both pointers valid.
template <class Part>
bool FormatPartsDiffer(const Part* a, const Part* b)
{
    if (!a || !b)
        return a != b;
    return !a->IsEqual(b);
}

// Starts an action with the object as its first parameter. Callers then append the new value as
// the next one, so the order of parameters is the same for every change: object, then value.
std::unique_ptr<CKXControlCmdAction> FormatObjectAction(int code, CKXControl* object)
{
    auto action = std::make_unique<CKXControlCmdAction>(code, false);
    action->AddControlParam(object, false);
    return action;
}

// The object's length as the duration question compares it: "as long as its media" is the
// media it has, "until the slide ends" the time left on the slide.
wxInt64 FormatObjectLength(CKXControl& object)
{
    // The stored value can be a real length or one of two markers, which must be resolved before
    // it can be compared with a sound. An object marked kxDURATION_MEDIA whose resource lasts 4000
    // yields 4000, and the same object without a resource yields 0. An ordinary stored length is
    // returned unchanged.
    wxInt64 length = object.GetDuration(kxDURATION_STORED);
    if (length == kxDURATION_MEDIA)
        length = object.GetResource() ? object.GetResource()->GetDuration() : 0;
    else if (length == kxDURATION_SLIDE_END)
        length = object.GetDuration(kxDURATION_RESOLVE_SLIDE);
    return length;
}

// The audio page's result for an object's sound: a new file stored, the change recorded
// (2018) and, unless it is a click sound, the question whether the object grows to the audio.
// A note asks whenever its sound outlasts it, changed or not, measuring an object that runs
// to the slide's end as having no length of its own; an image asks only about a new sound.
// True when something was added.
bool AddAudioPageResult(KXCommand& command, CKXMediaPanel& page, CKXControl& object, wxWindow* window,
                        bool clickSound, bool askUnchanged)
{
    // The result is taken from the number of actions because several steps below can add some:
    // storing a new file, importing a resource, changing the object's resource and extending the
    // object. Counting covers them all, whichever of them ran.
    const size_t before = command.GetActions().size();
    CKXResourceItemInfo* current = object.GetResource();
    CKXResourceItemInfo* resource = kxStoreMediaPageResource(page, command, current, window, _("Importing media..."),
                                                             _("Could not import resource from file."));
    // Measured before the resource action is added, so it is the length the object has with its
    // present sound. If a sound of 4000 is replaced by one of 6000 on an object as long as its
    // media, the question below gets 4000 and 6000.
    const wxInt64 length = askUnchanged ? object.GetDuration(kxDURATION_RESOLVE_MEDIA) : FormatObjectLength(object);
    bool changed = false;
    // A null resource means the sound was removed; there is nothing to import then, and the test
    // skips ImportResource. When storing a file failed, resource equals current and no change is
    // recorded.
    if (resource != current && (!resource || command.ImportResource(resource, nullptr))) {
        auto action = FormatObjectAction(kxCTRL_CMD_RESOURCE, &object);
        action->AddResourceItemParam(resource, false);
        command.AddAction(std::move(action));
        changed = true;
    }
    // A removed sound has no duration to compare, hence the test of resource before GetDuration.
    // Click sounds never lead to the question, whatever their length.
    if (!clickSound && resource && (changed || askUnchanged))
        kxAddExtendToAudio(command, &object, length, resource->GetDuration(), _("Always do this for the next time"),
                           window);
    return command.GetActions().size() != before;
}

} // namespace

// Replaces base by the style to record in the command, so callers must use base as it stands after
// the call and not the pointer they took from the page. Choosing no base style succeeds. On false
// the message has been shown and the command must be dropped, because its applied actions have
// been undone.
bool kxImportChosenBaseStyle(KXCommand& command, CKXBaseStyle*& base, wxWindow* parent)
{
    // ImportBaseStyle can set base to null, so the wanted style and its name are kept beforehand:
    // the first tells a failure from a choice of no style, the second goes into the message.
    CKXBaseStyle* const wanted = base;
    const wxString name = wanted ? wanted->GetName() : wxString();
    command.ImportBaseStyle(base, nullptr);
    if (!wanted || base)
        return true;
    // Some actions take effect while the command is still being built, before anything is
    // submitted. They are undone newest first, so that each finds the state it left behind;
    // actions not yet applied have nothing to undo and are skipped.
    const KXCommand::ActionList& actions = command.GetActions();
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
        if ((*it)->IsAlreadyApplied())
            (*it)->Undo();
    kxGetDocumentUI().Message(wxString::Format(_("\"%s\" could not be added to the project. Nothing was changed."), name),
                              "Pellora", wxOK | wxCENTRE, parent);
    return false;
}

// Compares each page with the object's own style and records one action for each part that
// differs. Returns null when nothing differs or the base style could not be imported, and the
// caller then submits nothing. Pages are tested for null because the dialog comes in two forms,
// with and without audio.
std::unique_ptr<KXCommand> CKXNoteSceneItem::BuildFormatCommand(CKXPropertiesDialog& dialog)
{
    CKXControl* object = GetObject();
    CKXSlideSceneGraph* graph = GetSlideGraph();
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    if (!object || !document)
        return nullptr;
    const CKXStyleData& own = object->GetStyle().GetOwn();
    auto command = std::make_unique<KXCommand>(document, true, wxString(), nullptr);
    wxString label;
    int changes = 0;
    // The first change gives the command its own label, any further one makes it general. Changing
    // the fill alone leaves "Change Fill Style"; changing the shadow as well turns it into "Change
    // Properties". The audio page counts as one change even when it adds several actions.
    auto counted = [&](const wxString& partLabel) {
        label = ++changes == 1 ? partLabel : wxString(_("Change Properties"));
    };
    if (CKXFillPanel* page = dialog.GetFillPanel()) {
        std::unique_ptr<CKXFillStyle> fill = page->CreateFillStyle();
        if (FormatPartsDiffer(fill.get(), own.GetFill())) {
            // The resources have to be imported while fill still holds the style, since release
            // below leaves it null. A removed fill has none to import.
            if (fill)
                command->ImportObjectResources(fill.get(), nullptr);
            auto action = FormatObjectAction(kxCTRL_CMD_FILL, object);
            // The release gives the style up to the parameter. The local pointer is null
            // afterwards, so the style must not be used through it again.
            action->AddParam().InitFill(fill.release(), true);
            command->AddAction(std::move(action));
            counted(_("Change Fill Style"));
        }
    }
    if (CKXLinePanel* page = dialog.GetLinePanel()) {
        std::unique_ptr<CKXLineStyle> line = page->CreateLineStyle();
        if (FormatPartsDiffer(line.get(), own.GetLine())) {
            auto action = FormatObjectAction(kxCTRL_CMD_LINE, object);
            action->AddParam().InitLine(line.release(), true);
            command->AddAction(std::move(action));
            counted(_("Change Line Style"));
        }
    }
    if (CKXTextPanel* page = dialog.GetTextPanel()) {
        std::unique_ptr<CKXTextStyle> text = page->GetTextStyle();
        if (!kxIsSameText(text.get(), own.GetText())) {
            auto action = FormatObjectAction(kxCTRL_CMD_TEXT_STYLE, object);
            action->AddParam().InitTextStyle(text.release(), true);
            command->AddAction(std::move(action));
            counted(_("Change Text Style"));
        }
    }
    if (CKXShadowPanel* page = dialog.GetShadowPanel()) {
        std::unique_ptr<CKXDropShadow> shadow = page->CreateDropShadow();
        if (FormatPartsDiffer(shadow.get(), own.GetShadow())) {
            auto action = FormatObjectAction(kxCTRL_CMD_SHADOW, object);
            action->AddParam().InitShadow(shadow.release(), true);
            command->AddAction(std::move(action));
            counted(_("Change Shadow Style"));
        }
    }
    // The base style is chosen on the fill page, but it is recorded as a change of its own:
    // picking another base with the fill untouched adds this action alone.
    if (CKXFillPanel* page = dialog.GetFillPanel()) {
        CKXBaseStyle* base = page->GetBaseStyle();
        if (base != object->GetStyle().GetBaseStyle()) {
            // Giving up here also drops the part changes recorded above. This comes before the
            // audio page on purpose of order: a new sound file is stored in the project only once
            // the base style has succeeded.
            if (!kxImportChosenBaseStyle(*command, base, &dialog))
                return nullptr;
            auto action = FormatObjectAction(kxCTRL_CMD_BASE_STYLE, object);
            action->AddBaseStyleParam(base);
            command->AddAction(std::move(action));
            counted(_("Change Base Style"));
        }
    }
    // The last argument makes a note ask about its length even when the sound was left alone, so
    // pressing OK without a change can still add an action that extends the object.
    if (CKXMediaPanel* page = dialog.GetAudioPanel())
        if (AddAudioPageResult(*command, *page, *object, FormatDocumentWindow(*this), HasClickSound(), true))
            counted(HasClickSound() ? _("Change Click Sound") : _("Change Audio"));
    // OK without a change must not leave an empty step in the undo list.
    if (command->GetActions().empty())
        return nullptr;
    // The label is known only now.
    KXCommand::ActionList actions;
    // The actions move as they are into a second command built with the final label. Those already
    // applied while building keep that state, so they must not be created again here.
    command->TakeActions(actions);
    auto labelled = std::make_unique<KXCommand>(document, true, label, nullptr);
    labelled->SetActions(std::move(actions));
    return labelled;
}

// Keeps one dialog for each window and kind, and fills it anew from the object at every opening.
// The pages are loaded before ShowModal, read by BuildFormatCommand after OK, and cleared by Reset
// at the end.
void CKXNoteSceneItem::ShowProperties(const wxString& page)
{
    CKXControl* object = GetObject();
    CKXSlideSceneGraph* graph = GetSlideGraph();
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    wxWindow* window = FormatDocumentWindow(*this);
    if (!object || !document || !window)
        return;
    // Two identifiers, because the set of pages is fixed when the dialog is created. With a single
    // one, a note with an audio page could be given a kept dialog that lacks it.
    const int id = HasAudioPage() ? kxID_NOTE_DIALOG_AUDIO : kxID_NOTE_DIALOG;
    CKXPropertiesDialog* dialog = kxFindPropertiesDialog(window, id);
    if (!dialog) {
        // Not deleted here: the parent window owns the dialog as its child and destroys it along
        // with itself, and until then later calls find it by its identifier.
        dialog = new CKXPropertiesDialog(window, id, _("Style"), wxDefaultPosition, kFormatDialogSize);
        dialog->CreateFillPage();
        dialog->CreateLinePage();
        dialog->CreateTextPage();
        dialog->CreateShadowPage();
        if (id == kxID_NOTE_DIALOG_AUDIO)
            dialog->CreateAudioPage();
        dialog->Layout();
        dialog->Fit();
    }
    // Set at each opening and not only at creation, since the kept dialog serves one object after
    // another.
    dialog->SetTitle(FormatDialogTitle(*object));
    dialog->Activate();
    dialog->CentreOnParent();
    dialog->SetTarget(document);
    const CKXStyle& style = object->GetStyle();
    CKXBaseStyle* base = style.GetBaseStyle();
    dialog->GetFillPanel()->LoadStyle(base, style.GetOwn().GetFill());
    dialog->GetLinePanel()->LoadStyle(base, style.GetOwn().GetLine());
    dialog->GetTextPanel()->LoadStyle(base, style.GetOwn().GetText());
    dialog->GetShadowPanel()->LoadStyle(base, style.GetOwn().GetShadow());
    if (CKXMediaPanel* audio = dialog->GetAudioPanel()) {
        // The object's present sound becomes the page's source, so an untouched page hands the
        // same resource back and no change of sound is recorded. The speech box gets the note's
        // own text, ready to be spoken.
        audio->SetResource(object->GetResource());
        audio->SetSpeechText(kxHTMLToSpeechText(object->GetHtmlText()));
    }
    if (!page.empty())
        dialog->SelectPage(page);
    if (dialog->ShowModal() == wxID_OK)
        if (std::unique_ptr<KXCommand> command = BuildFormatCommand(*dialog))
            document->SubmitCommand(std::move(command));
    // Runs after OK and after Cancel alike, but only once the command has been built: resetting a
    // media page deletes a file it recorded or generated, which must have been stored by then.
    dialog->Reset();
}

// Works with a dialog of its own on the stack, which ends with the call, and offers only fill,
// text and base style. Cancel returns before any command is created.
void CKXControlFeebackSceneItem::ShowProperties(const wxString& page)
{
    CKXControl* object = GetObject();
    CKXSlideSceneGraph* graph = GetSlideGraph();
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    if (!object || !document)
        return;
    CKXPropertiesDialog dialog(FormatDocumentWindow(*this), wxID_ANY, _("Style"), wxDefaultPosition,
                               kFormatDialogSize);
    dialog.CreateFillPage();
    dialog.CreateTextPage();
    dialog.Layout();
    dialog.Fit();
    dialog.SetTitle(FormatDialogTitle(*object));
    dialog.Activate();
    dialog.CentreOnParent();
    dialog.SetTarget(document);
    const CKXStyle& style = object->GetStyle();
    dialog.GetFillPanel()->LoadStyle(style.GetBaseStyle(), style.GetOwn().GetFill());
    dialog.GetTextPanel()->LoadStyle(style.GetBaseStyle(), style.GetOwn().GetText());
    if (!page.empty())
        dialog.SelectPage(page);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Unlike the note and image versions, nothing is compared with the old style: OK records fill,
    // text and base style together in one step, so the label can be given at once.
    auto command = std::make_unique<KXCommand>(document, true, _("Change Properties"), nullptr);
    std::unique_ptr<CKXFillStyle> fill = dialog.GetFillPanel()->CreateFillStyle();
    if (fill)
        command->ImportObjectResources(fill.get(), nullptr);
    auto fillAction = FormatObjectAction(kxCTRL_CMD_FILL, object);
    fillAction->AddParam().InitFill(fill.release(), true);
    command->AddAction(std::move(fillAction));
    auto textAction = FormatObjectAction(kxCTRL_CMD_TEXT_STYLE, object);
    textAction->AddParam().InitTextStyle(dialog.GetTextPanel()->GetTextStyle().release(), true);
    command->AddAction(std::move(textAction));
    CKXBaseStyle* base = dialog.GetFillPanel()->GetBaseStyle();
    // The fill's resources may already have been imported by now. The call undoes what was
    // applied, and returning drops the command with the fill and text actions in it.
    if (!kxImportChosenBaseStyle(*command, base, &dialog))
        return;
    auto baseAction = FormatObjectAction(kxCTRL_CMD_BASE_STYLE, object);
    baseAction->AddBaseStyleParam(base);
    command->AddAction(std::move(baseAction));
    document->SubmitCommand(std::move(command));
}

// Requires a dialog with line, fill, shadow and image pages, whose panels are used without a test;
// only the audio page may be absent. An object that is not a CKXControlImage gives null.
std::unique_ptr<KXCommand> CKXImageSceneItem::BuildFormatCommand(CKXPropertiesDialog& dialog)
{
    auto* object = dynamic_cast<CKXControlImage*>(GetObject());
    CKXSlideSceneGraph* graph = GetSlideGraph();
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    if (!object || !document)
        return nullptr;
    const CKXStyleData& own = object->GetStyle().GetOwn();
    auto command = std::make_unique<KXCommand>(document, true, wxString(), nullptr);
    wxString label;
    // An empty label means that no change has been added so far. The first change sets its own
    // label, and every later one replaces it with the general one, so a new image together with a
    // new hue reads "Change Properties".
    auto add = [&](std::unique_ptr<CKXControlCmdAction> action, const wxString& changeLabel) {
        command->AddAction(std::move(action));
        label = label.empty() ? changeLabel : wxString(_("Change Properties"));
    };
    std::unique_ptr<CKXLineStyle> line = dialog.GetLinePanel()->CreateLineStyle();
    if (!kxIsSameLine(line.get(), own.GetLine())) {
        auto action = FormatObjectAction(kxCTRL_CMD_LINE, object);
        action->AddParam().InitLine(line.release(), true);
        add(std::move(action), _("Change Line Style"));
    }
    std::unique_ptr<CKXFillStyle> fill = dialog.GetFillPanel()->CreateFillStyle();
    if (!kxIsSameFill(fill.get(), own.GetFill())) {
        if (fill)
            command->ImportObjectResources(fill.get(), nullptr);
        auto action = FormatObjectAction(kxCTRL_CMD_FILL, object);
        action->AddParam().InitFill(fill.release(), true);
        add(std::move(action), _("Change Fill Style"));
    }
    std::unique_ptr<CKXDropShadow> shadow = dialog.GetShadowPanel()->CreateDropShadow();
    if (!kxIsSameShadow(shadow.get(), own.GetShadow())) {
        auto action = FormatObjectAction(kxCTRL_CMD_SHADOW, object);
        action->AddParam().InitShadow(shadow.release(), true);
        add(std::move(action), _("Change Shadow Style"));
    }
    if (CKXBaseStyle* base = dialog.GetFillPanel()->GetBaseStyle(); base != object->GetStyle().GetBaseStyle()) {
        if (!kxImportChosenBaseStyle(*command, base, &dialog))
            return nullptr;
        auto action = FormatObjectAction(kxCTRL_CMD_BASE_STYLE, object);
        action->AddBaseStyleParam(base);
        add(std::move(action), _("Change Base Style"));
    }
    CKXImagePanel* page = dialog.GetImagePanel();
    // Pointers are compared, not pictures: choosing another item counts as a change even if it
    // looks the same. A null image clears the picture and skips the import.
    if (CKXResourceItemInfo* image = page->GetImage(); image != object->GetImage()) {
        // A library picture becomes the project's own; one that cannot be copied leaves the
        // picture as it is.
        if (!image || command->ImportResource(image, nullptr)) {
            auto action = FormatObjectAction(kxCTRL_CMD_IMAGE, object);
            action->AddResourceItemParam(image, false);
            add(std::move(action), _("Change Image"));
        }
    }
    // Opacity and hue are compared with the object's values, which ShowProperties put on the page
    // beforehand. A page that was not filled from this object would record a change nobody made.
    if (page->GetOpacity() != object->GetAlpha()) {
        auto action = FormatObjectAction(kxCTRL_CMD_IMAGE_OPACITY, object);
        action->AddLongParam(page->GetOpacity());
        add(std::move(action), _("Change Image Opacity"));
    }
    if (page->GetHue() != object->GetHue()) {
        auto action = FormatObjectAction(kxCTRL_CMD_IMAGE_HUE, object);
        action->AddLongParam(page->GetHue());
        add(std::move(action), _("Change Image Hue"));
    }
    // The two false arguments say that this is no click sound and that an unchanged sound raises
    // no question about the length. The label is worked out here because the actions were added by
    // the helper and not through add.
    if (CKXMediaPanel* audio = dialog.GetAudioPanel())
        if (AddAudioPageResult(*command, *audio, *object, FormatDocumentWindow(*this), false, false))
            label = label.empty() ? wxString(_("Change Audio")) : wxString(_("Change Properties"));
    if (command->GetActions().empty())
        return nullptr;
    command->SetLabel(label);
    return command;
}

// Follows the same course as the note's dialog: find or create, fill, show, build the command,
// reset. The image dialog has a single identifier because its audio page is always created.
void CKXImageSceneItem::ShowProperties(const wxString& page)
{
    auto* object = dynamic_cast<CKXControlImage*>(GetObject());
    CKXSlideSceneGraph* graph = GetSlideGraph();
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    wxWindow* window = FormatDocumentWindow(*this);
    if (!object || !document || !window)
        return;
    CKXPropertiesDialog* dialog = kxFindPropertiesDialog(window, kxID_IMAGE_DIALOG);
    if (!dialog) {
        dialog = new CKXPropertiesDialog(window, kxID_IMAGE_DIALOG, _("Properties"), wxDefaultPosition,
                                         kFormatDialogSize,
                                         wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER);
        dialog->CreateLinePage();
        dialog->CreateFillPage();
        dialog->CreateShadowPage();
        dialog->CreateImagePage();
        dialog->CreateAudioPage();
        // Only at creation, and by the page's translated title. Later openings with an empty page
        // argument do not select a page here.
        dialog->SelectPage(_("Image"));
        dialog->Layout();
        dialog->Fit();
    }
    dialog->SetTitle(FormatDialogTitle(*object));
    dialog->CentreOnParent();
    dialog->Activate();
    dialog->SetTarget(document);
    const CKXStyle& style = object->GetStyle();
    CKXBaseStyle* base = style.GetBaseStyle();
    dialog->GetLinePanel()->LoadStyle(base, style.GetOwn().GetLine());
    dialog->GetFillPanel()->LoadStyle(base, style.GetOwn().GetFill());
    dialog->GetShadowPanel()->LoadStyle(base, style.GetOwn().GetShadow());
    CKXImagePanel* image = dialog->GetImagePanel();
    image->SetOpacity(object->GetAlpha());
    image->SetHue(object->GetHue());
    image->SetImage(object->GetImage());
    dialog->GetAudioPanel()->SetResource(object->GetResource());
    // An image offers no text to speak, so the box is emptied; otherwise text typed for the object
    // shown before could remain in the kept dialog.
    dialog->GetAudioPanel()->SetSpeechText(wxString());
    if (!page.empty())
        dialog->SelectPage(page);
    if (dialog->ShowModal() == wxID_OK)
        if (std::unique_ptr<KXCommand> command = BuildFormatCommand(*dialog))
            document->SubmitCommand(std::move(command));
    dialog->Reset();
}

// Returns the resource the page stands for, after storing a new file in the project. The result is
// null when the page has no usable media, an existing item as it is, the newly stored item, or
// fallback when storing failed. Callers pass the object's current resource as fallback, so a
// failure compares as unchanged.
CKXResourceItemInfo* kxStoreMediaPageResource(CKXMediaPanel& page, KXCommand& command, CKXResourceItemInfo* fallback,
                                              wxWindow* window, const wxString& busyText, const wxString& failure)
{
    // Must come before the resource is requested: a recording still under way is finished here and
    // only then becomes the page's source.
    page.StopPlayback();
    CKXResourceItemInfo* chosen = page.CreateResourceItemInfo();
    // The identifier decides about ownership. An item with, say, identifier 7 exists already and
    // is not owned here; a record with identifier 0 describes a new file, belongs to this function
    // and still has to be stored.
    if (!chosen || chosen->GetId() >= 1)
        return chosen;
    // Held so that the record is deleted on every path where the table does not take it, including
    // a document without a project.
    std::unique_ptr<CKXResourceItemInfo> item(chosen);
    KXCommandDocument* document = command.GetDocument();
    CKXProject* project = document ? document->GetProject() : nullptr;
    CKXResourcesTableMan* table = project ? project->GetResourcesTable() : nullptr;
    bool stored = false;
    if (table) {
        // Repaints the window at once, because the import below keeps the GUI thread busy and
        // pending paint events would have to wait. The busy notice lives only in this block, so it
        // is gone before a failure message appears.
        if (window)
            window->Update();
        KXBusyInfo busy(busyText, window);
        stored = table->AddItem(item.get(), page.GetSourceFileName(), false);
    }
    if (!stored) {
        kxGetDocumentUI().Message(failure, "Pellora", wxOK | wxCENTRE, window);
        return fallback;
    }
    CKXResourceItemInfo* added = item.release(); // the table's now
    // Created with true, where FormatObjectAction passes false: AddItem has already put the item
    // into the table, so the action records something done. With it in the command, the new
    // resource belongs to the same undo step as the change that uses it.
    auto action = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
    action->AddResourceItemParam(added, false);
    command.AddAction(std::move(action));
    return added;
}

namespace {

// The Audio or Video page alone for an audio or video object; after OK one step that changes
// its resource.
void ShowMediaProperties(CKXControlSceneItem& item, bool video)
{
    CKXControl* object = item.GetObject();
    CKXSlideSceneGraph* graph = item.GetSlideGraph();
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    if (!object || !document)
        return;
    wxWindow* window = FormatDocumentWindow(item);
    CKXPropertiesDialog dialog(window, wxID_ANY, FormatDialogTitle(*object, video ? _("Properties") : _("Audio")), wxDefaultPosition, kFormatDialogSize,
                               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER);
    CKXMediaPanel* page = video ? dialog.CreateVideoPage() : dialog.CreateAudioPage();
    dialog.Layout();
    dialog.Fit();
    dialog.CentreOnParent();
    dialog.Activate();
    dialog.SetTarget(document);
    page->SetResource(object->GetResource());
    // The page is read only after OK, and before Reset below, which would discard a recorded or
    // generated file not yet stored.
    if (dialog.ShowModal() == wxID_OK) {
        auto command =
            std::make_unique<KXCommand>(document, true, video ? _("Change Resource") : _("Change Audio"), nullptr);
        CKXResourceItemInfo* resource =
            kxStoreMediaPageResource(*page, *command, object->GetResource(), window, _("Importing media..."),
                                     _("Could not import resource from file."));
        // After a failed import the object's own resource comes back and this test fails; the
        // command then stays empty and is not submitted. A null resource, for media removed on the
        // page, is recorded without an import.
        if (resource != object->GetResource() && (!resource || command->ImportResource(resource, nullptr))) {
            auto action = FormatObjectAction(kxCTRL_CMD_RESOURCE, object);
            action->AddResourceItemParam(resource, false);
            command->AddAction(std::move(action));
        }
        if (!command->GetActions().empty())
            document->SubmitCommand(std::move(command));
    }
    dialog.Reset();
}

} // namespace

// The page argument goes unused, as the dialog has a single page.
void CKXAudioSceneItem::ShowProperties(const wxString&)
{
    ShowMediaProperties(*this, false);
}

void CKXVideoSceneItem::ShowProperties(const wxString&)
{
    ShowMediaProperties(*this, true);
}

// Changes nothing in the project: the styles go back to the caller, who has to apply them. No
// value means Cancel or no project, while a value with a null fill or text is still a choice the
// author confirmed.
std::optional<KXCaptionStyleChoice> kxShowCaptionStyleDialog(wxWindow* parent, KXCommandDocument* document,
                                                             const wxString& page)
{
    CKXProject* project = document ? document->GetProject() : nullptr;
    if (!project)
        return std::nullopt;
    CKXPropertiesDialog dialog(parent, wxID_ANY, _("Style"), wxDefaultPosition, kFormatDialogSize);
    dialog.CreateFillPage();
    dialog.CreateTextPage();
    dialog.Layout();
    dialog.Fit();
    dialog.CentreOnParent();
    dialog.Activate();
    dialog.SetTarget(document);
    const CKXStyle& style = project->GetExtendedInfo().GetCaptionStyle();
    dialog.GetFillPanel()->LoadStyle(style.GetBaseStyle(), style.GetOwn().GetFill());
    dialog.GetTextPanel()->LoadStyle(style.GetBaseStyle(), style.GetOwn().GetText());
    if (!page.empty())
        dialog.SelectPage(page);
    std::optional<KXCaptionStyleChoice> choice;
    if (dialog.ShowModal() == wxID_OK) {
        choice.emplace();
        choice->fill = dialog.GetFillPanel()->CreateFillStyle();
        choice->text = dialog.GetTextPanel()->GetTextStyle();
        // Handed over as the page gives it. The base style has not been through
        // kxImportChosenBaseStyle, as there is no command here to record an import in.
        choice->baseStyle = dialog.GetFillPanel()->GetBaseStyle();
    }
    // Comes after the choice has been read from the pages, and runs on Cancel as well.
    dialog.Reset();
    return choice;
}
