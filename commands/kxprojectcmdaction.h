// The undo records of changes to the project as a whole: its information (name, texts,
// colour, password, caption style) and its structure (slides in, out and moved, resources
// and base styles brought in or dropped). The project is always the document's; parameter 0
// is the first value.
#pragma once

#include "commands/kxcommand.h"

enum
{
    kxPROJECT_CMD_NAME = 4001,
    kxPROJECT_CMD_DESCRIPTION = 4002,
    kxPROJECT_CMD_BG_COLOUR = 4003,
    kxPROJECT_CMD_AUTHOR = 4004,
    kxPROJECT_CMD_COPYRIGHT = 4005,
    kxPROJECT_CMD_HOMEPAGE = 4006,
    kxPROJECT_CMD_PASSWORD = 4007,
    kxPROJECT_CMD_CAPTION_LINE = 4008,
    kxPROJECT_CMD_CAPTION_FILL = 4009,
    kxPROJECT_CMD_CAPTION_TEXT = 4010,
    kxPROJECT_CMD_CAPTION_BASE_STYLE = 4011,
    kxPROJECT_CMD_CAPTION_SHOW_MODE = 4012,
    kxPROJECT_CMD_TRANSLATION = 4013,
    kxPROJECT_CMD_INSERT_SLIDE = 4015,
    kxPROJECT_CMD_REMOVE_SLIDE = 4016,
    kxPROJECT_CMD_MOVE_SLIDE = 4017,
    kxPROJECT_CMD_ADD_RESOURCES = 4018,
    kxPROJECT_CMD_REMOVE_RESOURCES = 4019,
    kxPROJECT_CMD_ADD_BASE_STYLES = 4020,
    kxPROJECT_CMD_REMOVE_BASE_STYLES = 4021,
    kxPROJECT_CMD_RESET_SLIDE_SELECTION = 4024,
};

// Swaps one project value with parameter 0, so doing it again undoes.
//
// The password (4007) never stays in the parameters, which every observer reads: the first
// do, before anything is sent, moves a text parameter 0 into the action's own store and
// leaves a bool there, true while the project has a password after the step. The store is
// wiped when the action dies.
class CKXProjectInfoCmdAction : public KXCommandAction
{
public:
    using KXCommandAction::KXCommandAction;
    ~CKXProjectInfoCmdAction() override;

    bool Do() override;
    bool Undo() override { return Do(); }

private:
    bool Apply(CKXProject& project);
    void TakePassword();
    bool SwapPassword(CKXProject& project);

    wxString m_password;
};

class CKXProjectCmdAction : public KXCommandAction
{
public:
    using KXCommandAction::KXCommandAction;
    // An import recorded already applied whose command never ran (a builder's command that
    // was discarded) gives its resources and base styles back: they are flagged deleted, so
    // no unused row stays live in the project.
    ~CKXProjectCmdAction() override;

    bool Do() override { return Run(false); }
    bool Undo() override;

private:
    bool Run(bool undo);
    bool InsertSlide(CKXProject& project, bool insert);
    // Sets the deleted flag of every held resource item (4018, 4019) or base style (4020,
    // 4021), walking backward when undoing; honouring the already-applied flag, the first
    // item met is left alone and takes the flag.
    void SetItemsDeleted(bool deleted, bool backward, bool honourApplied);
    void ResetSlideSelection(CKXProject& project);
};
