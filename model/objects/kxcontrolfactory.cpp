#include "model/objects/kxcontrolfactory.h"

#include <atomic>
#include <new>

#include <wx/intl.h>

#include "model/interactive/kxaction.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxcombobox.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxquestion.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/render/kxcontrolrenderer.h"
#include "platform/json/jsonvalue.h"

namespace {

std::atomic<KXRendererMaker> g_rendererMaker{nullptr};

// An object known by its kind number alone: the common keys, the kind's display name and
// its answers to the format and layout queries. Stands for the kinds whose own classes
// (with their own keys) are not part of this library yet.
class CKXKindControl final : public CKXControl
{
public:
    explicit CKXKindControl(int kind) : m_kind(kind) {}

    int GetKind() const override { return m_kind; }

    wxString GetKindName() const override
    {
        switch (m_kind) {
        case kxCONTROL_IMAGE:
            return _("Image");
        case kxCONTROL_AUDIO:
            return _("Audio");
        case kxCONTROL_VIDEO:
            return _("Video");
        case kxCONTROL_FEEDBACK:
            return _("Feedback");
        default:
            // Notes and click areas are named by their type.
            return CKXControl::GetKindName();
        }
    }

    std::unique_ptr<CKXControl> Clone() const override
    {
        return std::unique_ptr<CKXControl>(new CKXKindControl(*this));
    }

    bool IsResizable() const override
    {
        return m_kind != kxCONTROL_AUDIO && m_kind != kxCONTROL_TOGGLE;
    }
    bool HasFillFormat() const override { return IsNoteLike() || m_kind == kxCONTROL_IMAGE; }
    bool HasLineFormat() const override { return IsNoteLike() || m_kind == kxCONTROL_IMAGE; }
    bool HasTextFormat() const override { return IsNoteLike() || m_kind == kxCONTROL_COMBOBOX; }

    int GetTextEditMode() const override
    {
        if (m_kind == kxCONTROL_BUTTON || m_kind == kxCONTROL_COMBOBOX)
            return kxTEXTEDIT_SINGLELINE;
        if (m_kind == kxCONTROL_TEXTINPUT && !(GetFlags() & kxCTRL_TEXT_MULTILINE))
            return kxTEXTEDIT_SINGLELINE;
        return kxTEXTEDIT_RICH;
    }

private:
    CKXKindControl(const CKXKindControl&) = default;

    bool IsNoteLike() const
    {
        switch (m_kind) {
        case kxCONTROL_NOTE:
        case kxCONTROL_ACTION:
        case kxCONTROL_TEXTINPUT:
        case kxCONTROL_BUTTON:
        case kxCONTROL_INPUT:
        case kxCONTROL_FEEDBACK:
            return true;
        default:
            return false;
        }
    }

    int m_kind;
};

// The legacy interaction object becomes a click or key area or a text box.
std::unique_ptr<CKXControl> ConvertLegacyAction(CKXControl& control)
{
    const auto* legacy = dynamic_cast<const CKXAction*>(&control);
    return legacy ? legacy->Convert() : nullptr;
}

} // namespace

std::unique_ptr<CKXControl> KXControlFactory::CreateControl(int kind)
{
    switch (kind) {
    case kxCONTROL_NOTE:
        return std::unique_ptr<CKXControl>(new (std::nothrow) CKXNote());
    case kxCONTROL_FEEDBACK:
        return std::unique_ptr<CKXControl>(new (std::nothrow) CKXControlFeedback());
    case kxCONTROL_ACTION:
        return std::unique_ptr<CKXControl>(new (std::nothrow) CKXAction());
    case kxCONTROL_ANSWER:
        return std::unique_ptr<CKXControl>(new (std::nothrow) CKXAnswerControl());
    case kxCONTROL_TOGGLE:
        return std::unique_ptr<CKXControl>(new (std::nothrow) CKXToggleControl());
    case kxCONTROL_QUESTION:
        return std::unique_ptr<CKXControl>(new (std::nothrow) CKXQuestionControl());
    case kxCONTROL_TEXTINPUT:
        return std::unique_ptr<CKXControl>(new (std::nothrow) CKXTextInput(false));
    case kxCONTROL_COMBOBOX:
        return std::unique_ptr<CKXControl>(new (std::nothrow) CKXComboBoxCtrl());
    case kxCONTROL_BUTTON:
        return std::unique_ptr<CKXControl>(new (std::nothrow) CKXButton());
    case kxCONTROL_INPUT:
        return std::unique_ptr<CKXControl>(new (std::nothrow) CKXInputCtrl(kxINPUT_MOUSE_CLICK));
    default:
        break;
    }
    if (kind < 0 || kind >= kxCONTROL_KIND_COUNT)
        return nullptr;
    return std::unique_ptr<CKXControl>(new (std::nothrow) CKXKindControl(kind));
}

int KXControlFactory::CreateControlFromJSON(std::unique_ptr<CKXControl>& out,
                                            const wxJSONValue& json, CKXProject* project,
                                            int major, int minor, int build)
{
    out.reset();
    if (!json.HasMember("kind"))
        return kxERR_BAD_KIND;
    const int kind = json.ItemAt("kind").AsInt();
    if (kind < 0 || kind >= kxCONTROL_KIND_COUNT)
        return kxERR_BAD_KIND;
    std::unique_ptr<CKXControl> control = CreateControl(kind);
    if (!control)
        return kxERR_NO_MEMORY;
    const int result = control->Load(json, project, major, minor, build);
    if (result != 0)
        return result;
    if (kind == kxCONTROL_ACTION) {
        out = ConvertLegacyAction(*control);
        return out ? 0 : kxERR_NOT_CONVERTED;
    }
    out = std::move(control);
    return 0;
}

int KXControlFactory::GetRendererClass(int kind)
{
    switch (kind) {
    case kxCONTROL_NOTE:
    case kxCONTROL_BUTTON:
    case kxCONTROL_INPUT:
        return kxRENDERER_NOTE;
    case kxCONTROL_IMAGE:
        return kxRENDERER_IMAGE;
    case kxCONTROL_AUDIO:
        return kxRENDERER_AUDIO;
    case kxCONTROL_VIDEO:
        return kxRENDERER_VIDEO;
    case kxCONTROL_ANSWER:
    case kxCONTROL_QUESTION:
        return kxRENDERER_COMPOSITE;
    case kxCONTROL_TOGGLE:
        return kxRENDERER_TOGGLE;
    case kxCONTROL_TEXTINPUT:
        return kxRENDERER_TEXTINPUT;
    case kxCONTROL_COMBOBOX:
        return kxRENDERER_COMBOBOX;
    case kxCONTROL_FEEDBACK:
        return kxRENDERER_FEEDBACK;
    default:
        return kxRENDERER_BASE;
    }
}

CKXControlRenderer* KXControlFactory::CreateRenderer(CKXControl* control, CKXProject* project)
{
    if (!control)
        return nullptr;
    const KXRendererMaker maker = g_rendererMaker.load(std::memory_order_acquire);
    const int rendererClass = GetRendererClass(control->GetKind());
    return maker ? maker(rendererClass, control, project)
                 : kxCreateControlRenderer(rendererClass, control, project);
}

KXRendererMaker KXControlFactory::SetRendererMaker(KXRendererMaker maker)
{
    return g_rendererMaker.exchange(maker, std::memory_order_acq_rel);
}
