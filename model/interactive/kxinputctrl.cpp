/*
 * Builds buttons and input areas in layers: a plain constructor sets a fixed shape and event
 * manager, and the project constructor delegates to it, then lays the stored defaults, attempts
 * and points over that. For an area the input kind, kept as the note type, steers the manager's
 * mode, the default listener, the kind name and the caption. Captions go the other way, from a
 * listener's stored value through the format templates back to text.
 */
#include "model/interactive/kxinputctrl.h"

#include <wx/intl.h>

#include "core/kxkeynames.h"
#include "model/interactive/kxaction.h"
#include "model/objects/kxformatstringman.h"
#include "model/resources/kxresourceitem.h"

namespace {

bool IsPlainShape(int shapeType)
{
    return shapeType == kxSHAPE_RECTANGLE || shapeType == kxSHAPE_ROUNDED_RECTANGLE;
}

// A listener value as an unsigned number; 0 when it is none.
unsigned long KeyValue(const CKXEventListener& listener)
{
    unsigned long value = 0;
    // The reset covers text that is only partly a number, which may leave a value behind although
    // the conversion fails.
    if (!listener.GetValue().ToULong(&value, 10))
        value = 0;
    return value;
}

// Mouse button codes of a click listener's low bits.
enum
{
    kLeftClick = 1,
    kRightClick = 3,
    kDoubleClick = 4,
};

// The caption of a click with the item's name and role name; empty for other buttons.
wxString ClickCaption(int button, const wxString& name, const wxString& type, int role)
{
    KXFormatStringMan* templates = KXFormatStringMan::Get();
    // A type without a name is not used: an empty name takes the bare template, and a name without
    // a type takes the name template.
    const bool both = !name.empty() && !type.empty();
    // Per button: with name and role, with the name alone, with neither.
    int withBoth, withName, withNone;
    switch (button) {
    case kLeftClick:
        withBoth = role == 12 ? kxFMT_SELECT_NAME_TYPE : kxFMT_CLICK_NAME_TYPE;
        withName = kxFMT_CLICK_NAME;
        withNone = kxFMT_CLICK;
        break;
    case kRightClick:
        withBoth = kxFMT_RCLICK_NAME_TYPE;
        withName = kxFMT_RCLICK_NAME;
        withNone = kxFMT_RCLICK;
        break;
    case kDoubleClick:
        withBoth = kxFMT_DBLCLICK_NAME_TYPE;
        withName = kxFMT_DBLCLICK_NAME;
        withNone = kxFMT_DBLCLICK;
        break;
    default:
        // Returning here also keeps the three template numbers from being read unset below.
        return wxString();
    }
    if (both)
        return templates->FormatString(withBoth, name, type, wxString());
    if (name.empty())
        return templates->FormatString(withNone, wxString(), wxString(), wxString());
    return templates->FormatString(withName, name, wxString(), wxString());
}

} // namespace

// ---- button

CKXButton::CKXButton()
{
    SetShapeType(kxSHAPE_ROUNDED_RECTANGLE);
    SetEventManager(std::make_unique<CKXEventManager>(kxEVALUATE_COMPLETION, kxSUBMIT_AUTO));
}

CKXButton::CKXButton(CKXProject* project) : CKXButton()
{
    // Set first because kxApplyInputDefaults may fit the button to its text at its end.
    SetMargins(1, 5, 5, 2);
    CKXInputOptions options(kxCONTROL_BUTTON, 0, false);
    kxLoadOptions(options, project);
    kxApplyInputDefaults(*this, options, project, false, true);
    SetResource(kxGetResourceItem(options.GetClickSound(), project));
    GetEventManager()->SetAttempts(options.GetMaxAttempts());
    GetEventManager()->SetPoints(options.GetPoints());
}

wxString CKXButton::GetKindName() const
{
    return _("Button");
}

std::unique_ptr<CKXControl> CKXButton::Clone() const
{
    return std::make_unique<CKXButton>(*this);
}

void CKXButton::SetShapeType(int shapeType)
{
    // As an override this also filters calls made through a CKXNote, such as the one in
    // kxApplyInputDefaults, so a button keeps its shape when given another kind.
    if (IsPlainShape(shapeType))
        CKXNote::SetShapeType(shapeType);
}

// ---- click, key-stroke and hover areas

CKXInputCtrl::CKXInputCtrl(int inputKind)
{
    // GetInputKind reads the note type back, so CreateDefaultListeners, called by the project
    // constructor, depends on this line.
    SetNoteType(inputKind);
    SetShapeType(kxSHAPE_RECTANGLE);
    auto manager = std::make_unique<CKXEventManager>(kxEVALUATE_GRADED, kxSUBMIT_AUTO);
    if (inputKind == kxINPUT_MOUSE_HOVER) {
        manager->SetMode(kxEVALUATE_NONE);
        manager->SetPause(kxPAUSE_NONE);
    }
    SetEventManager(std::move(manager));
}

CKXInputCtrl::CKXInputCtrl(int inputKind, CKXProject* project) : CKXInputCtrl(inputKind)
{
    CKXInputOptions options(kxCONTROL_INPUT, inputKind, false);
    kxLoadOptions(options, project);
    kxApplyInputDefaults(*this, options, project, true, true);
    if (inputKind == kxINPUT_MOUSE_CLICK)
        SetResource(kxGetResourceItem(options.GetClickSound(), project));
    // Needs the manager and the note type that the delegated constructor set; attempts and points
    // then go onto that same manager.
    CreateDefaultListeners();
    CKXEventManager* manager = GetEventManager();
    manager->SetDefaultActions(options.IsGoToNextSlide());
    manager->SetAttempts(options.GetMaxAttempts());
    manager->SetPoints(options.GetPoints());
}

CKXInputCtrl::CKXInputCtrl(const CKXAction& legacy) : CKXNote(static_cast<const CKXControl&>(legacy))
{
    // The base is built from just the common control part of the legacy object. A legacy type that
    // is neither click nor key stroke becomes a mouse click area with event type none.
    const bool keys = legacy.GetLegacyType() == kxLEGACY_KEY_STROKE;
    SetNoteType(keys ? kxINPUT_KEY_STROKE : kxINPUT_MOUSE_CLICK);
    int eventType = kxEVENT_NONE;
    if (legacy.GetLegacyType() == kxLEGACY_MOUSE_CLICK)
        eventType = kxEVENT_MOUSE_CLICK;
    else if (keys)
        eventType = kxEVENT_KEY_STROKE;
    SetEventManager(legacy.MakeEventManager(eventType));
}

wxString CKXInputCtrl::GetKindName() const
{
    switch (GetInputKind()) {
    case kxINPUT_KEY_STROKE:
        return _("Key Stroke");
    case kxINPUT_MOUSE_HOVER:
        return _("Mouse Hover");
    default:
        return _("Mouse Click");
    }
}

std::unique_ptr<CKXControl> CKXInputCtrl::Clone() const
{
    return std::make_unique<CKXInputCtrl>(*this);
}

void CKXInputCtrl::SetShapeType(int shapeType)
{
    if (IsPlainShape(shapeType))
        CKXNote::SetShapeType(shapeType);
}

void CKXInputCtrl::CreateDefaultListeners()
{
    if (!GetEventManager())
        SetEventManager(std::make_unique<CKXEventManager>(kxEVALUATE_GRADED, kxSUBMIT_AUTO));
    CKXEventManager* manager = GetEventManager();
    // Existing listeners are kept, so calling this again, or on an area that already has its own,
    // adds nothing.
    if (manager->GetListenerCount() > 0)
        return;
    // The value 1 is the left click that ClickCaption knows, and 32 is the space key.
    if (GetInputKind() == kxINPUT_MOUSE_CLICK)
        manager->AddListener(std::make_unique<CKXEventListener>(kxEVENT_MOUSE_CLICK, 1u, 1));
    else if (GetInputKind() == kxINPUT_KEY_STROKE)
        manager->AddListener(std::make_unique<CKXEventListener>(kxEVENT_KEY_STROKE, 32u, 1));
}

wxString CKXInputCtrl::MakeCaptionText() const
{
    const CKXEventManager* manager = GetEventManager();
    wxString caption;
    if (!manager)
        return caption;
    if (GetInputKind() == kxINPUT_KEY_STROKE) {
        const CKXEventListener* listener = manager->FindListenerByType(kxEVENT_KEY_STROKE);
        if (!listener)
            return caption;
        const wxString keys = kxFormatKeyStroke(static_cast<std::uint32_t>(KeyValue(*listener)), "+");
        caption = KXFormatStringMan::Get()->FormatString(kxFMT_PRESS, wxString(), wxString(), keys);
    } else if (GetInputKind() != kxINPUT_MOUSE_HOVER) {
        const CKXEventListener* listener = manager->FindListenerByType(kxEVENT_MOUSE_CLICK);
        if (!listener)
            return caption;
        // The value packs the button into the low 24 bits and the modifier keys above them.
        // 33554433, which is 2 * 16777216 + 1, gives button 1, a left click, and modifier value 2.
        const unsigned long value = KeyValue(*listener);
        const int role = static_cast<int>(GetItemRole());
        caption = ClickCaption(static_cast<int>(value & 0xFFFFFF), GetItemText(),
                               kxGetAccessibleRoleName(role), role);
        // The prefixes go in after the template is filled, since they change the finished caption
        // in place.
        KXFormatStringMan::Get()->AddModifierPrefixes(caption, static_cast<int>(value >> 24));
    }
    caption.Trim(true);
    return caption;
}
