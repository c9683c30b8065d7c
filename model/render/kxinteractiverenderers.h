// The renderers of the interactive objects: composites (children drawn in list order), check
// boxes and radio buttons (one cell of their state image), text boxes (a note that, played
// back, types its expected answer) and drop-down boxes (a skin with fixed borders and a
// stretchable middle, the text on top). Threads and ownership: as CKXControlRenderer.
#pragma once

#include <memory>
#include <vector>

#include "model/interactive/kxcombobox.h"
#include "model/render/kxnoterenderer.h"

class CKXCompositeControl;
class CKXComboBoxCtrl;
class CKXTextInput;
class CKXToggleControl;

class CKXCompositeRenderer : public CKXControlRenderer
{
public:
    // One renderer per child the factory can draw, in child order.
    CKXCompositeRenderer(CKXCompositeControl* composite, CKXProject* project);
    ~CKXCompositeRenderer() override;

    void Draw(CKXGraphicsContext& context) override;
    wxRect GetBounds() override;
    void Invalidate(int changes) override;
    void SetFlags(std::uint32_t flags) override;
    void PrepareMedia() override;
    void ReleaseMedia() override;

    const std::vector<std::unique_ptr<CKXControlRenderer>>& GetChildRenderers() const
    {
        return m_children;
    }

private:
    std::vector<std::unique_ptr<CKXControlRenderer>> m_children;
};

class CKXToggleCtrlRenderer : public CKXControlRenderer
{
public:
    CKXToggleCtrlRenderer(CKXToggleControl* toggle, CKXProject* project);

    // The top row's cell: left column when checked, right when not.
    void Draw(CKXGraphicsContext& context) override;
    // One cell at the toggle's position; 16 x 16 without a state image.
    wxRect GetBounds() override;
    // Fill changes (and a new checked state, reported as one) reload the state image.
    void Invalidate(int changes) override;
    // Six bitmaps of size: each row from the top, checked then unchecked, scaled by scale.
    // False for an empty size or without a state image.
    bool GetStateBitmaps(std::vector<CKXGraphicsBitmap>& list, const wxSize& size, double scale);

private:
    bool LoadStateImage();

    CKXToggleControl* m_toggle;
    CKXGraphicsBitmap m_stateImage;
};

class CKXTextInputRenderer : public CKXNoteRenderer
{
public:
    CKXTextInputRenderer(CKXTextInput* textInput, CKXProject* project);

    // The box without its own text and, on a top-level box, the part of the answer typed by
    // that time.
    void DrawAtTime(CKXGraphicsContext& context, wxInt64 time) override;
    bool NeedsRedraw(wxInt64 time0, wxInt64 time1) override;
    // Plain text: asterisks for a password box; empty before the typing starts.
    wxString GetTypedText(wxInt64 time) const;

private:
    CKXTextInput* m_textInput;
    CKXGraphicsBitmap m_typedBitmap;
    wxInt64 m_typedTime = 0;
};

// One piece of a skin: a part of the image's top row drawn stretched into a part of the box.
struct KXSkinPiece
{
    wxRect2DDouble source;
    wxRect2DDouble destination;
};

// How a skin image of imageSize is cut and stretched over a box of boxSize at (0, 0): five
// bands (borders, the arrow band and the two bands beside it) when all are positive and the
// stretched ones keep at least a pixel, else the whole row; three columns when the borders
// and both middles are positive, else the whole width; the whole image without either.
std::vector<KXSkinPiece> kxCutSkin(const KXSkinMeasures& skin, const wxSize& imageSize,
                                   const wxSize& boxSize);

class CKXComboBoxRenderer : public CKXControlRenderer
{
public:
    CKXComboBoxRenderer(CKXComboBoxCtrl* box, CKXProject* project);

    void Draw(CKXGraphicsContext& context) override;
    // Inside the skin borders and optionally the text margins.
    wxRect GetContentRect(bool withMargins) override;
    // Fill changes drop the skin.
    void Invalidate(int changes) override;

private:
    void UpdateSkin();

    CKXComboBoxCtrl* m_box;
    CKXGraphicsBitmap m_skin;
    KXSkinMeasures m_measures;
};
