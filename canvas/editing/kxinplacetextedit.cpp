// In-place editing of a note's rich text: the item side of the canvas's editor. The end of
// an edit becomes one "Change Text" command.
#include <utility>
#include <vector>

#include <wx/intl.h>
#include <wx/weakref.h>

#include "commands/kxcontrolcmdaction.h"
#include "canvas/editing/kxinlinehtmleditor.h"
#include "canvas/objects/kxnotesceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrol.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"

namespace {

constexpr std::uint32_t kInplaceEditHiddenFlags = kxRENDER_TEXT | kxRENDER_PLACEHOLDER | kxRENDER_SHADOW;

CKXSlideCanvas* InplaceCanvasOf(const CKXControlSceneItem& item)
{
    CKXSlideSceneGraph* graph = item.GetSlideGraph();
    return graph ? dynamic_cast<CKXSlideCanvas*>(graph->GetView()) : nullptr;
}

void InplaceRepaintDirty(CKXSlideCanvas* canvas, CKXSlideSceneGraph* graph)
{
    if (!graph)
        return;
    if (canvas)
        canvas->RefreshSceneRect(graph->GetDirtyRect());
    graph->ResetDirtyRect();
}

} // namespace

bool CKXNoteSceneItem::IsTextEditorShown() const
{
    CKXSlideCanvas* canvas = InplaceCanvasOf(*this);
    wxWindow* editor = canvas ? canvas->FindWindow(kxID_INLINE_HTML_EDITOR) : nullptr;
    return editor && editor->GetParent() == canvas && editor->IsShown();
}

void CKXNoteSceneItem::BeginTextEdit()
{
    CKXSlideCanvas* canvas = InplaceCanvasOf(*this);
    CKXControl* object = GetObject();
    if (!canvas || !object || !GetRenderer())
        return;
    KXEditorKeyHold typedMeanwhile(canvas);
    CKXInlineHTMLEditor* editor = canvas->GetTextEditor();
    if (editor && editor->GetOwnerItem())
        editor->GetOwnerItem()->EndTextEdit(true);

    m_editSavedFlags = GetRenderer()->GetFlags();
    m_editSavedRect = object->GetRect();
    Refresh();
    GetRenderer()->SetFlags(m_editSavedFlags & ~kInplaceEditHiddenFlags);
    Refresh();
    InplaceRepaintDirty(canvas, GetSlideGraph());
    canvas->SetCursor(wxNullCursor);

    const wxString css = kxTextStyleToCss(object->GetStyle().GetText());
    // The owner is set before the editor waits for its page, so that an item that goes
    // meanwhile (another slide chosen) leaves it idle instead of showing it over that slide.
    if (editor) {
        editor->SetOwnerItem(this);
        editor->ReplaceContent(object->GetHtmlText(), css);
        editor->MakeEditable(false, "html");
        editor->MakeEditable(true, "html");
    } else {
        editor = canvas->MakeTextEditor();
        editor->SetOwnerItem(this);
        editor->OpenHTML("about:blank", object->GetHtmlText(), css);
    }
    editor->BeginEdit();
    // Compared, not dereferenced: this item may be gone by now.
    if (editor->GetOwnerItem() == this)
        typedMeanwhile.Release(editor->GetWebView());
}

void CKXNoteSceneItem::EndTextEdit(bool commit)
{
    CKXSlideCanvas* canvas = InplaceCanvasOf(*this);
    CKXInlineHTMLEditor* editor = canvas ? canvas->GetTextEditor() : nullptr;
    if (!editor || !editor->GetOwnerItem())
        return;
    if (editor->GetOwnerItem() != this) {
        editor->GetOwnerItem()->EndTextEdit(commit);
        return;
    }
    // An edit ended while the editor still opened has nothing of the user's to keep.
    commit = commit && editor->IsShown();
    // Until the text is taken (or found gone), a save waits for it.
    struct EndingMark
    {
        explicit EndingMark(CKXInlineHTMLEditor* marked) : editor(marked) { editor->MarkEnding(true); }
        ~EndingMark()
        {
            if (editor)
                editor->MarkEnding(false);
        }
        EndingMark(const EndingMark&) = delete;
        EndingMark& operator=(const EndingMark&) = delete;
        wxWeakRef<CKXInlineHTMLEditor> editor;
    } ending(editor);
    // Keys typed before the edit ended belong to it, those the page has not taken yet too. While
    // the page catches up, this item may go or another end of the edit may finish it first:
    // the editor's item is compared then, not dereferenced.
    wxString text;
    bool read = false;
    if (commit) {
        const wxWeakRef<CKXInlineHTMLEditor> held(editor);
        read = kxReadEditedBody(editor, text);
        if (!held || held->GetOwnerItem() != this)
            return;
    }
    CKXControl* object = GetObject();
    CKXSlideSceneGraph* graph = GetSlideGraph();
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    // Text that could not be read keeps the note's own: an unknown text is no empty one.
    const bool taken = commit && read && object && document && editor->GetIsModified();
    const bool autofit = object && (object->GetFlags() & kxCTRL_AUTOFIT);
    CKXQuestionControl* question = object ? kxFindParentQuestion(object->GetParent()) : nullptr;
    const std::vector<std::pair<CKXControl*, wxRect>> partsBefore =
        taken && autofit && question ? kxLabelPartRects(*object) : std::vector<std::pair<CKXControl*, wxRect>>();
    if (taken && autofit) {
        editor->FitOwnerToText(text);
        // A label that grew moves beside its button again and pushes the answers below it down.
        if (question && !kxLayOutAroundLabel(object))
            question->KeepAnswersApart();
    }
    // Idle again before the command goes out: views it updates may end edits themselves.
    editor->SetOwnerItem(nullptr);
    Refresh();
    if (GetRenderer())
        GetRenderer()->SetFlags(m_editSavedFlags);
    Refresh();
    InplaceRepaintDirty(canvas, graph);

    const bool resized = object && object->GetRect() != m_editSavedRect;
    if (taken) {
        auto command = std::make_unique<KXCommand>(document, true, _("Change Text"), nullptr);
        auto change = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_HTML_TEXT, false);
        change->AddControlParam(object, false);
        change->AddParam().SetString(text);
        command->AddAction(std::move(change));
        if (autofit && resized) {
            auto rect = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_RECT, true);
            rect->AddControlParam(object, false);
            rect->AddLongParam(m_editSavedRect.x);
            rect->AddLongParam(m_editSavedRect.y);
            rect->AddLongParam(m_editSavedRect.width);
            rect->AddLongParam(m_editSavedRect.height);
            command->AddAction(std::move(rect));
        }
        for (const auto& [part, was] : partsBefore) {
            if (part == object || part->GetRect() == was)
                continue;
            auto moved = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_RECT, true);
            moved->AddControlParam(part, false);
            moved->AddLongParam(was.x);
            moved->AddLongParam(was.y);
            moved->AddLongParam(was.width);
            moved->AddLongParam(was.height);
            command->AddAction(std::move(moved));
        }
        document->SubmitCommand(std::move(command));
    } else if (object && autofit && resized) {
        object->SetRect(m_editSavedRect);
        Invalidate(kxCHANGE_GEOMETRY);
        Refresh();
    }
    editor->EndEdit();
    canvas->SetFocus();
}
