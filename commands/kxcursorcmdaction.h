// The undo records of the cursor path (parameter 0 the path, not owned) and of one cursor
// stop with its click (parameter 0 the stop, parameter 1 its slide for the views, both not
// owned; the values follow).
#pragma once

#include "commands/kxcommand.h"

enum
{
    kxPATH_CMD_INSERT = 6001,
    kxPATH_CMD_REMOVE = 6002,
    kxPATH_CMD_REPLACE = 6003,
    kxPATH_CMD_VISIBLE = 6004,
    kxPATH_CMD_LOCKED = 6005,
    kxPATH_CMD_SHOW_TO_END = 6006,
    kxPATH_CMD_HIGHLIGHT = 6007,
    kxPATH_CMD_SHOW_MODE = 6008,
    kxPATH_CMD_SELECT_ALL = 6010,
    kxPATH_CMD_DESELECT_ALL = 6011,
};

enum
{
    kxCURSOR_CMD_IMAGE = 7001,
    kxCURSOR_CMD_POSITION = 7002,
    kxCURSOR_CMD_CURVE = 7003,
    kxCURSOR_CMD_DURATION = 7004,
    kxCURSOR_CMD_START_TIME = 7005,
    kxCURSOR_CMD_STOP_TIME = 7006,
    kxCURSOR_CMD_SPEED = 7007,
    kxCURSOR_CMD_CLICK_POINT = 7008,
    kxCURSOR_CMD_CLICK_TIME = 7009,
    kxCURSOR_CMD_CLICK_SOUND = 7010,
    kxCURSOR_CMD_CLICK_EFFECT = 7011,
    kxCURSOR_CMD_CLICK_RADIUS = 7012,
    kxCURSOR_CMD_CLICK_COLOUR = 7013,
    // Notifications: the sender changed the model already.
    kxCURSOR_CMD_LIVE_MOVE = 7015,
    kxCURSOR_CMD_LIVE_CURVE = 7016,
    kxCURSOR_CMD_TIMELINE_NOTICE = 7017,
    kxCURSOR_CMD_SELECTION_CHANGED = 7018,
    kxCURSOR_CMD_ACTIVATED = 7019,
    kxCURSOR_CMD_SELECT = 7020,
};

class CKXCursorPathCmdAction : public KXCommandAction
{
public:
    using KXCommandAction::KXCommandAction;

    bool Do() override { return Run(false); }
    // Inserting, removing and replacing stops have their own inverse.
    bool Undo() override { return Run(true); }

private:
    bool Run(bool undo);
    bool Insert(CKXCursorPath& path);
    bool Remove(CKXCursorPath& path);
    bool Replace(CKXCursorPath& path, bool undo);
};

class CKXCursorCmdAction : public KXCommandAction
{
public:
    using KXCommandAction::KXCommandAction;

    bool Do() override;
    bool Undo() override { return Do(); }

private:
    bool Apply(CKXCursor& stop);
};
