#include "widgets/kxsystemclipboard.h"

#include <map>

#include <wx/clipbrd.h>

bool kxClipboardOffers(std::initializer_list<wxDataFormat> formats, std::chrono::milliseconds maxAge)
{
    using Clock = std::chrono::steady_clock;
    struct Answer
    {
        Clock::time_point at;
        bool offered = false;
    };
    static std::map<wxString, Answer> answers;
    bool opened = false;
    bool offered = false;
    for (const wxDataFormat& format : formats) {
        const wxString id = format.GetId();
        if (const auto known = answers.find(id);
            known != answers.end() && Clock::now() - known->second.at < maxAge) {
            offered = known->second.offered;
        } else {
            if (!opened && (!wxTheClipboard || wxTheClipboard->IsOpened() || !wxTheClipboard->Open()))
                return false;
            opened = true;
            offered = wxTheClipboard->IsSupported(format);
            answers[id] = {Clock::now(), offered};
        }
        if (offered)
            break;
    }
    if (opened)
        wxTheClipboard->Close();
    return offered;
}
