// model/objects: the objects that sit on a slide: their base, factory, kinds and options,
// answer numbering and the event manager of interactive objects.
//
// The base of every object on a slide: identity, geometry, rich text, timing, flags, style,
// interaction settings, resource and effects; its JSON form (the keys common to every kind),
// its copies, its references on resources and base styles, and its timing rules.
//
// A slide owns its top-level objects and a composite its children; an object holds counted
// references (on its resource, through its style on a base style and an image) only while
// it is registered with a slide that belongs to a project. Objects carry no lock: they are
// used on the thread that owns the project.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "model/base/kxbase.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/styles/kxeffect.h"
#include "model/objects/kxeventmanager.h"
#include "model/base/kxresourcestyleclient.h"
#include "model/styles/kxstyle.h"

class CKXBaseStyle;
class CKXProject;
class CKXResourceItemInfo;
class CKXSlide;
class wxJSONValue;
class wxTextAttr;
struct KXStoredForm;

struct KXMargins
{
    int top = 5;
    int left = 5;
    int right = 5;
    int bottom = 5;
};

class CKXControl;
using KXControlList = std::vector<CKXControl*>;

class CKXControl : public CKXBase, public CKXResourceStyleClient
{
public:
    CKXControl();
    ~CKXControl() override;

    virtual int GetKind() const = 0;
    virtual wxString GetKindName() const;
    virtual std::unique_ptr<CKXControl> Clone() const = 0;

    virtual wxRect GetRect() const { return m_rect; }
    // Shrinks to fit, keeping the aspect ratio; the object moves to the origin.
    virtual void FitInto(int maxWidth, int maxHeight);
    // Inside an image fill's borders, and optionally inside the text margins.
    virtual wxRect GetContentRect(bool withMargins) const;
    virtual wxRect OuterRectFromContent(const wxRect& rect, bool withMargins) const;
    virtual void SetSelected(bool selected) { m_selected = selected; }
    virtual wxString MakeCaptionText() const { return wxString(); }
    virtual void CreateDefaultListeners() {}
    // Version -1.-1.-1 is the current format. Never fails on content.
    virtual int Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
                     int build);
    virtual int Save(wxJSONValue& json) const;
    virtual void MoveBy(int dx, int dy) { m_rect.Offset(dx, dy); }
    virtual void MoveTo(const wxPoint& point) { m_rect.SetPosition(point); }
    // Resizes to the measured text; unchanged when the text cannot be measured.
    virtual void FitToText();
    virtual bool IsResizable() const { return true; }
    virtual void AddResourceRefs();
    virtual void ReleaseResourceRefs();
    virtual bool HasFillFormat() const { return true; }
    virtual bool HasLineFormat() const { return true; }
    virtual bool HasTextFormat() const { return true; }
    // Composites own children; every other object answers -1 and null.
    virtual int AddChildControl(CKXControl* control, int index);
    virtual int DetachChildControl(CKXControl* control);
    virtual KXControlList* GetChildren() { return nullptr; }
    virtual int CollectSelected(KXControlList& list, int mode);
    virtual void RegisterIds(KXIdMap& idMap);
    virtual void RemapIds(KXIdMap& idMap);
    virtual bool UsesBaseStyle(const CKXBaseStyle* baseStyle, bool withChildren) const;
    virtual bool UsesResource(const CKXResourceItemInfo* resource, bool withChildren) const;
    virtual int GetTextEditMode() const { return kxTEXTEDIT_RICH; }
    // The label an ancestor draws before a part's text ("A) " of a question's answer), empty
    // when it draws none.
    virtual wxString NumberingLabelOf(const CKXControl* part) const;

    void GetUsedResources(KXResStyleMap& map) override;
    void RemapResources(KXResStyleMap& map) override;
    void GetUsedStyles(KXResStyleMap& map) override;
    void RemapStyles(KXResStyleMap& map) override;

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    const wxString& GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }
    int GetStartTime() const { return m_startTime; }
    void SetStartTime(int ms) { m_startTime = ms; }
    void SetRect(const wxRect& rect) { m_rect = rect; }
    // Keeps the top-left corner.
    void SetSize(const wxSize& size) { m_rect.SetSize(size); }
    const wxString& GetHtmlText() const { return m_htmlText; }
    void SetHtmlText(const wxString& html) { m_htmlText = html; }
    void SetPlainText(const wxString& text);
    const KXMargins& GetMargins() const { return m_margins; }
    // A negative value leaves that margin as it is.
    void SetMargins(int top, int left, int right, int bottom);
    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    bool IsVisible() const { return (m_flags & kxCTRL_VISIBLE) != 0; }
    void SetVisible(bool visible) { SetFlag(kxCTRL_VISIBLE, visible); }
    bool IsLocked() const { return (m_flags & kxCTRL_LOCKED) != 0; }
    void SetLocked(bool locked) { SetFlag(kxCTRL_LOCKED, locked); }
    bool IsSelected() const { return m_selected; }
    int GetShowMode() const { return m_showMode; }
    void SetShowMode(int mode) { m_showMode = mode; }
    bool IsShownIn(int modeBits) const { return (m_showMode & modeBits) != 0; }
    wxString GetReportId() const { return m_reportId; }
    void SetReportId(const wxString& id) { m_reportId = id; }
    std::uint32_t GetItemRole() const { return m_itemRole; }
    void SetItemRole(std::uint32_t role) { m_itemRole = role; }
    const wxString& GetItemText() const { return m_itemText; }
    void SetItemText(const wxString& text) { m_itemText = text; }
    CKXStyle& GetStyle() { return m_style; }
    const CKXStyle& GetStyle() const { return m_style; }
    CKXEventManager* GetEventManager() const { return m_eventManager.get(); }
    CKXResourceItemInfo* GetResource() const { return m_resource; }
    CKXEffect* GetEntranceEffect() const { return m_entranceEffect.get(); }
    CKXEffect* GetExitEffect() const { return m_exitEffect.get(); }
    void SetAccName(const wxString& name) { m_accName = name; }
    void SetAccDescription(const wxString& description) { m_accDescription = description; }
    CKXSlide* GetSlide() const { return m_slide; }
    void SetSlide(CKXSlide* slide) { m_slide = slide; }
    CKXControl* GetParent() const { return m_parent; }
    // The label drawn before this object's text by the nearest ancestor that numbers it.
    wxString GetNumberingLabel() const;
    // The html that is drawn as the text: the numbering label, then the html text.
    wxString GetDrawnHtmlText() const;
    void SetParent(CKXControl* parent) { m_parent = parent; }
    CKXControl* GetTopLevel();

    // "<slide id>_<object id>" on a slide, else the object id alone.
    wxString GetGlobalId() const;

    int GetDuration(int mode) const;
    // Keeps values of 0 and above and kxDURATION_MEDIA; any other negative value means
    // until the slide ends.
    void SetDuration(int ms);
    // Milliseconds from the object's start at which the slide waits for its interaction;
    // -1 when it does not wait.
    int GetPauseTime() const;
    // Each -1 without that effect.
    void GetEffectDurations(int& entrance, int& exit) const;
    bool IsActiveAt(wxInt64 time) const;

    // The caller owns what is returned.
    std::unique_ptr<CKXEventManager> SetEventManager(std::unique_ptr<CKXEventManager> manager);
    std::unique_ptr<CKXEffect> SetEntranceEffect(std::unique_ptr<CKXEffect> effect);
    std::unique_ptr<CKXEffect> SetExitEffect(std::unique_ptr<CKXEffect> effect);
    // Moves the reference from the old item to the new one while the object is live.
    void SetResource(CKXResourceItemInfo* resource);

    wxString GetAccName() const;
    wxString MakeAccName() const;
    wxString GetAccDescription() const;
    wxString GetAccText() const;

    // The limits the HTML renderer measures and lays out the text with; a width of 0 asks it
    // to find the width itself, up to the limit.
    void GetTextLayout(int& width, int& height, int& widthLimit) const;

    // Where the object was read from a text it could not read whole: that text and what the
    // object wrote just after the read, for the slide to write back what was not taken. Copies
    // share it: an edited copy is told from the original by what it writes.
    const std::shared_ptr<const KXStoredForm>& GetStoredForm() const { return m_storedForm; }
    void SetStoredForm(std::shared_ptr<const KXStoredForm> form) { m_storedForm = std::move(form); }

    // One styled run of text as a span.
    static wxString HtmlFromRichTextAttr(const wxString& text, const wxTextAttr& format);

protected:
    // A new object of the same kind: no accessibility texts, not selected, not modified, on
    // no slide, without references until it joins one.
    CKXControl(const CKXControl& other);
    CKXControl& operator=(const CKXControl&) = delete;

    // Whether the object holds counted references: on a slide that belongs to a project.
    bool IsLive() const;

private:
    void SetFlag(std::uint32_t bit, bool on) { m_flags = on ? m_flags | bit : m_flags & ~bit; }
    void LoadLegacyStyle(const wxJSONValue& json, CKXProject* project);

    int m_id = 0;
    wxString m_name;
    int m_startTime = 0;
    int m_duration = kxDURATION_SLIDE_END;
    wxRect m_rect{10, 10, 300, 200};
    wxString m_htmlText;
    KXMargins m_margins;
    std::uint32_t m_flags = kxCTRL_DEFAULT_FLAGS;
    bool m_selected = false;
    int m_showMode = kxSHOW_ALL;
    wxString m_reportId;
    std::uint32_t m_itemRole = 0;
    wxString m_itemText;
    CKXStyle m_style;
    std::unique_ptr<CKXEventManager> m_eventManager;
    CKXResourceItemInfo* m_resource = nullptr;
    std::shared_ptr<const KXStoredForm> m_storedForm;
    std::unique_ptr<CKXEffect> m_entranceEffect;
    std::unique_ptr<CKXEffect> m_exitEffect;
    wxString m_accName;
    wxString m_accDescription;
    CKXSlide* m_slide = nullptr;
    CKXControl* m_parent = nullptr;
};

// What an object needs of the slide it is registered with. The slide installs it; without
// it an object behaves as if on no slide.
struct KXSlideAccess
{
    int (*getId)(const CKXSlide* slide) = nullptr;
    CKXProject* (*getProject)(const CKXSlide* slide) = nullptr;
    int (*getDuration)(const CKXSlide* slide) = nullptr;
};
// Returns the access it replaces.
KXSlideAccess kxSetSlideAccess(const KXSlideAccess& access);

// Turns the rich-text XML of the oldest files into XHTML; false when the XML does not parse.
// Installed where the rich-text writer lives; without one the text stays as stored.
using KXRichTextConverter = bool (*)(const wxString& richTextXml, wxString& xhtml);
KXRichTextConverter kxSetRichTextConverter(KXRichTextConverter converter);
