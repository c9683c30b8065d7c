/*
 * Holds the document's text model and the copies of its pictures. A story keeps its text, one
 * format index per character and one paragraph format per "\r" mark; the three must stay in step,
 * so Insert and Erase change them together. Formats and lists are shared through indexes, which
 * stay valid because nothing here removes an entry. Pictures are copied to temporary files, and a
 * worker thread decodes them ahead of the first request.
 */
#include "platform/office/kxworddata.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "platform/office/kxofficepicture.h"

namespace kxword {

bool SameMarks(const ListLevel& a, const ListLevel& b)
{
    return a.numberFormat == b.numberFormat && a.numberStyle == b.numberStyle && a.numberPosition == b.numberPosition &&
           a.tabPosition == b.tabPosition && a.textPosition == b.textPosition && a.trailing == b.trailing && a.font == b.font;
}

bool ListDef::operator==(const ListDef& o) const
{
    for (int i = 0; i < 9; ++i)
        if (!SameMarks(levels[i], o.levels[i]) || levels[i].startAt != o.levels[i].startAt)
            return false;
    return true;
}

Document::Document()
{
    // Entry 0 is the default format. The import passes 0 for plain paragraph marks without
    // interning anything, so this must stay the first entry made.
    formats.emplace_back();
    NewStory(1);
    // Bullets and numbers as the galleries offer them at first, one template each.
    ListDef bullets, numbers;
    for (int i = 0; i < 9; ++i) {
        bullets.levels[i].numberFormat = wxString(wxUniChar(0xF0B7));
        bullets.levels[i].numberStyle = 23;
        bullets.levels[i].font = "Symbol";
        bullets.levels[i].numberPosition = 18.0 * i;
        // Gives "%1." for level 0 up to "%9." for level 8; the doubled percent sign yields a
        // literal one.
        numbers.levels[i].numberFormat = wxString::Format("%%%d.", i + 1);
        numbers.levels[i].numberPosition = 18.0 * i;
    }
    galleries = {{bullets}, {numbers}, {numbers}};
}

int Document::Intern(const CharFormat& f)
{
    // Objects are one character each and never share a format; searching from the end finds
    // the formats of the text being written first.
    if (f.object == ObjectKind::None) {
        for (size_t i = formats.size(); i-- > 0;)
            if (formats[i] == f)
                return int(i);
    }
    formats.push_back(f);
    return int(formats.size() - 1);
}

// Stories are held by pointer, so a Story reference stays good while further stories are added.
// The import relies on this when it fills cells and text boxes.
int Document::NewStory(int type)
{
    auto s = std::make_unique<Story>();
    s->type = type;
    stories.push_back(std::move(s));
    return int(stories.size() - 1);
}

// Returns a one-based number: the first list gets 1 and stands at lists[0]. Equality looks at the
// marks and start values of all nine levels, not at openLevels.
int Document::ListFor(const ListDef& def)
{
    // A list still being written may yet change; it is no one else's.
    for (size_t i = 0; i < lists.size(); ++i)
        if (lists[i].openLevels == 0 && lists[i] == def)
            return int(i + 1);
    lists.push_back(def);
    lists.back().openLevels = 0;
    return int(lists.size());
}

int Document::NewList(const ListLevel& marks, int level)
{
    ListDef def;
    def.levels[level] = marks;
    // One bit for each level still open: for level 2 this is 0x1FF & ~0x4 = 0x1FB. While a bit is
    // set, ListFor does not share the list. The level must be 0 to 8.
    def.openLevels = 0x1FFu & ~(1u << level);
    lists.push_back(def);
    return int(lists.size());
}

// The kept copies decoded one after another on a worker while the document is still being
// built: the save decoded each in turn itself, an export's picture a page.
struct KeptPictures::Decoder
{
    struct Result
    {
        bool done = false, ok = false;
        double width = 0, height = 0;
        wxString extension, error;
    };

    Decoder()
    {
        kxAddOfficePictureHandlers(); // the toolkit's one list, filled before the worker reads it
        worker = std::thread([this] { Run(); });
    }
    ~Decoder()
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            stop = true;
        }
        wake.notify_all();
        worker.join();
    }

    void Add(const wxString& path)
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            // The entry exists before the worker can take the path, so Decode finds it and waits
            // instead of decoding the file a second time.
            results[path];
            queue.push_back(path);
        }
        wake.notify_all();
    }

    void Run()
    {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            wake.wait(hold, [this] { return stop || !queue.empty(); });
            // Tested before the queue is read, so paths still waiting are dropped at shutdown and
            // the join lasts no longer than the decode in progress.
            if (stop)
                return;
            const wxString path = queue.front();
            queue.pop_front();
            hold.unlock();
            Result r;
            r.ok = kxDecodeOfficePicture(path, r.width, r.height, r.extension, r.error);
            r.done = true;
            hold.lock();
            results[path] = std::move(r);
            wake.notify_all();
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::deque<wxString> queue;
    std::map<wxString, Result> results; // every path added, done or not
    bool stop = false;
    std::thread worker;
};

KeptPictures::KeptPictures() = default;

KeptPictures::~KeptPictures()
{
    m_decoder.reset(); // before the files it may be reading go
    for (const wxString& path : m_paths)
        wxRemoveFile(path);
}

bool KeptPictures::Decode(const wxString& path, double& widthPt, double& heightPt, wxString& extension,
                          wxString& error) const
{
    if (m_decoder) {
        std::unique_lock<std::mutex> hold(m_decoder->lock);
        if (const auto found = m_decoder->results.find(path); found != m_decoder->results.end()) {
            // The wait releases the lock, and Add may insert meanwhile; map iterators survive
            // that, so found stays valid.
            m_decoder->wake.wait(hold, [&found] { return found->second.done; });
            const Decoder::Result& r = found->second;
            widthPt = r.width;
            heightPt = r.height;
            extension = r.extension;
            error = r.error;
            return r.ok;
        }
    }
    return kxDecodeOfficePicture(path, widthPt, heightPt, extension, error);
}

namespace {

bool ReadAll(const wxString& path, std::string& bytes)
{
    wxFile file;
    if (!file.Open(path))
        return false;
    const wxFileOffset length = file.Length();
    if (length < 0)
        return false;
    bytes.resize(size_t(length));
    return file.Read(bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

} // namespace

wxString KeptPictures::Keep(const wxString& path)
{
    wxLogNull quiet;
    std::string bytes;
    if (!ReadAll(path, bytes))
        return wxString();
    return KeepBytes(bytes);
}

wxString KeptPictures::KeepBytes(const std::string& bytes)
{
    wxLogNull quiet;
    const size_t hash = std::hash<std::string>()(bytes);
    const auto [first, last] = m_byHash.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        std::string kept;
        if (ReadAll(it->second, kept) && kept == bytes)
            return it->second;
    }
    const wxString copy = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + "/kx_picture");
    if (copy.empty())
        return wxString();
    // Recorded before writing, so the destructor removes the file even if the write fails. Only a
    // complete copy enters m_byHash and can be shared.
    m_paths.push_back(copy);
    wxFile out;
    if (!out.Open(copy, wxFile::write) || out.Write(bytes.data(), bytes.size()) != bytes.size())
        return wxString();
    // Closed before the path is queued, so that the worker reads the whole file.
    out.Close();
    m_byHash.emplace(hash, copy);
    if (!m_decoder)
        m_decoder = std::make_unique<Decoder>();
    m_decoder->Add(copy);
    return copy;
}

// Type 2 is a percentage of textWidth. Columns without a width share what is left: with textWidth
// 450 and columns of 50 percent, 100, 0 and 0, used is 325 and the last two get 62.5 each. If
// nothing is left they stay 0.
std::vector<double> ColumnWidths(const Table& t, double textWidth)
{
    std::vector<double> widths(size_t(std::max(0, t.columns)), 0.0);
    double used = 0;
    int unset = 0;
    for (size_t c = 0; c < widths.size(); ++c) {
        const double w = c < t.columnWidths.size() ? t.columnWidths[c] : 0.0;
        const long type = c < t.columnWidthTypes.size() ? t.columnWidthTypes[c] : 0;
        widths[c] = type == 2 ? textWidth * w / 100.0 : w;
        if (widths[c] > 0)
            used += widths[c];
        else
            ++unset;
    }
    for (double& w : widths)
        if (w <= 0)
            w = std::max(textWidth - used, 0.0) / unset;
    return widths;
}

// Counts the marks before pos, so a mark belongs to the paragraph it ends: in "ab\rcd\r" position
// 2 gives 0 and position 3 gives 1. The text must hold at least its final mark.
long ParagraphAt(const Story& s, long pos)
{
    pos = std::clamp(pos, 0L, long(s.text.length()) - 1);
    long n = 0;
    for (auto it = s.text.begin(); pos > 0; ++it, --pos)
        if (*it == '\r')
            ++n;
    return n;
}

long ParagraphStart(const Story& s, long paragraph)
{
    long pos = 0;
    for (auto it = s.text.begin(); paragraph > 0 && it != s.text.end(); ++it, ++pos)
        if (*it == '\r')
            --paragraph;
    return pos;
}

void Insert(Story& s, long pos, const wxString& input, int fmt)
{
    pos = std::clamp(pos, 0L, long(s.text.length()) - 1);
    wxString text = input;
    // Pairs go first; the other way round "\r\n" would become two marks.
    text.Replace("\r\n", "\r");
    text.Replace("\n", "\r");
    if (text.empty())
        return;
    const long paragraph = ParagraphAt(s, pos);
    const long marks = long(std::count(text.begin(), text.end(), wxUniChar('\r')));
    s.text.insert(size_t(pos), text);
    s.fmt.insert(s.fmt.begin() + pos, text.length(), fmt);
    // Each new mark takes a copy of the format of the paragraph it splits, which keeps one entry
    // per mark.
    s.paras.insert(s.paras.begin() + paragraph, size_t(marks), s.paras[size_t(paragraph)]);
}

void Erase(Story& s, long start, long end)
{
    const long last = long(s.text.length()) - 1;
    start = std::clamp(start, 0L, last);
    // The final mark is out of reach, so erasing never leaves a story empty.
    end = std::clamp(end, start, last);
    if (start == end)
        return;
    const long paragraph = ParagraphAt(s, start);
    const long marks = long(std::count(s.text.begin() + start, s.text.begin() + end, wxUniChar('\r')));
    s.text.erase(size_t(start), size_t(end - start));
    s.fmt.erase(s.fmt.begin() + start, s.fmt.begin() + end);
    // The joined paragraph keeps the format of the mark that ends it.
    s.paras.erase(s.paras.begin() + paragraph, s.paras.begin() + paragraph + marks);
}

} // namespace kxword
