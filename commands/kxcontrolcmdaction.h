// The undo record of a change to one slide object. Parameter 0 is the object (not owned); the
// values follow. Do swaps the object's value with the parameters, so doing it again undoes.
#pragma once

#include "commands/kxcommand.h"

// The numbers are fixed by hand and have gaps, for example at 2039 and 2044, so a test over a span
// of codes must not take each number in it for a command.
enum
{
    kxCTRL_CMD_FILL = 2001,
    kxCTRL_CMD_LINE = 2002,
    kxCTRL_CMD_TEXT_STYLE = 2003,
    kxCTRL_CMD_SHADOW = 2004,
    kxCTRL_CMD_BASE_STYLE = 2005,
    kxCTRL_CMD_HTML_TEXT = 2006,
    kxCTRL_CMD_NAME = 2007,
    kxCTRL_CMD_SHOW_MODE = 2008,
    kxCTRL_CMD_MARGINS = 2009,
    kxCTRL_CMD_START_TIME = 2010,
    kxCTRL_CMD_DURATION = 2011,
    kxCTRL_CMD_FLAGS = 2012,
    kxCTRL_CMD_RECT = 2013,
    kxCTRL_CMD_ADJUST_VALUES = 2014,
    kxCTRL_CMD_SHAPE = 2015,
    kxCTRL_CMD_LOCKED = 2016,
    kxCTRL_CMD_VISIBLE = 2017,
    kxCTRL_CMD_RESOURCE = 2018,
    kxCTRL_CMD_IMAGE = 2019,
    kxCTRL_CMD_IMAGE_OPACITY = 2020,
    kxCTRL_CMD_IMAGE_HUE = 2021,
    kxCTRL_CMD_CHILD_ORDER = 2022,
    kxCTRL_CMD_EVENT_MANAGER = 2023,
    kxCTRL_CMD_INTERACTION_MODE = 2024,
    kxCTRL_CMD_TOGGLE_CHECK = 2025,
    kxCTRL_CMD_CASE_SENSITIVE = 2026,
    kxCTRL_CMD_PASSWORD = 2027,
    kxCTRL_CMD_MULTILINE = 2028,
    kxCTRL_CMD_RETAIN_TEXT = 2029,
    kxCTRL_CMD_CHOICE = 2030,
    kxCTRL_CMD_REPORT_ID = 2031,
    kxCTRL_CMD_ENTRANCE_EFFECT = 2032,
    kxCTRL_CMD_EXIT_EFFECT = 2033,
    kxCTRL_CMD_EFFECT_DURATION = 2034,
    kxCTRL_CMD_EFFECT_DIRECTION = 2035,
    kxCTRL_CMD_ACC_NAME = 2036,
    kxCTRL_CMD_ACC_DESCRIPTION = 2037,
    kxCTRL_CMD_LABEL_INDENT = 2038,
    // Notifications: the sender changed the model already.
    kxCTRL_CMD_BAR_DRAGGED = 2040,
    kxCTRL_CMD_BAR_DRAGGING = 2041,
    kxCTRL_CMD_SELECTION_CHANGED = 2042,
    kxCTRL_CMD_LIVE_RECT = 2043,
    kxCTRL_CMD_BAR_DRAG_EDGE = 2045,
    kxCTRL_CMD_ACTIVATED = 2046,
    kxCTRL_CMD_SELECT = 2047,
    kxCTRL_CMD_DESELECT = 2048,
};

// Because a swap leaves the old value in the parameter, one record serves repeated undo and redo.
// A name changed from A to B is held as B before Do, as A after it, and as B again after Undo.
class CKXControlCmdAction : public KXCommandAction
{
public:
    using KXCommandAction::KXCommandAction;

    bool Do() override;
    // Undo has no path of its own, so each change that Do makes must be its own inverse. A change
    // that works in one direction only would be repeated here and not taken back.
    bool Undo() override { return Do(); }

private:
    bool Apply(CKXControl& control, size_t values);
    bool SwapStylePart(CKXControl& control);
    bool SwapAdjustValues(CKXControl& control, size_t values);
    bool ChangeShape(CKXControl& control);
    bool MoveChild(CKXControl& control);
    bool SwapImageProperty(CKXControl& control);
    bool SwapTextBoxFlag(CKXControl& control);
};
