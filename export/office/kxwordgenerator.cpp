/*
 * Builds a .docx from a project by driving Word through automation wrappers. Generate is the whole
 * run: it checks the output path, reserves a hidden save file, starts Word, measures the slides,
 * has CreateDocument write the content, then adds page numbers, refreshes the table of contents,
 * saves, closes and may package the result. The other methods are small editing steps on two
 * shared objects, m_app and m_doc, often at Word's current selection, so StartWord and NewDocument
 * must have succeeded before them. They report failure by return value, which Generate turns into
 * a result and m_errorMessage.
 */
#include "export/office/kxwordgenerator.h"

#include <algorithm>
#include <utility>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "common/kxlog.h"
#include "core/kxfileutils.h"
#include "core/kxfontnames.h"
#include "document/kxdocumentui.h"
#include "export/office/kxofficesavefile.h"
#include "model/base/kxprogress.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/render/kxsliderenderer.h"

namespace {

// The format Word saves to: Open XML for ".docx" in any case, else the binary document, which
// this system does not write.
long WordSaveFormat(const wxString& path, int version)
{
    // Generate passes 16 before Word is running, so there the extension alone decides.
    // SaveDocument passes the version Word reports, where an unknown version arrives as 0 and
    // refuses the save.
    return version >= 12 && kxGetFileExt(path) == "docx" ? 12 : 0;
}

wxString DocFormatError()
{
    return _("Word 97-2003 documents (.doc) are not written; choose a .docx file.");
}

// The major part of a version text: "16.0" and "16" both give 16. Text that is no number, or a
// negative one, gives -1, which GetWordVersion does not cache.
int ParseVersion(const wxString& text)
{
    long version = 0;
    if (!text.BeforeFirst('.').ToLong(&version, 10) || version < 0)
        return -1;
    return static_cast<int>(version);
}

} // namespace

wxString kxToHalfWidthAscii(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        const wxUniChar::value_type v = c.GetValue();
        // The full-width block lies at a constant distance from ASCII: U+FF04 minus 0xFEE0 is
        // 0x24, "$". One character goes in and one comes out, so the length stays the same.
        out += v >= 0xFF01 && v <= 0xFF5E ? wxUniChar(v - 0xFEE0) : c;
    }
    return out;
}

bool kxHasPlaceholder(const wxString& text, const wxString& placeholder)
{
    // An empty search text would be found at position 0 of any text, so it is ruled out first.
    if (placeholder.empty())
        return false;
    // A hit followed by a digit is passed over and the search resumes one character later. In
    // "$SlideName12 $SlideName1" the hit for "$SlideName1" at 0 is followed by "2"; the one at 13
    // ends the text and counts.
    for (size_t at = text.find(placeholder); at != wxString::npos; at = text.find(placeholder, at + 1)) {
        const size_t next = at + placeholder.length();
        if (next >= text.length() || !wxIsdigit(text[next]))
            return true;
    }
    return false;
}

bool kxIsDocumentOpenInWord(const wxString& path)
{
    KXLoggingOff quiet;
    KXWordApplication running;
    if (!running.GetInstance())
        return false;
    KXWordDocuments documents(running.GetDocuments());
    const long count = documents.GetCount();
    // Word's collections count from 1, so the loop runs up to and including count.
    for (long i = 1; i <= count; ++i)
        if (KXWordDocument(documents.Item(i)).GetFullName() == path)
            return true;
    return false;
}

bool kxCloseDocumentInWord(const wxString& path, bool save)
{
    KXLoggingOff quiet;
    KXWordApplication running;
    if (!running.GetInstance())
        return false;
    KXWordDocuments documents(running.GetDocuments());
    if (!documents.IsOk())
        return false;
    // Goes backwards because closing a document takes it out of the collection: after closing item
    // 2 of 3, the former item 3 is item 2, and a forward loop would step over it.
    for (long i = documents.GetCount(); i >= 1; --i) {
        KXWordDocument document(documents.Item(i));
        if (document.GetFullName() == path)
            document.Close(save ? -1 : 0);
    }
    // The count is read again after the closing, so a Word in which the user has other documents
    // open keeps running.
    if (documents.GetCount() == 0)
        running.Quit(0);
    return true;
}

CKXWordGenerator::CKXWordGenerator(CKXProject* project) : CKXDocumentGenerator(project)
{
    Reset();
}

CKXWordGenerator::~CKXWordGenerator()
{
    // After a failed or stopped run m_savePath still names the hidden save file, so it is removed
    // here together with the two temporary pictures.
    RemoveFiles();
    QuitWord();
}

// Sets the options to their defaults and forgets the last error and the progress manager. Word,
// the open document and the temporary files are left alone; QuitWord and RemoveFiles deal with
// those.
void CKXWordGenerator::Reset()
{
    m_outputFile.clear();
    m_template.clear();
    m_descPos = DESC_LEFT;
    m_slidePerPage = PAGE_ONE;
    m_descColumnWidth = 20;
    m_tableOfContents = true;
    m_portrait = true;
    m_useTemplateLayout = false;
    m_useNativeObject = true;
    m_options = KXDocumentImageOptions();
    m_options.jpegQuality = 80;
    m_errorMessage.clear();
    m_progress = nullptr;
}

void CKXWordGenerator::SetOptions(const wxJSONValue& options)
{
    kxReadOption(options, "output_file", m_outputFile);
    kxReadOption(options, "template", m_template);
    kxReadOption(options, "desc_pos", m_descPos);
    kxReadOption(options, "slide_per_page", m_slidePerPage);
    int width = static_cast<int>(m_descColumnWidth);
    // The width is kept as a double but read through an int. A value that is missing or not an
    // integer leaves the width as it was, 20 after Reset.
    if (options.ItemAt("desc_column_width").IsInt()) {
        kxReadOption(options, "desc_column_width", width);
        m_descColumnWidth = width;
    }
    kxReadOption(options, "table_of_contents", m_tableOfContents);
    kxReadOption(options, "porttrait", m_portrait);
    kxReadOption(options, "use_template_layout", m_useTemplateLayout);
    kxReadOption(options, "use_native_object", m_useNativeObject);
    m_options.ReadOffice(options, "color_option");
}

wxString CKXWordGenerator::GetSCORMPackagePath() const
{
    return kxPackagePathBeside(m_outputFile);
}

int CKXWordGenerator::Generate(CKXProgressManager* progress)
{
    KXLoggingOff quiet;
    m_progress = progress;
    UpdateProgress(0, _("Preparing..."));
    // Files of an earlier run go first, since the new names below overwrite the paths by which
    // they could be found.
    RemoveFiles();
    m_slidePicturePath = kxCreatePrivateTempFileName(m_options.IsJPEG() ? "jpg" : "png");
    m_objectPicturePath = kxCreatePrivateTempFileName("png");
    m_errorMessage.clear();
    if (!m_project) {
        m_errorMessage = _("Export unspecified project!");
        return kxFAILED;
    }
    if (m_outputFile.empty()) {
        m_errorMessage = _("Unspecified output file!");
        return kxFAILED;
    }
    // Checked before Word is started, so an output that cannot be written in this format fails at
    // once. SaveDocument repeats the check with Word's real version.
    if (WordSaveFormat(m_outputFile, 16) != 12) {
        m_errorMessage = DocFormatError();
        return kxFAILED;
    }
    const wxFileName output(m_outputFile);
    // A folder is made only when neither the file nor its folder exists; wxPATH_MKDIR_FULL makes
    // missing parents as well.
    if (!wxFileExists(m_outputFile) && !wxDirExists(output.GetPath()) &&
        !wxFileName::Mkdir(output.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
        m_errorMessage = _("Could not create specified file path.");
        return kxFAILED;
    }
    // Word keeps an open document locked, which would stop the finished file from being renamed
    // over it. Any answer but yes ends the run as stopped, with no error message.
    if (kxIsDocumentOpenInWord(m_outputFile)) {
        const int answer = kxGetDocumentUI().Message(
            wxString::Format(_("%s is opening.\nDo you want to close it and continue?"), m_outputFile), "Pellora",
            wxYES_NO, nullptr);
        if (answer != wxYES)
            return kxSTOPPED;
        // Closes without saving: changes made in that open document are dropped, as its file is
        // about to be replaced.
        kxCloseDocumentInWord(m_outputFile, false);
    }
    // The document goes to a hidden file beside the output; making it now tells whether the
    // folder can be written before Word is started, and leaves the output as it is.
    m_savePath.clear();
    // An existing output that cannot be written leaves m_savePath empty, so it ends in the same
    // error as a hidden file that could not be reserved.
    if (!wxFileExists(m_outputFile) || wxFileName::IsFileWritable(m_outputFile))
        m_savePath = kxReserveOfficeSaveFile(m_outputFile);
    if (m_savePath.empty()) {
        m_errorMessage = _("Could not create specified file. Access denied!");
        return kxFAILED;
    }
    if (!UpdateProgress(0, _("Starting Microsoft Word...")))
        return kxSTOPPED;
    // Word stays running after Generate returns, on success and failure alike; the destructor ends
    // it through QuitWord.
    if (!StartWord()) {
        m_errorMessage = "Could not start Microsoft Word.\nMake sure it is installed.";
        return kxFAILED;
    }
    if (m_options.LoadsOptimizer())
        LoadOptimizer();
    else
        m_options.pngOptLevel = -1;
    // Set in advance for the many steps below that only return false. A step with a better
    // explanation overwrites it, and a successful save or a stop clears it.
    m_errorMessage = _("Error while generating document.");
    kxRefreshSlideTimes(m_project);
    // Must come before the layouts: they scale each picture by the largest slide width and height
    // found here.
    MeasureSlides();
    m_projectItems.Create(m_project);

    int result = m_useTemplateLayout ? CreateTemplateDocument() : CreateTableDocument();
    m_projectItems.Clear();
    if (result == kxDONE) {
        // The content is complete only now. The table of contents was inserted before any slide
        // was written, so it has to be refreshed here, before the save.
        const bool numbered = AddPageNumbers(2, false);
        if (numbered && (!m_tableOfContents || UpdateTablesOfContents())) {
            UpdateProgress(100, _("Saving document..."));
            if (SaveDocument(m_outputFile))
                m_errorMessage.clear();
            else
                result = kxFAILED;
        } else {
            result = kxFAILED;
        }
    }
    // Closes without saving on each outcome: after success the document is already in its file,
    // after failure or stop it is to be dropped.
    CloseDocument(false);
    // A package that cannot be made fails the run but keeps the document: it is complete.
    if (result == kxDONE && m_options.generateScorm)
        result = CreateSCORMPackage();
    // The general error text is still set when the user stops, so it is cleared to keep a stop
    // from looking like a failure.
    if (result == kxSTOPPED)
        m_errorMessage.clear();
    return result;
}

int CKXWordGenerator::CreateTableDocument()
{
    return CreateDocument(true);
}

int CKXWordGenerator::CreateTemplateDocument()
{
    return CreateDocument(false);
}

// The path shared by both layouts: new document, introduction, optional table of contents, then
// the slides. Only the table layout sets the orientation.
int CKXWordGenerator::CreateDocument(bool table)
{
    if (!UpdateProgress(0, _("Creating new document...")))
        return kxSTOPPED;
    // Needed when WriteTemplateLayout falls back to the table layout: the document it has partly
    // written is still open and is discarded here before a new one is made.
    CloseDocument(false);
    // The template is the base of the table layout too. NewDocument deletes its content but its
    // styles stay, and FindStyle can pick them up; the template layout brings the content back
    // with InsertFile.
    if (!NewDocument(m_template)) {
        m_errorMessage = "Could not create new document.";
        return kxFAILED;
    }
    // The template decides the orientation of its own layout.
    if ((table && !SetOrientation(m_portrait ? 0 : 1)) || !WriteIntroduction() ||
        (m_tableOfContents && !WriteTableOfContents()))
        return kxFAILED;
    return table ? WriteTableLayout() : WriteTemplateLayout();
}

int CKXWordGenerator::CreateSCORMPackage()
{
    return PackageOutputFile(m_outputFile, _("Document")) ? kxDONE : kxFAILED;
}

void CKXWordGenerator::RemoveFiles()
{
    // An empty path is skipped, which covers a run that never got this far and a save file already
    // renamed into place. Paths are cleared even if removing the file fails.
    for (wxString* path : {&m_slidePicturePath, &m_objectPicturePath, &m_savePath}) {
        if (!path->empty() && wxFileExists(*path))
            wxRemoveFile(*path);
        path->clear();
    }
}

bool CKXWordGenerator::StartWord()
{
    if (m_app.CreateInstance())
        m_app.SetVisible(false);
    return m_app.IsOk();
}

// The document is closed and released before the application it belongs to. The cached version is
// dropped as well, so the next Word is asked for its own.
void CKXWordGenerator::QuitWord()
{
    if (m_doc.IsOk())
        m_doc.Close(0);
    m_doc = KXWordDocument();
    if (m_app.IsOk())
        m_app.Quit(0);
    m_app = KXWordApplication();
    m_wordVersion = -1;
}

// Asked once and cached. Without Word, or with a version text that cannot be read, it returns 0
// and caches nothing, so a later call tries again.
int CKXWordGenerator::GetWordVersion()
{
    if (m_wordVersion < 0) {
        if (!m_app.IsOk())
            return 0;
        const int version = ParseVersion(m_app.GetVersion());
        if (version < 0)
            return 0;
        m_wordVersion = version;
    }
    return m_wordVersion;
}

bool CKXWordGenerator::NewDocument(const wxString& templatePath)
{
    KXWordDocuments documents(m_app.GetDocuments());
    m_doc = documents.Add(templatePath, false, 0, false);
    if (m_doc.IsOk()) {
        // The typing methods write at the application's selection, which belongs to the active
        // document, so the new document has to be the active one.
        m_doc.Activate();
        m_doc.GetContent().Delete();
    }
    return m_doc.IsOk();
}

void CKXWordGenerator::CloseDocument(bool save)
{
    if (m_doc.IsOk())
        m_doc.Close(save ? -1 : 0);
    // Releasing the document makes a second call do nothing, so callers need not know whether one
    // is open.
    m_doc = KXWordDocument();
}

bool CKXWordGenerator::SaveDocument(const wxString& path)
{
    if (!m_doc.IsOk() || m_savePath.empty())
        return false;
    // The extension comes from the final path, though Word writes to m_savePath.
    const long format = WordSaveFormat(path, GetWordVersion());
    if (format != 12) {
        m_errorMessage = DocFormatError();
        return false;
    }
    // The reserved file goes just before Word writes under its name. SaveAs gives no result here,
    // so the commit below decides, and after a save that wrote nothing it finds no leftover to
    // take for a document.
    wxRemoveFile(m_savePath);
    m_doc.SaveAs(m_savePath, format);
    if (!kxCommitOfficeSaveFile(m_savePath, path))
        return false;
    // The hidden file now has its final name. With the path empty, RemoveFiles has nothing to
    // remove, and a second SaveDocument returns false until a new file is reserved.
    m_savePath.clear();
    return true;
}

bool CKXWordGenerator::SetOrientation(long orientation)
{
    return m_doc.GetPageSetup().SetOrientation(orientation);
}

bool CKXWordGenerator::AddPageNumbers(long alignment, bool first)
{
    KXWordPageNumbers numbers(m_doc.GetSections().GetFirst().GetFooters().Item(1).GetPageNumbers());
    if (!numbers.IsOk())
        return false;
    numbers.Add(alignment, first);
    return true;
}

bool CKXWordGenerator::AddTableOfContents()
{
    KXWordRange range(m_app.GetSelection().GetRange());
    KXWordTablesOfContents tables(m_doc.GetTablesOfContents());
    // Collects headings of levels 1 to 9 and puts the table at the current selection.
    return tables.Add(range, true, 1, 9, false, wxString(), true, true, wxString(), true).IsOk();
}

bool CKXWordGenerator::UpdateTablesOfContents()
{
    KXWordTablesOfContents tables(m_doc.GetTablesOfContents());
    if (!tables.IsOk())
        return false;
    for (long n = 1; n <= tables.GetCount(); ++n) {
        KXWordTableOfContents table(tables.Item(n));
        if (!table.IsOk())
            return false;
        table.Update();
    }
    return true;
}

bool CKXWordGenerator::TypeText(const wxString& text)
{
    KXWordSelection selection(m_app.GetSelection());
    if (!selection.IsOk())
        return false;
    selection.TypeText(text);
    return true;
}

bool CKXWordGenerator::TypeParagraph()
{
    KXWordSelection selection(m_app.GetSelection());
    if (!selection.IsOk())
        return false;
    selection.TypeParagraph();
    return true;
}

bool CKXWordGenerator::SetPaperSize(long size)
{
    KXWordPageSetup page(m_doc.GetPageSetup());
    return page.IsOk() && page.SetPaperSize(size);
}

bool CKXWordGenerator::SetMargins(double top, double bottom, double left, double right)
{
    KXWordPageSetup page(m_doc.GetPageSetup());
    return page.IsOk() && page.SetTopMargin(top) && page.SetBottomMargin(bottom) && page.SetLeftMargin(left) &&
           page.SetRightMargin(right);
}

// Truncates instead of rounding: a width of 595.3 points gives 595.
long CKXWordGenerator::GetPageWidth()
{
    KXWordPageSetup page(m_doc.GetPageSetup());
    return page.IsOk() ? long(page.GetPageWidth()) : 0;
}

long CKXWordGenerator::GetPageHeight()
{
    KXWordPageSetup page(m_doc.GetPageSetup());
    return page.IsOk() ? long(page.GetPageHeight()) : 0;
}

bool CKXWordGenerator::GetSelectionPageSetup(double& width, double& height, double& top, double& bottom, double& left,
                                             double& right)
{
    KXWordSelection selection(m_app.GetSelection());
    // Without a selection an empty page setup is used, so the one check below covers both cases.
    // On false the output arguments are left as they were.
    KXWordPageSetup page(selection.IsOk() ? selection.GetPageSetup() : KXWordPageSetup());
    if (!page.IsOk())
        return false;
    width = page.GetPageWidth();
    height = page.GetPageHeight();
    top = page.GetTopMargin();
    bottom = page.GetBottomMargin();
    left = page.GetLeftMargin();
    right = page.GetRightMargin();
    return true;
}

long CKXWordGenerator::GetPageCount()
{
    return m_doc.ComputeStatistics(2, false);
}

long CKXWordGenerator::GetLineCount()
{
    return m_doc.ComputeStatistics(1, false);
}

bool CKXWordGenerator::InsertBreak(long type)
{
    KXWordSelection selection(m_app.GetSelection());
    if (!selection.IsOk())
        return false;
    selection.InsertBreak(type);
    return true;
}

bool CKXWordGenerator::InsertFile(const wxString& path)
{
    KXWordSelection selection(m_app.GetSelection());
    if (!selection.IsOk())
        return false;
    // The only way to learn that Word could not read the file: the text did not grow.
    const long before = m_doc.ComputeStatistics(0, false);
    selection.InsertFile(path);
    return wxFileExists(path) && m_doc.ComputeStatistics(0, false) != before;
}

bool CKXWordGenerator::SetSelectionStyle(long style)
{
    KXWordSelection selection(m_app.GetSelection());
    return selection.IsOk() && selection.SetStyle(style);
}

bool CKXWordGenerator::SetSelectionFont(const wxString& name, double size, bool bold, bool italic)
{
    KXWordSelection selection(m_app.GetSelection());
    if (!selection.IsOk())
        return false;
    KXWordFont font(selection.GetFont());
    if (!font.IsOk())
        return false;
    // An empty name keeps the current font, which lets the introduction change just size and
    // weight. With nothing selected, the settings apply to the text typed next.
    if (!name.empty() && !font.SetName(kxGetLocalFontFaceName(name)))
        return false;
    return font.SetSize(size) && font.SetBold(bold ? 1 : 0) && font.SetItalic(italic ? 1 : 0);
}

bool CKXWordGenerator::TypeStyledText(const wxString& text, const KXWordStyle& style)
{
    KXWordSelection selection(m_app.GetSelection());
    if (!selection.IsOk())
        return false;
    KXWordRange range(selection.GetRange());
    if (!range.IsOk())
        return false;
    // The insertion point is noted before typing, since the selection moves along with the text.
    // Typing the 5 characters of "Intro" at 120 makes the range 120 to 125, and the style is set
    // on that. Without a style the text keeps the formatting of its place.
    const long end = range.GetEnd();
    selection.TypeText(text);
    range.SetRange(end, end + static_cast<long>(text.length()));
    if (style.IsOk())
        return range.SetStyle(style);
    return true;
}

bool CKXWordGenerator::GoTo(long what, long which, long count, bool toLineEnd)
{
    KXWordRange target(m_doc.GoTo(what, which, count));
    if (!target.IsOk())
        return false;
    target.Select();
    if (toLineEnd)
        m_app.GetSelection().EndKey(5, 0);
    return true;
}

// Goes to the last line by the document's line count, moves to its end and deletes one character
// there.
bool CKXWordGenerator::DeleteLastCharacter()
{
    const long count = m_doc.ComputeStatistics(1, false);
    if (!GoTo(3, -1, count, true))
        return false;
    m_app.GetSelection().Delete(1, 1);
    return true;
}

// Removes one occurrence of text and leaves the selection in its place, so that the caller can
// type the replacement. It searches from the current selection first, then through the stories of
// type 5, which the selection's search does not cover. False means that no occurrence was
// accepted.
bool CKXWordGenerator::FindText(const wxString& text)
{
    // Find stops at the first hit, also when a digit follows it ("$SlideName1" inside
    // "$SlideName12"): such hits are stepped over, and the real one is removed.
    const auto accept = [&](KXWordRange& hit, long storyEnd, const std::function<KXWordRange()>& fresh) {
        const long end = hit.GetEnd();
        KXWordRange probe(fresh());
        // Reads the one character behind the hit through a range of its own, so the hit itself
        // does not move. At the end of the story the range is empty, and the hit is accepted.
        probe.SetRange(end, std::min(end + 1, storyEnd));
        const wxString next = probe.GetText();
        return next.empty() || !wxIsdigit(next[0]);
    };

    KXWordSelection selection(m_app.GetSelection());
    if (!selection.IsOk())
        return false;
    // A hit met again ends the search. Table cells number their text from 0 of their own, so
    // a hit is known by its start and the text before it.
    std::vector<std::pair<long, wxString>> seen;
    for (;;) {
        KXWordFind find(selection.GetFind());
        if (!find.Execute(text, true, false, false, false, false, true, 1, false, wxString(), 0))
            break;
        KXWordRange hit(selection.GetRange());
        const long start = hit.GetStart();
        KXWordRange before(selection.GetRange());
        // Up to 32 characters before the hit tell apart hits with equal starts: a hit at 100 is
        // known by 68 to 100, one at 10 by 0 to 10.
        before.SetRange(std::max(0L, start - 32), start);
        const std::pair<long, wxString> key(start, before.GetText());
        if (std::find(seen.begin(), seen.end(), key) != seen.end())
            break;
        seen.push_back(key);
        // The hit may be in a table's cell: the character after it is read in its own story.
        if (accept(hit, hit.GetEnd() + 1, [&] { return KXWordRange(selection.GetRange()); })) {
            hit.SetText(wxString());
            hit.Select();
            return true;
        }
        // Shrinks the rejected hit to its end, so the next search starts behind it.
        hit.SetRange(hit.GetEnd(), hit.GetEnd());
        hit.Select();
    }

    KXWordStoryRanges stories(m_doc.GetStoryRanges());
    const long count = stories.GetCount();
    for (long i = 1; i <= count; ++i) {
        int step = 0;
        // Stories of one type form a chain, of which Item gives the first. step counts the links
        // followed, so that fresh can walk to the same story again.
        for (KXWordRange story(stories.Item(i)); story.IsOk(); story = story.GetNextStoryRange(), ++step) {
            if (story.GetStoryType() != 5)
                continue;
            // A new range over this story, for reading beside a hit.
            const auto fresh = [&stories, i, step] {
                KXWordRange again(stories.Item(i));
                for (int k = 0; k < step && again.IsOk(); ++k)
                    again = again.GetNextStoryRange();
                return again;
            };
            const long storyEnd = story.GetEnd();
            KXWordRange search(fresh());
            // A successful Execute moves search onto the hit, so its end is where the next round
            // starts. Rejecting "$SlideName1" at 0 continues at 11.
            for (long from = story.GetStart(); search.IsOk() && from < storyEnd; from = search.GetEnd()) {
                search.SetRange(from, storyEnd);
                KXWordFind find(search.GetFind());
                if (!find.Execute(text, true, false, false, false, false, true, 0, false, wxString(), 0))
                    break;
                if (accept(search, storyEnd, fresh)) {
                    search.SetText(wxString());
                    search.Select();
                    return true;
                }
            }
        }
    }
    return false;
}

KXWordTable CKXWordGenerator::Table(long index) const
{
    return KXWordTables(m_doc.GetTables()).Item(index);
}

bool CKXWordGenerator::AddTable(long rows, long columns, bool borders, bool pageBreaks)
{
    KXWordRange range(m_app.GetSelection().GetRange());
    KXWordTable table(KXWordTables(m_doc.GetTables()).Add(range, rows, columns));
    if (!table.IsOk())
        return false;
    table.AutoFitBehavior(0);
    KXWordBorders frame(table.GetBorders());
    // Width type 2 counts in percent, so the table takes the full width between the margins.
    return frame.IsOk() && table.SetAllowPageBreaks(pageBreaks) && table.SetPreferredWidthType(2) &&
           table.SetPreferredWidth(100) && frame.SetEnable(borders ? 1 : 0);
}

bool CKXWordGenerator::GoToCell(long table, long row, long column)
{
    KXWordTable t(Table(table));
    KXWordRows rows(t.GetRows());
    if (!rows.IsOk())
        return false;
    // Rows are made on demand: asking for row 5 of a table with 2 rows adds 3. Columns are not
    // added, so the column must exist.
    for (long count = rows.GetCount(); count < row; ++count)
        if (!rows.Add().IsOk())
            return false;
    KXWordRange range(t.Cell(row, column).GetRange());
    if (!range.IsOk())
        return false;
    range.Select();
    m_app.GetSelection().EndKey(5, 0);
    return true;
}

// Unlike GoToCell it adds no rows, so the layout calls GoToCell for the row first. A missing table
// gives an empty cell.
KXWordCell CKXWordGenerator::GetCell(long table, long row, long column)
{
    KXWordTable t(Table(table));
    return t.IsOk() ? t.Cell(row, column) : KXWordCell();
}

bool CKXWordGenerator::MergeRow(long table, long row)
{
    KXWordCells cells(KXWordRows(Table(table).GetRows()).Item(row).GetCells());
    if (!cells.IsOk())
        return false;
    cells.Merge();
    return true;
}

bool CKXWordGenerator::SetRowHeight(double height, long rule, long table, long row)
{
    KXWordRow r(KXWordRows(Table(table).GetRows()).Item(row));
    if (!r.IsOk())
        return false;
    r.SetHeight(height, rule);
    return true;
}

bool CKXWordGenerator::SetCellKeep(long table, long row, long column, long keepWithNext, long keepTogether)
{
    KXWordParagraphFormat format(Table(table).Cell(row, column).GetRange().GetParagraphFormat());
    return format.IsOk() && format.SetKeepWithNext(keepWithNext) && format.SetKeepTogether(keepTogether);
}

// Has to run before any MergeRow: Word gives no access to single columns once the rows of a table
// differ in their cells.
bool CKXWordGenerator::SetColumnPreferredWidth(long table, long column, double width, long type)
{
    KXWordColumn c(KXWordColumns(Table(table).GetColumns()).Item(column));
    return c.IsOk() && c.SetPreferredWidthType(type) && c.SetPreferredWidth(width);
}

// Names are also compared after folding, so a style typed with full-width letters in the template
// is still found. Without a match the result is an empty style, which TypeStyledText accepts.
KXWordStyle CKXWordGenerator::FindStyle(const wxString& name)
{
    KXWordStyles styles(m_doc.GetStyles());
    const long count = styles.GetCount();
    for (long i = 1; i <= count; ++i) {
        KXWordStyle style(styles.Item(i));
        const wxString local = style.GetNameLocal();
        if (local == name || kxToHalfWidthAscii(local) == name)
            return style;
    }
    return KXWordStyle();
}

KXWordStyle CKXWordGenerator::AddStyle(const wxString& name, long type, long base)
{
    KXWordStyles styles(m_doc.GetStyles());
    KXWordStyle style(styles.Add(name, type));
    if (!style.IsOk())
        return KXWordStyle();
    style.SetBaseStyle(base);
    KXWordFont from(styles.Item(base).GetFont());
    KXWordFont to(style.GetFont());
    // The base style's font is copied property by property on top of the link to it. If either
    // font is missing, the style is returned without the copy.
    if (from.IsOk() && to.IsOk()) {
        to.SetSize(from.GetSize());
        to.SetName(from.GetName());
        to.SetNameFarEast(from.GetNameFarEast());
        to.SetColor(from.GetColor());
        to.SetBold(from.GetBold() ? 1 : 0);
        to.SetItalic(from.GetItalic() ? 1 : 0);
        to.SetUnderline(from.GetUnderline());
    }
    return style;
}

KXWordShape CKXWordGenerator::FindCanvasByAltText(const wxString& text)
{
    KXWordShapes shapes(m_doc.GetShapes());
    const long count = shapes.GetCount();
    for (long i = 1; i <= count; ++i) {
        KXWordShape shape(shapes.Item(i));
        if (shape.GetType() != 20)
            continue;
        const wxString alt = shape.GetAlternativeText();
        // The alternative text may hold more than the placeholder, and may be written in
        // full-width characters. The first match in the whole document wins, earlier copies of the
        // template included.
        if (!alt.empty() && (kxHasPlaceholder(alt, text) || kxHasPlaceholder(kxToHalfWidthAscii(alt), text)))
            return shape;
    }
    return KXWordShape();
}

double CKXWordGenerator::PixelsToPoints(double pixels, bool vertical)
{
    return m_app.PixelsToPoints(pixels, vertical);
}

// Fills the areas and largest sizes that ComputeLayoutSizes and WriteSlideInCell use; the latter
// divides by them.
void CKXWordGenerator::MeasureSlides()
{
    m_slideAreas.Measure(m_project, m_options);
    m_maxWidth = m_slideAreas.MaxWidth();
    m_maxHeight = m_slideAreas.MaxHeight();
}

wxRect CKXWordGenerator::GetSlideArea(CKXSlide* slide) const
{
    return m_slideAreas.Area(slide);
}

wxString CKXWordGenerator::SlideName(CKXSlide* slide, int index) const
{
    const wxString name = slide ? slide->GetName() : wxString();
    return name.empty() ? kxFormatSlideName(index) : name;
}
