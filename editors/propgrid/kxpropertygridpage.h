// The base of every page of the Properties panel, and itself the empty page "None". A page
// builds its properties once (Populate), follows the document's hints (OnDocNotify), claims
// to be shown through its score, and turns each committed edit into at most one command that
// it hands to SubmitCommand. The pages live in a CKXPropGridManager. GUI thread only.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/propgrid/manager.h>

class CKXPropGridManager;
class CKXUpdateViewInfo;
class KXCommand;
class KXCommandDocument;

class CKXPropertyGridPage : public wxPropertyGridPage
{
public:
    CKXPropertyGridPage();
    ~CKXPropertyGridPage() override;

    // Creates every property of the page, once, right after the manager added the pages.
    virtual void Populate() {}
    // Every hint of the document, whether the page is shown or not. The end of a command runs
    // the pending refreshes; any other hint goes to OnPageHint.
    virtual void OnDocNotify(const CKXUpdateViewInfo* hint);
    // The document, or null when it goes away.
    virtual void SetDocument(KXCommandDocument* document) { m_document = document; }
    // 0: nothing to show; the manager shows the single highest score.
    virtual int GetScore() { return 0; }
    // The pane caption while the page is shown.
    virtual wxString GetTitle();
    // Before a committed value is stored: the base only sets how a refused value is reported.
    virtual void OnPropertyChanging(wxPropertyGridEvent& event);
    // After the value is stored: hands BuildCommand's command for the row to SubmitCommand.
    virtual void OnPropertyChanged(wxPropertyGridEvent& event);
    // The command for an edit of a row to value; null when nothing is to be done.
    virtual std::unique_ptr<KXCommand> BuildCommand(const wxString& name, const wxVariant& value);

    KXCommandDocument* GetDocument() const { return m_document; }
    // The manager holding the page; null before it is added.
    CKXPropGridManager* GetPropGridManager() const;

    // The one way a page submits an edit. While the manager commits an edit inside a
    // notification the command waits in the manager's queue for the next idle event;
    // otherwise it runs at once. A null command, or one without actions or document, is
    // dropped.
    void SubmitCommand(std::unique_ptr<KXCommand> command);

    // Objects a property builder hands over to live as long as the page; deleted in the order
    // they were added. Returns the object.
    template <class T>
    T* AddOwnedObject(std::unique_ptr<T> object)
    {
        T* kept = object.get();
        m_ownedObjects.emplace_back(std::move(object));
        return kept;
    }
    // Null past the end.
    void* GetOwnedObject(size_t index) const
    {
        return index < m_ownedObjects.size() ? m_ownedObjects[index].get() : nullptr;
    }

    // The width of the widest top-level label, as the label column needs it; the page must be
    // in a manager.
    int GetLabelsWidth() const { return GetColumnFitWidth(GetRoot(), 0, false); }
    // Puts the splitter right of the widest top-level label; later width changes go to the
    // value column.
    void FitLabelColumn() { SetSplitterLeft(false); }

    // Every face name of the system, sorted, without the vertical "@" faces; filled by the
    // first page made.
    static const wxArrayString& GetFontFaceNames();
    // The list as it would be filled from names.
    static wxArrayString FilterFontFaceNames(const wxArrayString& names);

protected:
    // Hints only mark what is out of date; the page refreshes it when the command ends,
    // broadest first. A new selection and a refresh of all values each cover the narrower
    // refreshes, so they clear those; geometry and timing are refreshed apart.
    enum PendingRefresh : unsigned
    {
        kRefreshSelection = 1u << 0,
        kRefreshValues = 1u << 1,
        kRefreshGeometry = 1u << 2,
        kRefreshTiming = 1u << 3,
    };
    // A hint other than the end of a command: the page marks what it makes stale.
    virtual void OnPageHint(const CKXUpdateViewInfo&) {}
    void MarkPendingRefresh(unsigned what) { m_pendingRefreshes |= what; }
    void DropPendingRefreshes() { m_pendingRefreshes = 0; }
    void RunPendingRefreshes();
    // The refreshes RunPendingRefreshes runs; a page overrides those it marks.
    virtual void RunSelectionRefresh() {}
    virtual void RunValuesRefresh() {}
    virtual void RunGeometryRefresh() {}
    virtual void RunTimingRefresh() {}

    // Shows value in the row when the selected items share it, else leaves the row empty.
    void SetSharedValue(const wxString& name, bool shared, const wxVariant& value);
    // A row summing up its children ("10; 10; 40; 30") is left empty where they differ across
    // the selection, its children showing what the items share; called after the children are
    // set.
    void LeaveMixedSummaryEmpty(const wxString& name, bool allShared);
    // Binds the picker rows named to document (null unbinds) so that they list its items.
    void BindLibraryRows(std::initializer_list<const char*> names, KXCommandDocument* document);

    // Freezes the panel's display while it lives (or until Thaw), so that a refresh of many
    // rows paints once. Nothing while the page is in no manager.
    class DisplayFreeze
    {
    public:
        explicit DisplayFreeze(const CKXPropertyGridPage& page);
        ~DisplayFreeze() { Thaw(); }
        DisplayFreeze(const DisplayFreeze&) = delete;
        DisplayFreeze& operator=(const DisplayFreeze&) = delete;
        void Thaw();

    private:
        CKXPropGridManager* m_manager;
    };

private:
    void HandlePropertyChanging(wxPropertyGridEvent& event);
    void HandlePropertyChanged(wxPropertyGridEvent& event) { OnPropertyChanged(event); }

    KXCommandDocument* m_document = nullptr;
    std::vector<std::shared_ptr<void>> m_ownedObjects;
    unsigned m_pendingRefreshes = 0;
    // The row and value of the edit on its way, for OnPropertyChanged; compared, never followed.
    const wxPGProperty* m_changingProperty = nullptr;
    wxVariant m_changingValue;
};
