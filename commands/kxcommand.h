// One undoable edit (KXCommand) made of undo records (KXCommandAction). An action changes one
// thing of the model and can change it back; after each one the command hands a hint with the
// action's code and parameters to the document's observers, then code 1.
//
// A command owns its actions, an action its parameters, and a parameter the model object it
// keeps alive for undo while that object is out of the model. Everything runs on the GUI
// thread; failure is a false result, never an exception.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include <wx/cmdproc.h>

#include "commands/kxcommandparam.h"
#include "commands/kxdocobserver.h"

class CKXProject;
class CKXResourceStyleClient;
class CKXSlide;

using KXClientList = std::vector<CKXResourceStyleClient*>;
using KXControlPtrList = std::vector<CKXControl*>;
using KXZoomAreaList = std::vector<CKXZoomArea*>;

// The base actions.
enum
{
    kxCMD_INSERT_CONTROL = 2,
    kxCMD_REMOVE_CONTROL = 3,
    kxCMD_INSERT_ZOOMAREA = 4,
    kxCMD_REMOVE_ZOOMAREA = 5,
    kxCMD_SELECT_SLIDE = 6,
    kxCMD_ADD_LISTENER_ACTION = 7,
    kxCMD_LISTENER_VALUE = 8,
    kxCMD_LISTENER_POINTS = 9,
    kxCMD_LISTENER_ACTION = 10,
};

class KXCommandAction
{
public:
    KXCommandAction(int code, KXCommandDocument* document, int reserve, bool alreadyApplied);
    // No document until the action joins a command.
    KXCommandAction(int code, bool alreadyApplied);
    KXCommandAction(const KXCommandAction&) = delete;
    KXCommandAction& operator=(const KXCommandAction&) = delete;
    // Frees the parameters front to back, with what they own.
    virtual ~KXCommandAction();

    // True on success. The first call with the already-applied flag changes nothing but the
    // change marks and consumes the flag.
    virtual bool Do();
    // Most actions swap a model value with their parameters, so doing twice undoes.
    virtual bool Undo();

    int GetCode() const { return m_code; }
    KXCommandDocument* GetDocument() const { return m_document; }
    void SetDocument(KXCommandDocument* document) { m_document = document; }
    bool IsAlreadyApplied() const { return m_alreadyApplied; }

    const KXCommandParamList& GetParams() const { return m_params; }
    size_t GetParamCount() const { return m_params.size(); }
    // Null past the end.
    KXCommandParam* GetParam(size_t index) const;

    // Appends a new, empty parameter for the caller to initialise.
    KXCommandParam& AddParam();
    void AddLongParam(long value);
    void AddBoolParam(bool value);
    // A copy of colour; returns the action so that it chains after the pointer parameters.
    KXCommandAction& AddColourParam(const wxColour& colour);
    void AddSlideParam(CKXSlide* slide, bool owns);
    void AddControlParam(CKXControl* control, bool owns);
    void AddResourceItemParam(CKXResourceItemInfo* item, bool owns);
    void AddJSONParam(const wxJSONValue& value);
    void AddClosedCaptionParam(CKXClosedCaption* captions, bool owns);
    void AddCursorParam(CKXCursor* stop, bool owns);
    void AddPlainRecordParam(CKXZoomArea* area, bool owns);
    void AddTextStyleParam(CKXTextStyle* text, bool owns);
    void AddBaseStyleParam(CKXBaseStyle* style);

protected:
    // Clears the already-applied flag and tells whether it was set.
    bool ConsumeApplied();
    // The save and backup marks; the full marking also makes the slide's duration and the
    // project's timing be computed again and the recording marks be checked.
    void MarkSlideChanged(CKXSlide* slide, bool full) const;
    // Rebuilds the parameter list (actions whose inverse has another shape).
    KXCommandParamList& MutableParams() { return m_params; }
    // After moving an item of an ordered list from one index to the position before another
    // (both counted before the move), the two parameters get the move that undoes it.
    static void StoreInverseMove(KXCommandParam& fromParam, KXCommandParam& toParam, int from,
                                 int to);

private:
    bool DoBase(bool undo);
    bool InsertOrRemoveControl(bool insert);
    bool InsertOrRemoveZoomArea(bool insert);
    bool SelectSlide();
    bool RestoreSlideSelection();
    bool ListenerAction(bool undo);
    bool SwapListenerValue();

    KXCommandParamList m_params;
    int m_code;
    KXCommandDocument* m_document = nullptr;
    bool m_alreadyApplied;
};

class KXCommand : public wxCommand
{
public:
    using ActionList = std::list<std::unique_ptr<KXCommandAction>>;

    // An empty label becomes " ". The originator is left out of the first Do's hints only.
    KXCommand(KXCommandDocument* document, bool canUndo, const wxString& label,
              KXDocObserver* originator);
    ~KXCommand() override;

    // Takes the action (null is ignored) and gives it the command's document.
    void AddAction(std::unique_ptr<KXCommandAction> action);
    const ActionList& GetActions() const { return m_actions; }
    // The caller takes every action (appended to out); the command is left empty.
    void TakeActions(ActionList& out);
    // Deletes the command's actions and takes these instead.
    void SetActions(ActionList actions);
    // Front first.
    void DeleteActions();

    // Run the actions front to back (Do) or back to front (Undo). The first one that fails
    // (or a null one) ends the run with false; those already run in this call are reverted in
    // reverse order, so the model is as before.
    bool Do() override;
    bool Undo() override;

    KXCommandDocument* GetDocument() const { return m_document; }
    // For builders that learn their label late; empty becomes " " as in the constructor.
    void SetLabel(const wxString& label) { m_commandName = label.empty() ? wxString(" ") : label; }

    // ---- builders (kxcommandbuilders.cpp)
    // They append the actions of an insertion, paste, deletion or media change; imports into
    // the project happen at once and are recorded already applied. They never submit.
    // source: the project the objects come from, null when they were made in this one.
    // Resources and base styles 1-1999 are built in; 2000-9999 come from the resource
    // library, the others from the source project.

    // Copies what the clients use and the project lacks and records it (4018, 4020).
    void ImportObjectsResources(const KXClientList& clients, CKXProject* source);
    void ImportObjectResources(CKXResourceStyleClient* client, CKXProject* source);
    // The reference becomes the project's own item (null when it could not be stored).
    CKXResourceItemInfo* ImportResource(CKXResourceItemInfo*& item, CKXProject* source);
    void ImportBaseStyle(CKXBaseStyle*& style, CKXProject* source);
    // A negative index appends. The slides are handed over to the command's actions.
    void AddInsertSlidesActions(const std::vector<CKXSlide*>& slides, CKXProject* source, int index);
    void AddInsertSlideAction(CKXSlide* slide, CKXProject* source, int index);
    void AddPrepareSlideActions(CKXSlide* slide, const KXClientList& clients, CKXProject* source);
    void AddSelectSlideAction(CKXSlide* slide);
    // The objects get new ids from the slide's counter and are handed over to the actions.
    // indices: where each goes (-1 or past the list's end: appended).
    void AddInsertControlsActions(const KXControlPtrList& objects, CKXSlide* slide,
                                  CKXProject* source, const std::vector<int>* indices = nullptr,
                                  bool prepare = true);
    void AddInsertControlAction(CKXControl* object, CKXSlide* slide, CKXProject* source);
    void AddDeleteControlsActions(const KXControlPtrList& objects, CKXSlide* slide, bool selectSlide);
    // Areas, path and captions are handed over too; path and captions may be null.
    void AddInsertSlideContentActions(const KXControlPtrList& objects, const KXZoomAreaList& areas,
                                      CKXCursorPath* path, CKXClosedCaption* captions,
                                      CKXSlide* slide, CKXProject* source,
                                      const std::vector<int>* indices = nullptr);
    // Of the path, the selected stops go; the whole path when its first or last stop is
    // selected.
    void AddDeleteSlideContentActions(const KXControlPtrList& objects, const KXZoomAreaList& areas,
                                      CKXCursorPath* path, CKXClosedCaption* captions,
                                      CKXSlide* slide, bool selectSlide);
    // New media of an audio or video object (join, split, volume, freeze): its own resource
    // edited in place when nothing else uses it, else a new resource named name. False when
    // the new resource cannot be stored; the caller then discards the command.
    bool AddSetObjectMediaActions(std::unique_ptr<CKXLogicalMediaData> data, CKXControl* object,
                                  const wxString& name);
    // The same for the click sound of a cursor stop; also false without a click or slide.
    bool AddSetClickSoundActions(std::unique_ptr<CKXLogicalMediaData> data, CKXCursor* stop,
                                 const wxString& name);

private:
    bool Run(bool undo);
    CKXProject* GetProject() const;
    // The shared part of the two media builders: exactly one of object and stop is given.
    bool AddSetMediaActions(std::unique_ptr<CKXLogicalMediaData> data, CKXControl* object,
                            CKXCursor* stop, const wxString& name);
    // The action giving the object (2018) or the stop's click (7010) that resource.
    std::unique_ptr<KXCommandAction> MakeUseMediaAction(CKXControl* object, CKXCursor* stop,
                                                        CKXResourceItemInfo* item) const;

    ActionList m_actions;
    KXCommandDocument* m_document;
    KXDocObserver* m_originator;
};
