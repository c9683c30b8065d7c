// The undo records of a slide's closed captions (parameter 0 the captions) and of one
// zoom-and-pan area (parameter 0 the area), neither owned; the values follow. Do swaps the
// model's value with the parameters, so doing it again undoes. Inserting and removing areas
// are the base actions.
#pragma once

#include "commands/kxcommand.h"

enum
{
    kxCAPTION_CMD_NODES = 10002,
    // Node index, then the value.
    kxCAPTION_CMD_NODE_TEXT = 10003,
    kxCAPTION_CMD_NODE_START = 10004,
    kxCAPTION_CMD_NODE_DURATION = 10005,
    kxCAPTION_CMD_VISIBLE = 10006,
    kxCAPTION_CMD_LOCKED = 10007,
    // Notifications: the sender changed the model already.
    kxCAPTION_CMD_TIMELINE_NOTICE = 10009,
    kxCAPTION_CMD_SELECTION_CHANGED = 10011,
    kxCAPTION_CMD_ACTIVATED = 10012,
    kxCAPTION_CMD_SELECT = 10013,
    kxCAPTION_CMD_DESELECT = 10014,
};

enum
{
    kxZOOM_CMD_POSITION = 11002,
    kxZOOM_CMD_SCALE = 11003,
    kxZOOM_CMD_START_TIME = 11004,
    kxZOOM_CMD_DURATION = 11005,
    kxZOOM_CMD_VISIBLE = 11006,
    kxZOOM_CMD_LOCKED = 11007,
    kxZOOM_CMD_SHOW_MODE = 11008,
    // Notifications: the sender changed the model already.
    kxZOOM_CMD_LIVE_MOVE = 11010,
    kxZOOM_CMD_LIVE_SCALE = 11011,
    kxZOOM_CMD_BAR_DRAGGING = 11012,
    kxZOOM_CMD_BAR_DRAGGED = 11013,
    kxZOOM_CMD_SELECTION_CHANGED = 11016,
    kxZOOM_CMD_ACTIVATED = 11017,
    kxZOOM_CMD_SELECT = 11018,
    kxZOOM_CMD_DESELECT = 11019,
};

class KXClosedCaptionCmdAction : public KXCommandAction
{
public:
    using KXCommandAction::KXCommandAction;

    bool Do() override;
    bool Undo() override { return Do(); }

private:
    bool Apply(CKXClosedCaption& captions);
};

class KXZoomAreaCmdAction : public KXCommandAction
{
public:
    using KXCommandAction::KXCommandAction;

    bool Do() override;
    bool Undo() override { return Do(); }

private:
    bool Apply(CKXZoomArea& area);
};
