/*
 * Maps a kind number to a new object and to the class of renderer that draws it. Reading from JSON
 * checks the kind, creates an empty object through CreateControl and lets that object load itself;
 * the legacy action kind is then exchanged for its converted form. Renderers come from an
 * installed maker function or, without one, from the built-in creator. That maker is the only
 * state kept here, shared by the whole process.
 */
#include "model/objects/kxcontrolfactory.h"

#include <atomic>
#include <new>

#include "model/interactive/kxaction.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxcombobox.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxquestion.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/render/kxcontrolrenderer.h"
#include "platform/json/jsonvalue.h"

namespace {

// Atomic because it can be replaced while another thread is creating a renderer. Null means the
// built-in creator is used.
std::atomic<KXRendererMaker> g_rendererMaker{nullptr};

// The legacy interaction object becomes a click or key area or a text box.
std::unique_ptr<CKXControl> ConvertLegacyAction(CKXControl& control)
{
    const auto* legacy = dynamic_cast<const CKXAction*>(&control);
    return legacy ? legacy->Convert() : nullptr;
}

} // namespace

// The nothrow form turns a failed allocation into null instead of an exception, which lets
// CreateControlFromJSON answer kxERR_NO_MEMORY.
std::unique_ptr<CKXControl> KXControlFactory::CreateControl(int kind)
{
    switch (kind) {
    case kxCONTROL_NOTE:
        return std::unique_ptr<CKXControl>(new (std::nothrow) CKXNote());
    case kxCONTROL_FEEDBACK:
        return std::unique_ptr<CKXControl>(new (std::nothrow) CKXControlFeedback());
    case kxCONTROL_IMAGE:
        return std::unique_ptr<CKXControl>(new (std::nothrow) CKXControlImage());
    case kxCONTROL_AUDIO:
        return std::unique_ptr<CKXControl>(new (std::nothrow) CKXControlAudio());
    case kxCONTROL_VIDEO:
        return std::unique_ptr<CKXControl>(new (std::nothrow) CKXControlVideo());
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
        return nullptr;
    }
}

int KXControlFactory::CreateControlFromJSON(std::unique_ptr<CKXControl>& out,
                                            const wxJSONValue& json, CKXProject* project,
                                            int major, int minor, int build)
{
    // Cleared first so that an early return cannot leave the caller with an object from a previous
    // call.
    out.reset();
    if (!json.HasMember("kind"))
        return kxERR_BAD_KIND;
    const int kind = json.ItemAt("kind").AsInt();
    // With the range checked here, a null from CreateControl can be read as lack of memory. A kind
    // added below kxCONTROL_KIND_COUNT therefore needs its own case there, or it is reported as
    // kxERR_NO_MEMORY.
    if (kind < 0 || kind >= kxCONTROL_KIND_COUNT)
        return kxERR_BAD_KIND;
    std::unique_ptr<CKXControl> control = CreateControl(kind);
    if (!control)
        return kxERR_NO_MEMORY;
    const int result = control->Load(json, project, major, minor, build);
    // The half-loaded object is destroyed on this return and out stays null.
    if (result != 0)
        return result;
    // Conversion has to follow Load, since it works from what the action has read. The action
    // itself is dropped on return, so callers should take the kind from the object they receive,
    // not from the JSON.
    if (kind == kxCONTROL_ACTION) {
        out = ConvertLegacyAction(*control);
        return out ? 0 : kxERR_NOT_CONVERTED;
    }
    out = std::move(control);
    return 0;
}

// Several kinds share a class, such as question and answer. The action kind has no case and gets
// kxRENDERER_BASE, as does an unknown number.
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
    // Loaded once into a local, so the pointer tested is the pointer called even if the maker is
    // replaced in between.
    const KXRendererMaker maker = g_rendererMaker.load(std::memory_order_acquire);
    const int rendererClass = GetRendererClass(control->GetKind());
    return maker ? maker(rendererClass, control, project)
                 : kxCreateControlRenderer(rendererClass, control, project);
}

KXRendererMaker KXControlFactory::SetRendererMaker(KXRendererMaker maker)
{
    // Exchange swaps and returns the old maker in one step, so a caller can put it back later.
    return g_rendererMaker.exchange(maker, std::memory_order_acq_rel);
}
