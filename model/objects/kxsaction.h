// Scripted actions: one step the player performs when an event of an interactive object
// happens (continue, pause or end, go to a slide, send an e-mail, open a web page, run a
// script, show or hide an object, clear input, submit answers, or a list of such steps).
// Also their data kinds, their JSON form, the tables of action and window types, the text
// that describes an action, and the walks that keep object references right.
//
// Ownership: an action owns its data; an actions list owns its sub-actions; whoever holds an
// action (a listener, another list) owns it. Inserting a list into a list moves its elements
// into the outer one, so the program never nests lists itself; a file that does keeps its
// nesting, which the walks over actions follow.
//
// Actions carry no lock: they are used on the thread that owns the project. The label tables
// are built once, on first use, with the translations in force then, and may be read from
// any thread.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <wx/string.h>

class CKXProject;
class CKXSlide;
class wxJSONValue;

// Old object id to new object id while pasted or imported objects are renumbered.
using KXIdMap = std::map<int, int>;

// What a reader of stored objects passes down: the project (may be null) and the format
// version of the stored data; -1.-1.-1 is the current format.
struct KXLoadContext
{
    CKXProject* project = nullptr;
    int major = -1;
    int minor = -1;
    int build = -1;
};

// Action types: the numbers stored under "type". 17, 18 and 21 have no row of their own but
// take Int data.
enum
{
    kxSACTION_PAUSE = 1,
    kxSACTION_CONTINUE = 2,
    kxSACTION_END = 3,
    kxSACTION_GOTO_SLIDE = 5,    // Int: slide id
    kxSACTION_GOTO_INDEX = 6,    // Int: zero-based slide index
    kxSACTION_GO_FORWARD = 7,    // Int: number of slides
    kxSACTION_GO_BACKWARD = 8,   // Int: number of slides
    kxSACTION_EMAIL = 12,        // Email
    kxSACTION_WEBPAGE = 13,      // Web
    kxSACTION_JAVASCRIPT = 14,   // String: the script
    kxSACTION_SHOW = 15,         // Int: object id
    kxSACTION_HIDE = 16,         // Int: object id
    kxSACTION_SUBMIT = 19,       // Int: question id, 0 for all showing questions
    kxSACTION_CLEAR_INPUT = 20,  // Int: question id, 0 for all showing questions
    kxSACTION_LIST = 24,         // ActionsList
};

// Data kinds: the "type" of a data object.
enum
{
    kxSACTIONDATA_NONE = 0,
    kxSACTIONDATA_INT = 1,
    kxSACTIONDATA_STRING = 2,
    kxSACTIONDATA_EMAIL = 3,
    kxSACTIONDATA_WEB = 4,
    kxSACTIONDATA_LIST = 5,
};

// Window types of a web page action; kxWEBWIN_POPUP is placed by top, left, width, height.
enum
{
    kxWEBWIN_BLANK = 0,
    kxWEBWIN_PARENT = 1,
    kxWEBWIN_SELF = 2,
    kxWEBWIN_TOP = 3,
    kxWEBWIN_NAMED = 4, // the window name names it
    kxWEBWIN_POPUP = 5,
};

// Features of a pop-up window.
enum
{
    kxWEBFEAT_LOCATION = 1,
    kxWEBFEAT_MENUBAR = 2,
    kxWEBFEAT_RESIZABLE = 4,
    kxWEBFEAT_SCROLLBARS = 8,
    kxWEBFEAT_STATUS = 16,
    kxWEBFEAT_TOOLBAR = 32,
    kxWEBFEAT_ALL = 63,
};

class CKXSAction;

// The data an action type requires. Readers take a key only when it is present with the
// expected JSON type; otherwise the field keeps its value.
class CKXSActionData
{
public:
    virtual ~CKXSActionData() = default;

    virtual std::unique_ptr<CKXSActionData> Clone() const = 0;
    virtual int GetKind() const = 0;
    // Writes "type" (the kind), then the kind's own keys.
    virtual void Save(wxJSONValue& json) const;
    // Returns 0.
    virtual int Load(const wxJSONValue& json, const KXLoadContext& context);
    virtual bool IsEqual(const CKXSActionData&) const { return false; }

protected:
    CKXSActionData() = default;
    CKXSActionData(const CKXSActionData&) = default;
    CKXSActionData& operator=(const CKXSActionData&) = delete;
};

class CKXSActionDataInt final : public CKXSActionData
{
public:
    explicit CKXSActionDataInt(int value = 0) : m_value(value) {}

    std::unique_ptr<CKXSActionData> Clone() const override;
    int GetKind() const override { return kxSACTIONDATA_INT; }
    void Save(wxJSONValue& json) const override;
    int Load(const wxJSONValue& json, const KXLoadContext& context) override;
    // Equal to Int data of the same value.
    bool IsEqual(const CKXSActionData& other) const override;

    int GetValue() const { return m_value; }
    void SetValue(int value) { m_value = value; }

private:
    int m_value;
};

class CKXSActionDataString final : public CKXSActionData
{
public:
    explicit CKXSActionDataString(const wxString& text = wxString()) : m_text(text) {}

    std::unique_ptr<CKXSActionData> Clone() const override;
    int GetKind() const override { return kxSACTIONDATA_STRING; }
    void Save(wxJSONValue& json) const override;
    int Load(const wxJSONValue& json, const KXLoadContext& context) override;

    const wxString& GetText() const { return m_text; }
    void SetText(const wxString& text) { m_text = text; }

private:
    wxString m_text;
};

class CKXSActionDataEmail final : public CKXSActionData
{
public:
    explicit CKXSActionDataEmail(const wxString& to = wxString(),
                                 const wxString& subject = wxString(),
                                 const wxString& body = wxString(),
                                 const wxString& cc = wxString(), const wxString& bcc = wxString())
        : m_to(to), m_subject(subject), m_body(body), m_cc(cc), m_bcc(bcc)
    {
    }

    std::unique_ptr<CKXSActionData> Clone() const override;
    int GetKind() const override { return kxSACTIONDATA_EMAIL; }
    void Save(wxJSONValue& json) const override;
    int Load(const wxJSONValue& json, const KXLoadContext& context) override;

    const wxString& GetTo() const { return m_to; }
    void SetTo(const wxString& to) { m_to = to; }
    const wxString& GetSubject() const { return m_subject; }
    const wxString& GetBody() const { return m_body; }
    const wxString& GetCc() const { return m_cc; }
    void SetCc(const wxString& cc) { m_cc = cc; }
    const wxString& GetBcc() const { return m_bcc; }

private:
    wxString m_to;
    wxString m_subject;
    wxString m_body;
    wxString m_cc;
    wxString m_bcc;
};

class CKXSActionDataWeb final : public CKXSActionData
{
public:
    explicit CKXSActionDataWeb(const wxString& url = wxString()) : m_url(url) {}

    std::unique_ptr<CKXSActionData> Clone() const override;
    int GetKind() const override { return kxSACTIONDATA_WEB; }
    void Save(wxJSONValue& json) const override;
    int Load(const wxJSONValue& json, const KXLoadContext& context) override;

    const wxString& GetUrl() const { return m_url; }
    int GetWindowType() const { return m_windowType; }
    void SetWindowType(int type) { m_windowType = type; }
    const wxString& GetWindowName() const { return m_windowName; }
    void SetWindowName(const wxString& name) { m_windowName = name; }
    // kxWEBFEAT_ bits of a pop-up window.
    int GetFeatures() const { return m_features; }
    void SetFeatures(int features) { m_features = features; }
    void GetPlacement(int& top, int& left, int& width, int& height) const;
    void SetPlacement(int top, int left, int width, int height);

private:
    wxString m_url;
    int m_windowType = kxWEBWIN_BLANK;
    wxString m_windowName;
    int m_features = kxWEBFEAT_ALL;
    int m_top = 0;
    int m_left = 0;
    int m_width = 640;
    int m_height = 480;
};

// The steps of a type-24 action, run in list order. Positions count from 0; a position that
// is negative or not below the count means the end. Selections are ascending positions.
class CKXSActionDataActionsList final : public CKXSActionData
{
public:
    CKXSActionDataActionsList() = default;
    ~CKXSActionDataActionsList() override;

    std::unique_ptr<CKXSActionData> Clone() const override;
    int GetKind() const override { return kxSACTIONDATA_LIST; }
    void Save(wxJSONValue& json) const override;
    // Nested lists in the stored form are flattened into this one, in their order.
    int Load(const wxJSONValue& json, const KXLoadContext& context) override;

    // Takes the action and links it in before the element at the position. An action that
    // holds a list gives its elements up, in order, and is deleted. Returns the position
    // used, or -1 for a null action.
    int Insert(std::unique_ptr<CKXSAction> action, int position = -1);
    CKXSAction* GetAt(int position) const;
    // Unlinks the sub-action and hands it to the caller. Its former position, or -1 when it
    // is not in the list (nothing is handed over then).
    int Detach(const CKXSAction* action, std::unique_ptr<CKXSAction>& detached);
    // Each selected element moves one place; a selected run already at that end stays.
    void MoveUp(const std::vector<int>& positions);
    void MoveDown(const std::vector<int>& positions);
    // Deletes from the highest position down; stops at the first one out of range.
    void RemoveAt(const std::vector<int>& positions);
    void Clear();
    int GetCount() const { return static_cast<int>(m_actions.size()); }

    void RemapIds(const KXIdMap& idMap);
    void UpdateShowTargets(CKXSlide* slide, bool adding);

private:
    CKXSActionDataActionsList(const CKXSActionDataActionsList& other);

    std::vector<std::unique_ptr<CKXSAction>> m_actions;
};

class CKXSAction final
{
public:
    // Continue, without data.
    CKXSAction() = default;
    CKXSAction(const CKXSAction& other);
    CKXSAction& operator=(const CKXSAction&) = delete;
    ~CKXSAction();

    std::unique_ptr<CKXSAction> Clone() const;

    int GetType() const { return m_type; }
    // Null for a type that takes none.
    CKXSActionData* GetData() const { return m_data.get(); }
    // Accepts data whose kind is the one the type requires, or no data for a type that
    // requires none; then the old data goes and the action owns the new. On refusal nothing
    // changes and the caller keeps the data.
    bool SetData(std::unique_ptr<CKXSActionData>& data, int type);
    // The list of a type-24 action, or null.
    CKXSActionDataActionsList* GetList() const;

    // "type", then "data" when there is data.
    void Save(wxJSONValue& json) const;
    // Keeps the type when "type" is not an integer; data that does not fit the type is
    // dropped. Returns 0.
    int Load(const wxJSONValue& json, const KXLoadContext& context);

    // The label, and for most types ": " and the target. Slide ids are looked up in the
    // project, object ids on its current slide. The project may be null.
    wxString GetDescription(CKXProject* project) const;
    // Renumbers the objects that show, hide, submit and clear-input actions name.
    void RemapIds(const KXIdMap& idMap);
    // An object that show actions target starts hidden, its start time counting them (-n for
    // n actions); adding or removing this action's references on the slide keeps that count.
    void UpdateShowTarget(CKXSlide* slide, bool adding);

private:
    int m_type = kxSACTION_CONTINUE;
    std::unique_ptr<CKXSActionData> m_data;
};

// One row of the action type table. The prefix is the target prefix of the legacy text form.
struct KXSActionTypeRow
{
    int type;
    const char* prefix;
    wxString label;
};

// One row of the web window type table.
struct KXWebWindowTypeRow
{
    int value;
    const char* target;
    wxString label;
};

// 0 to 5: the data kind a type requires.
int kxActionDataKindForType(int type);
// New data of the kind that "type" names, read from the object; null for a missing "type" or
// an unknown kind.
std::unique_ptr<CKXSActionData> kxCreateActionData(const wxJSONValue& json,
                                                   const KXLoadContext& context);
// The translated label of the type's row, or "Invalid Action".
wxString kxGetActionLabel(int type);
// The rows in table order for the action editor; without includeSubmit, Submit is left out.
std::vector<KXSActionTypeRow> kxListActionTypes(bool includeSubmit);
// The five rows of window types 0 to 4.
const std::vector<KXWebWindowTypeRow>& kxListWindowTypes();
