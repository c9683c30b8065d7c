#include "model/objects/kxcontrolvideo.h"

#include <algorithm>

#include <wx/intl.h>

#include "model/objects/kxcontroloptions.h"
#include "model/project/kxproject.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "platform/json/jsonvalue.h"

namespace {

bool SameSegments(const KXMediaSegmentList& a, const KXMediaSegmentList& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const KXMediaSegment& x, const KXMediaSegment& y) {
                          return x.resource == y.resource && x.start == y.start &&
                                 x.duration == y.duration && x.freeze == y.freeze &&
                                 x.volume == y.volume;
                      });
}

// A composed item of the table that plays exactly these segments: what an earlier reading
// of the same stored object made.
CKXResourceItemInfo* FindComposed(CKXResourcesTableMan& table, const CKXResourceItemInfo& old,
                                  const CKXLogicalMediaData& data)
{
    wxCriticalSectionLocker lock(*table.GetSection());
    for (const auto& [id, item] : table.GetItems()) {
        const CKXLogicalMediaData* logic = item->GetLogicalMediaData();
        if (logic && item->GetType() == old.GetType() && item->GetName() == old.GetName() &&
            SameSegments(logic->GetSegments(), data.GetSegments()))
            return item.get();
    }
    return nullptr;
}

} // namespace

CKXControlVideo::CKXControlVideo()
{
    SetFlags(GetFlags() | kxCTRL_KEEP_ASPECT);
    SetDuration(kxDURATION_MEDIA);
}

CKXControlVideo::CKXControlVideo(CKXProject* project) : CKXControlVideo()
{
    CKXControlOptions options(kxCONTROL_VIDEO);
    options.LoadDefaults();
    if (project)
        options.ReadFromConfig(project->GetConfigsTable());
    SetShowMode(options.GetShowMode());
    options.ApplyEffects(*this);
}

wxString CKXControlVideo::GetKindName() const
{
    return _("Video");
}

std::unique_ptr<CKXControl> CKXControlVideo::Clone() const
{
    return std::unique_ptr<CKXControl>(new CKXControlVideo(*this));
}

int CKXControlVideo::Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
                          int build)
{
    const int result = CKXControl::Load(json, project, major, minor, build);
    SetDuration(kxDURATION_MEDIA);
    const wxJSONValue& stored = json.ItemAt("freezes");
    if (!stored.IsArray())
        return result;
    std::vector<std::pair<int, int>> freezes;
    for (int i = 0; i < stored.Size(); ++i) {
        const wxJSONValue& element = stored.ItemAt(i);
        int start = 0, length = 0;
        if (element.ItemAt("start").AsInt(start) && element.ItemAt("dur").AsInt(length))
            freezes.emplace_back(start, length);
    }
    std::stable_sort(freezes.begin(), freezes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!freezes.empty())
        ConvertFreezes(freezes, project);
    return result;
}

void CKXControlVideo::ConvertFreezes(const std::vector<std::pair<int, int>>& freezes,
                                     CKXProject* project)
{
    CKXResourceItemInfo* old = GetResource();
    CKXResourcesTableMan* table = project ? project->GetResourcesTable() : nullptr;
    if (!old || !table)
        return;
    auto data = std::make_unique<CKXLogicalMediaData>(old);
    // From the last to the first: a freeze never moves the positions before it, so every
    // start stays a position of the video as stored.
    for (auto it = freezes.rbegin(); it != freezes.rend(); ++it)
        data->InsertFreeze(it->second, it->first, true);

    // The same stored object read again (undo, paste, a second load) reuses what the first
    // reading made instead of adding one more resource each time.
    if (CKXResourceItemInfo* existing = FindComposed(*table, *old, *data)) {
        SetResource(existing);
        return;
    }
    auto item = std::make_unique<CKXResourceItemInfo>(old->GetType(), old->GetSubType());
    item->SetName(old->GetName());
    const int duration = data->GetDuration();
    delete item->SetLogicalMediaData(data.release());
    item->SetDuration(duration);
    if (!table->AddItem(item.get())) {
        // The attached data holds references on the video; they go with it.
        delete item->SetLogicalMediaData(nullptr);
        return;
    }
    SetResource(item.release());
}
