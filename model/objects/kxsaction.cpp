#include "model/objects/kxsaction.h"

#include <algorithm>
#include <utility>

#include <wx/intl.h>

#include "model/base/kxjsonfields.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "platform/json/jsonvalue.h"

namespace {

// Show, hide, submit, clear input and the row-less 17, 18 and 21 name an object by its id.
constexpr int kLastObjectAction = 21;

// Ends with a row whose label is empty; lookups walk until that row.
const std::vector<KXSActionTypeRow>& ActionTable()
{
    static const std::vector<KXSActionTypeRow> table = {
        {kxSACTION_CONTINUE, "cont:", _("Continue Presentation")},
        {kxSACTION_PAUSE, "pause:", _("Pause Presentation")},
        {kxSACTION_END, "close:", _("End Presentation")},
        {kxSACTION_GOTO_SLIDE, "id:", _("Go to Slide")},
        {kxSACTION_GOTO_INDEX, "index:", _("Go to Slide at Index")},
        {kxSACTION_GO_FORWARD, "next:", _("Go Forward")},
        {kxSACTION_GO_BACKWARD, "prev:", _("Go Backward")},
        {kxSACTION_EMAIL, "mailto:", _("Send Email")},
        {kxSACTION_WEBPAGE, "http://", _("Open Webpage")},
        {kxSACTION_JAVASCRIPT, "script:", _("Execute JavaScript")},
        {kxSACTION_SHOW, "show:", _("Show Object")},
        {kxSACTION_HIDE, "hide:", _("Hide Object")},
        {kxSACTION_CLEAR_INPUT, "clrinp:", _("Clear User Input")},
        {kxSACTION_SUBMIT, "submit:", _("Submit")},
        {0, "", wxString()},
    };
    return table;
}

} // namespace

// ---- data kinds

void CKXSActionData::Save(wxJSONValue& json) const
{
    json["type"] = GetKind();
}

int CKXSActionData::Load(const wxJSONValue&, const KXLoadContext&)
{
    return 0;
}

std::unique_ptr<CKXSActionData> CKXSActionDataInt::Clone() const
{
    return std::make_unique<CKXSActionDataInt>(*this);
}

void CKXSActionDataInt::Save(wxJSONValue& json) const
{
    CKXSActionData::Save(json);
    json["int"] = m_value;
}

int CKXSActionDataInt::Load(const wxJSONValue& json, const KXLoadContext&)
{
    kxReadJSONInt(json, "int", m_value);
    return 0;
}

bool CKXSActionDataInt::IsEqual(const CKXSActionData& other) const
{
    return other.GetKind() == kxSACTIONDATA_INT &&
           static_cast<const CKXSActionDataInt&>(other).m_value == m_value;
}

std::unique_ptr<CKXSActionData> CKXSActionDataString::Clone() const
{
    return std::make_unique<CKXSActionDataString>(*this);
}

void CKXSActionDataString::Save(wxJSONValue& json) const
{
    CKXSActionData::Save(json);
    json["str"] = m_text;
}

int CKXSActionDataString::Load(const wxJSONValue& json, const KXLoadContext&)
{
    kxReadJSONString(json, "str", m_text);
    return 0;
}

std::unique_ptr<CKXSActionData> CKXSActionDataEmail::Clone() const
{
    return std::make_unique<CKXSActionDataEmail>(*this);
}

void CKXSActionDataEmail::Save(wxJSONValue& json) const
{
    CKXSActionData::Save(json);
    json["to"] = m_to;
    json["subject"] = m_subject;
    json["body"] = m_body;
    json["cc"] = m_cc;
    json["bcc"] = m_bcc;
}

int CKXSActionDataEmail::Load(const wxJSONValue& json, const KXLoadContext&)
{
    kxReadJSONString(json, "to", m_to);
    kxReadJSONString(json, "subject", m_subject);
    kxReadJSONString(json, "body", m_body);
    kxReadJSONString(json, "cc", m_cc);
    kxReadJSONString(json, "bcc", m_bcc);
    return 0;
}

std::unique_ptr<CKXSActionData> CKXSActionDataWeb::Clone() const
{
    return std::make_unique<CKXSActionDataWeb>(*this);
}

void CKXSActionDataWeb::Save(wxJSONValue& json) const
{
    CKXSActionData::Save(json);
    json["url"] = m_url;
    json["wintype"] = m_windowType;
    json["winname"] = m_windowName;
    json["flag"] = m_features;
    json["top"] = m_top;
    json["left"] = m_left;
    json["width"] = m_width;
    json["height"] = m_height;
}

int CKXSActionDataWeb::Load(const wxJSONValue& json, const KXLoadContext&)
{
    kxReadJSONString(json, "url", m_url);
    kxReadJSONInt(json, "wintype", m_windowType);
    kxReadJSONString(json, "winname", m_windowName);
    kxReadJSONInt(json, "flag", m_features);
    kxReadJSONInt(json, "top", m_top);
    kxReadJSONInt(json, "left", m_left);
    kxReadJSONInt(json, "width", m_width);
    kxReadJSONInt(json, "height", m_height);
    return 0;
}

void CKXSActionDataWeb::GetPlacement(int& top, int& left, int& width, int& height) const
{
    top = m_top;
    left = m_left;
    width = m_width;
    height = m_height;
}

void CKXSActionDataWeb::SetPlacement(int top, int left, int width, int height)
{
    m_top = top;
    m_left = left;
    m_width = width;
    m_height = height;
}

// ---- actions list

CKXSActionDataActionsList::~CKXSActionDataActionsList() = default;

CKXSActionDataActionsList::CKXSActionDataActionsList(const CKXSActionDataActionsList& other)
    : CKXSActionData(other)
{
    m_actions.reserve(other.m_actions.size());
    for (const auto& action : other.m_actions)
        m_actions.push_back(action->Clone());
}

std::unique_ptr<CKXSActionData> CKXSActionDataActionsList::Clone() const
{
    return std::unique_ptr<CKXSActionData>(new CKXSActionDataActionsList(*this));
}

void CKXSActionDataActionsList::Save(wxJSONValue& json) const
{
    CKXSActionData::Save(json);
    wxJSONValue& subacts = json["subacts"];
    subacts = wxJSONValue(wxJSONTYPE_ARRAY);
    for (const auto& action : m_actions) {
        wxJSONValue element(wxJSONTYPE_OBJECT);
        action->Save(element);
        subacts.Append(std::move(element));
    }
}

int CKXSActionDataActionsList::Load(const wxJSONValue& json, const KXLoadContext& context)
{
    Clear();
    const wxJSONValue& subacts = json.ItemAt("subacts");
    if (!subacts.IsArray())
        return 0;
    // Each element as it is stored, a list among them too, so that an object reads back to the
    // text it came from; the reader's nesting bound keeps the recursion shallow.
    for (const wxJSONValue& element : subacts.AsArray()) {
        auto action = std::make_unique<CKXSAction>();
        action->Load(element, context);
        m_actions.push_back(std::move(action));
    }
    return 0;
}

int CKXSActionDataActionsList::Insert(std::unique_ptr<CKXSAction> action, int position)
{
    if (!action)
        return -1;
    if (position < 0 || position > GetCount())
        position = GetCount();
    if (CKXSActionDataActionsList* inner = action->GetList()) {
        auto first = std::make_move_iterator(inner->m_actions.begin());
        auto last = std::make_move_iterator(inner->m_actions.end());
        m_actions.insert(m_actions.begin() + position, first, last);
        return position;
    }
    m_actions.insert(m_actions.begin() + position, std::move(action));
    return position;
}

CKXSAction* CKXSActionDataActionsList::GetAt(int position) const
{
    return position >= 0 && position < GetCount() ? m_actions[position].get() : nullptr;
}

int CKXSActionDataActionsList::Detach(const CKXSAction* action,
                                      std::unique_ptr<CKXSAction>& detached)
{
    const auto it = std::find_if(m_actions.begin(), m_actions.end(),
                                 [action](const auto& a) { return a.get() == action; });
    if (!action || it == m_actions.end())
        return -1;
    const int position = static_cast<int>(it - m_actions.begin());
    detached = std::move(*it);
    m_actions.erase(it);
    return position;
}

void CKXSActionDataActionsList::MoveUp(const std::vector<int>& positions)
{
    int blocked = 0; // the first position a selected element may move into
    for (const int p : positions) {
        if (p < 0 || p >= GetCount())
            continue;
        if (p <= blocked) {
            blocked = p + 1;
            continue;
        }
        std::swap(m_actions[p - 1], m_actions[p]);
    }
}

void CKXSActionDataActionsList::MoveDown(const std::vector<int>& positions)
{
    int blocked = GetCount() - 1;
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        const int p = *it;
        if (p < 0 || p >= GetCount())
            continue;
        if (p >= blocked) {
            blocked = p - 1;
            continue;
        }
        std::swap(m_actions[p], m_actions[p + 1]);
    }
}

void CKXSActionDataActionsList::RemoveAt(const std::vector<int>& positions)
{
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        if (*it < 0 || *it >= GetCount())
            return;
        m_actions.erase(m_actions.begin() + *it);
    }
}

void CKXSActionDataActionsList::Clear()
{
    m_actions.clear();
}

void CKXSActionDataActionsList::RemapIds(const KXIdMap& idMap)
{
    for (const auto& action : m_actions)
        action->RemapIds(idMap);
}

void CKXSActionDataActionsList::UpdateShowTargets(CKXSlide* slide, bool adding)
{
    for (const auto& action : m_actions)
        action->UpdateShowTarget(slide, adding);
}

// ---- action

CKXSAction::CKXSAction(const CKXSAction& other)
    : m_type(other.m_type), m_data(other.m_data ? other.m_data->Clone() : nullptr)
{
}

CKXSAction::~CKXSAction() = default;

std::unique_ptr<CKXSAction> CKXSAction::Clone() const
{
    return std::make_unique<CKXSAction>(*this);
}

bool CKXSAction::SetData(std::unique_ptr<CKXSActionData>& data, int type)
{
    const int kind = data ? data->GetKind() : kxSACTIONDATA_NONE;
    if (kind != kxActionDataKindForType(type))
        return false;
    m_data = std::move(data);
    m_type = type;
    return true;
}

CKXSActionDataActionsList* CKXSAction::GetList() const
{
    return m_type == kxSACTION_LIST && m_data
               ? static_cast<CKXSActionDataActionsList*>(m_data.get())
               : nullptr;
}

void CKXSAction::Save(wxJSONValue& json) const
{
    json["type"] = m_type;
    if (m_data) {
        wxJSONValue& data = json["data"];
        data = wxJSONValue(wxJSONTYPE_OBJECT);
        m_data->Save(data);
    }
}

int CKXSAction::Load(const wxJSONValue& json, const KXLoadContext& context)
{
    kxReadJSONInt(json, "type", m_type);
    m_data.reset();
    const wxJSONValue& stored = json.ItemAt("data");
    // Data that cannot fit the type is never built: a list under another type would
    // otherwise be read, nested lists and all, only to be dropped.
    if (!stored.IsObject() || !stored.ItemAt("type").IsInt() ||
        stored.ItemAt("type").AsInt() != kxActionDataKindForType(m_type))
        return 0;
    std::unique_ptr<CKXSActionData> data = kxCreateActionData(stored, context);
    if (data)
        SetData(data, m_type);
    return 0;
}

wxString CKXSAction::GetDescription(CKXProject* project) const
{
    const wxString label = kxGetActionLabel(m_type);
    const auto* number = m_data && m_data->GetKind() == kxSACTIONDATA_INT
                             ? static_cast<const CKXSActionDataInt*>(m_data.get())
                             : nullptr;
    wxString detail;
    switch (m_type) {
    case kxSACTION_GOTO_SLIDE:
        if (!number)
            break;
        if (CKXSlide* slide = project ? project->FindSlideById(number->GetValue()) : nullptr) {
            detail = slide->GetName();
            if (detail.empty())
                detail = kxFormatSlideName(project->GetSlideIndex(slide));
            detail = wxString::Format(_("ID %ld - "), static_cast<long>(number->GetValue())) +
                     detail;
        } else {
            detail = _("Invalid slide");
        }
        break;
    case kxSACTION_GOTO_INDEX:
        if (number)
            detail = wxString::Format("%d", number->GetValue() + 1);
        break;
    case kxSACTION_GO_FORWARD:
    case kxSACTION_GO_BACKWARD:
        if (number)
            detail = wxString::Format(number->GetValue() < 2 ? _("%d slide") : _("%d slides"),
                                      number->GetValue());
        break;
    case kxSACTION_EMAIL:
        if (m_data && m_data->GetKind() == kxSACTIONDATA_EMAIL)
            detail = static_cast<const CKXSActionDataEmail*>(m_data.get())->GetTo();
        break;
    case kxSACTION_WEBPAGE:
        if (m_data && m_data->GetKind() == kxSACTIONDATA_WEB)
            detail = static_cast<const CKXSActionDataWeb*>(m_data.get())->GetUrl();
        break;
    default:
        if (!number || m_type < kxSACTION_SHOW || m_type > kLastObjectAction)
            break;
        if (number->GetValue() == 0 &&
            (m_type == kxSACTION_SUBMIT || m_type == kxSACTION_CLEAR_INPUT)) {
            detail = _("All showing questions");
            break;
        }
        if (CKXSlide* slide = project ? project->GetCurrentSlide() : nullptr)
            if (const CKXControl* object = slide->FindControl(number->GetValue()))
                detail = object->MakeAccName();
        if (detail.empty())
            detail = _("Invalid object");
        break;
    }
    return detail.empty() ? label : label + ": " + detail;
}

void CKXSAction::RemapIds(const KXIdMap& idMap)
{
    if (CKXSActionDataActionsList* list = GetList()) {
        list->RemapIds(idMap);
        return;
    }
    if (m_type < kxSACTION_SHOW || m_type > kLastObjectAction || !m_data ||
        m_data->GetKind() != kxSACTIONDATA_INT)
        return;
    auto* number = static_cast<CKXSActionDataInt*>(m_data.get());
    if (number->GetValue() < 1)
        return;
    const auto it = idMap.find(number->GetValue());
    if (it != idMap.end())
        number->SetValue(it->second);
}

void CKXSAction::UpdateShowTarget(CKXSlide* slide, bool adding)
{
    if (CKXSActionDataActionsList* list = GetList()) {
        list->UpdateShowTargets(slide, adding);
        return;
    }
    if (m_type != kxSACTION_SHOW || !slide || !m_data || m_data->GetKind() != kxSACTIONDATA_INT)
        return;
    CKXControl* target = slide->FindControl(static_cast<CKXSActionDataInt*>(m_data.get())->GetValue());
    if (!target)
        return;
    const int start = target->GetStartTime();
    if (adding)
        target->SetStartTime(start <= -1 ? start - 1 : -1);
    else if (start < 0)
        target->SetStartTime(start + 1);
}

// ---- free functions

int kxActionDataKindForType(int type)
{
    if ((type >= kxSACTION_GOTO_SLIDE && type <= kxSACTION_GO_BACKWARD) ||
        (type >= kxSACTION_SHOW && type <= kLastObjectAction))
        return kxSACTIONDATA_INT;
    switch (type) {
    case kxSACTION_EMAIL:
        return kxSACTIONDATA_EMAIL;
    case kxSACTION_WEBPAGE:
        return kxSACTIONDATA_WEB;
    case kxSACTION_JAVASCRIPT:
        return kxSACTIONDATA_STRING;
    case kxSACTION_LIST:
        return kxSACTIONDATA_LIST;
    default:
        return kxSACTIONDATA_NONE;
    }
}

std::unique_ptr<CKXSActionData> kxCreateActionData(const wxJSONValue& json,
                                                   const KXLoadContext& context)
{
    int kind = 0;
    if (!kxReadJSONInt(json, "type", kind))
        return nullptr;
    std::unique_ptr<CKXSActionData> data;
    switch (kind) {
    case kxSACTIONDATA_INT:
        data = std::make_unique<CKXSActionDataInt>();
        break;
    case kxSACTIONDATA_STRING:
        data = std::make_unique<CKXSActionDataString>();
        break;
    case kxSACTIONDATA_EMAIL:
        data = std::make_unique<CKXSActionDataEmail>();
        break;
    case kxSACTIONDATA_WEB:
        data = std::make_unique<CKXSActionDataWeb>();
        break;
    case kxSACTIONDATA_LIST:
        data = std::make_unique<CKXSActionDataActionsList>();
        break;
    default:
        return nullptr;
    }
    data->Load(json, context);
    return data;
}

wxString kxGetActionLabel(int type)
{
    for (const KXSActionTypeRow& row : ActionTable()) {
        if (row.label.empty())
            break;
        if (row.type == type)
            return row.label;
    }
    return _("Invalid Action");
}

std::vector<KXSActionTypeRow> kxListActionTypes(bool includeSubmit)
{
    std::vector<KXSActionTypeRow> rows;
    for (const KXSActionTypeRow& row : ActionTable()) {
        if (row.label.empty())
            break;
        if (includeSubmit || row.type != kxSACTION_SUBMIT)
            rows.push_back(row);
    }
    return rows;
}

const std::vector<KXWebWindowTypeRow>& kxListWindowTypes()
{
    static const std::vector<KXWebWindowTypeRow> table = {
        {kxWEBWIN_BLANK, "_blank", _("New window")},
        {kxWEBWIN_PARENT, "_parent", _("Parent window")},
        {kxWEBWIN_SELF, "_self", _("Current window")},
        {kxWEBWIN_TOP, "_top", _("Topmost window")},
        {kxWEBWIN_NAMED, "other", _("Named window")},
    };
    return table;
}
