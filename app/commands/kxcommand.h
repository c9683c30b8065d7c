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

#include <wx/cmdproc.h>

#include "app/commands/kxcommandparam.h"
#include "app/commands/kxdocobserver.h"

class CKXSlide;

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

    // Run the actions front to back (Do) or back to front (Undo). When one fails, those
    // already run in this call are reverted in reverse order, so the model is as before,
    // and the result is false.
    bool Do() override;
    bool Undo() override;

    KXCommandDocument* GetDocument() const { return m_document; }

private:
    bool Run(bool undo);

    ActionList m_actions;
    KXCommandDocument* m_document;
    KXDocObserver* m_originator;
};
