// Makes slide objects by kind, from a number or from their JSON, and the renderer that draws
// each one. The slide and composite readers create every object here.
#pragma once

#include <memory>

#include "common/kxsingleton.h"
#include "model/objects/kxcontrol.h"

class CKXControlRenderer;
class CKXProject;
class wxJSONValue;

// Which renderer class draws a kind.
enum
{
    kxRENDERER_BASE = 0,
    kxRENDERER_NOTE,
    kxRENDERER_IMAGE,
    kxRENDERER_AUDIO,
    kxRENDERER_VIDEO,
    kxRENDERER_COMPOSITE,
    kxRENDERER_TOGGLE,
    kxRENDERER_TEXTINPUT,
    kxRENDERER_COMBOBOX,
    kxRENDERER_FEEDBACK,
};

// Builds a renderer of one class for an object; null when it cannot. Replaces the renderers
// of model/render (kxCreateControlRenderer) while installed.
using KXRendererMaker = CKXControlRenderer* (*)(int rendererClass, CKXControl* control,
                                                CKXProject* project);

class KXControlFactory : public KXSingleton<KXControlFactory>
{
    friend class KXSingleton<KXControlFactory>;

public:
    // A new object of the kind with its constructor's defaults; null outside 0 to 12.
    std::unique_ptr<CKXControl> CreateControl(int kind);
    // 0, kxERR_BAD_KIND, kxERR_NO_MEMORY, kxERR_NOT_CONVERTED or the kind reader's code;
    // out is null on every failure. Version -1.-1.-1 is the current format.
    int CreateControlFromJSON(std::unique_ptr<CKXControl>& out, const wxJSONValue& json,
                              CKXProject* project, int major, int minor, int build);

    // New renderer owned by the caller, or null. The project may be null.
    CKXControlRenderer* CreateRenderer(CKXControl* control, CKXProject* project);
    static int GetRendererClass(int kind);
    static KXRendererMaker SetRendererMaker(KXRendererMaker maker);

private:
    KXControlFactory() = default;
    ~KXControlFactory() override = default;
};
