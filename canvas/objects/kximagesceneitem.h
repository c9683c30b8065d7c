// The canvas item of an image object: restores the picture's own size, locks the aspect
// ratio, hands the picture to the image editor as a new document and names the image in
// its tooltip. GUI thread only.
#pragma once

#include "canvas/objects/kxcontrolsceneitem.h"

class CKXPropertiesDialog;
class KXCommand;
class wxUpdateUIEvent;

enum : int
{
    kxTOOLBAR_MODE_IMAGE = 32,
    kxTOOLBAR_MODE_AUDIO = 64,
    kxTOOLBAR_MODE_VIDEO = 128,
};

class CKXImageSceneItem : public CKXControlSceneItem
{
public:
    CKXImageSceneItem(CKXControl* object, CKXProject* project);
    ~CKXImageSceneItem() override;

    using CKXControlSceneItem::HitTest;
    // Plain box: no text area.
    int HitTest(const wxPoint& point, int mode) override;
    void OnLeftDClick(wxMouseEvent& event, int mode) override;
    void OnCommand(wxCommandEvent& event) override;
    void OnUpdateUI(wxUpdateUIEvent& event) override;
    void BuildContextMenu(wxMenu* menu) override;
    wxString GetToolTip() const override;
    int GetToolbarMode() const override { return kxTOOLBAR_MODE_IMAGE; }
    // The format dialog on the image page; every changed page becomes one undoable command.
    void ShowProperties(const wxString& page) override;

    virtual void EditImage(wxCommandEvent& event);
    virtual void OnUpdateEditImage(wxUpdateUIEvent& event);

    // Sets the object's size to the picture size (top-left kept) as an undoable change;
    // false when the picture has no size.
    static bool RestoreOriginalSize(CKXControlSceneItem& item, const wxSize& size);
    // Toggles the keep-aspect flag when the pending changes are committed.
    static void ToggleAspectLock(CKXControlSceneItem& item);

private:
    // Null when the pages hold what the object has.
    std::unique_ptr<KXCommand> BuildFormatCommand(CKXPropertiesDialog& dialog);
};
