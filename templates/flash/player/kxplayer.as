// The player: plays the slides of g_arrSlides in the mode the launch page asks for. The
// demonstration plays straight through; tutorial, practice and test hold each slide at its
// interactive objects until the learner has answered, show the feedback their listeners show,
// and practice and test score the answers. The last entry of g_arrSlides holds the objects
// shown over all slides. What the learner earns goes to the launch page, which hands it to the
// learning system.
var Prez = new Object();
Prez.DEMO = 1;
Prez.TUTORIAL = 2;
Prez.PRACTICE = 4;
// How long a message shown without a length of its own is left to be read.
Prez.READ_MS = 2000;
Prez.TEST = 8;
Prez.slides = [];
Prez.index = -1;
Prez.paused = false;
Prez.userPaused = false;
Prez.ended = false;
Prez.clock = 0;
Prez.last = 0;
Prez.duration = 0;
Prez.objects = [];
Prez.projectObjects = [];
Prez.active = [];
Prez.items = [];
Prez.itemsByKey = new Object();
Prez.loads = 0;
Prez.flashes = [];
// Acts put off until the message an answer showed has been read: {acts, from, at, loads}, and
// the slide time the clock waits at meanwhile.
Prez.deferred = null;
Prez.deferredAt = KX.NEVER;
Prez.focus = null;
Prez.reported = "";
Prez.sounds = [];
Prez.soundCount = 0;
Prez.slideFx = null;
Prez.clicks = [];
Prez.clicked = 0;
Prez.fxTime = 0;
Prez.endBox = null;

Prez.InitialStart = function () {
    _root.stop();
    Prez.mode = KX.mode();
    if (typeof g_arrSlides == "object") {
        Prez.slides = g_arrSlides;
    }
    Prez.count = Prez.slides.length - 1;
    var left = 0;
    var top = 0;
    if (typeof TemplateParams == "object" && typeof TemplateParams.MarginLeft == "number") {
        left = TemplateParams.MarginLeft;
    }
    Prez.stage = _root.createEmptyMovieClip("kxStage", 10);
    Prez.stage._x = left;
    Prez.stage._y = top;
    // Clicks that reach no object land on the overlay: a miss for the areas waiting for one.
    Prez.overlay = KX.attach(Prez.stage, "overlay", "overlay", 2);
    // The slide area, which an object flies in from outside of.
    Prez.areaW = Prez.overlay != null ? Prez.overlay._width : StageWidth;
    Prez.areaH = Prez.overlay != null ? Prez.overlay._height : StageHeight;
    if (Prez.overlay != null) {
        Prez.overlay.useHandCursor = false;
        Prez.overlay.onRelease = function () {
            Prez.OnClick(null, 1);
        };
    }
    if (Prez.count >= 0) {
        var project = KX.attach(Prez.stage, "slide_" + Prez.count, "project", 4);
        Prez.projectObjects = [];
        if (project != null) {
            Prez.Build(Prez.slides[Prez.count].ctrls, project, null, Prez.projectObjects);
        }
    }
    Prez.toolbar = KX.attachToolbar(_root, StageHeight - 30);
    KX.updateToolbarDisplay();
    KX.expose("setTemplateParam", KX, KX.setTemplateParam);
    KX.expose("updateToolbarDisplay", KX, KX.updateToolbarDisplay);
    Prez.MakeItems();
    Prez.keys = new Object();
    Prez.keys.onKeyDown = function () {
        Prez.OnKey(Key.getCode());
    };
    Key.addListener(Prez.keys);
    Prez.startedAt = KX.now();
    if (KX.option("MaxTestDuration", 0) > 0 && Prez.mode == Prez.TEST) {
        Prez.deadline = Prez.startedAt + KX.option("MaxTestDuration", 0) * 60000;
    }
    Prez.last = KX.now();
    _root.onEnterFrame = function () {
        Prez.Tick();
    };
    Prez.Show(Prez.Resume());
};

// A suspended attempt goes on where it was left, with its answers: the slide to start at.
Prez.Resume = function () {
    var saved = KX.call("kxFlashReport", "resume");
    if (typeof saved != "object" || saved == null) {
        return 0;
    }
    var rows = saved.a;
    for (var i = 0; rows != undefined && i < rows.length; i++) {
        var row = rows[i];
        var item = Prez.itemsByKey[String(row[0])];
        if (typeof item != "object" || item == null) {
            continue;
        }
        item.result = row[1];
        item.points = row[2];
        item.attempts = row[3];
        item.response = row[4] != undefined ? String(row[4]) : "";
    }
    var slide = Number(saved.s);
    return slide >= 0 && slide < Prez.count ? Math.floor(slide) : 0;
};

// The slide and the answers given, which the page keeps for a later resume.
Prez.Progress = function () {
    var rows = [];
    for (var i = 0; i < Prez.items.length; i++) {
        var item = Prez.items[i];
        if (item.result != null) {
            rows.push([item.key, item.result, item.points, item.attempts, item.response]);
        }
    }
    return {s: Prez.index, a: rows};
};

// ---- slides and objects

Prez.Show = function (i) {
    if (Prez.ended) {
        return;
    }
    if (i < 0) {
        i = 0;
    }
    Prez.Settle();
    if (i >= Prez.count) {
        Prez.Finish();
        return;
    }
    Prez.loads++;
    Prez.deferred = null;
    Prez.deferredAt = KX.NEVER;
    Prez.StopSounds(Prez.objects);
    Prez.index = i;
    Prez.focus = null;
    Prez.ClearFlashes();
    KX.attach(Prez.stage, "slide_" + i + "_bg", "bg", 1);
    var fg = KX.attach(Prez.stage, "slide_" + i, "fg", 3);
    Prez.cursorClip = fg != null && typeof fg.ctrl_cursor == "movieclip" ? fg.ctrl_cursor : null;
    if (Prez.cursorClip != null) {
        Prez.cursorClip.stop();
        Prez.cursorClip._visible = false;
    }
    Prez.lastCursorT = -1;
    Prez.objects = [];
    if (fg != null) {
        Prez.Build(Prez.slides[i].ctrls, fg, null, Prez.objects);
    }
    Prez.active = [];
    for (var k = 0; k < Prez.objects.length; k++) {
        var o = Prez.objects[k];
        if (Prez.ListensIn(o.d)) {
            Prez.active.push(Prez.MakeInteraction(o));
        }
    }
    Prez.duration = Prez.slides[i].duration;
    // The slide's clock starts once its entrance effect has played.
    var ineff = Prez.slides[i].ineff;
    Prez.slideFx = ineff != undefined && ineff.duration > 0 ? ineff : null;
    Prez.fxTime = 0;
    Prez.clock = 0;
    Prez.paused = false;
    Prez.Render();
    KX.call("kxFlashReport", "slide", i, Prez.Progress());
};

// The objects of list as the player keeps them: the data, the clip, the parent and children.
Prez.Build = function (list, host, parent, out) {
    if (list == undefined) {
        return;
    }
    for (var i = 0; i < list.length; i++) {
        var d = list[i];
        if (d == undefined) {
            continue;
        }
        var o = new Object();
        o.d = d;
        o.parent = parent;
        o.kids = [];
        o.clip = null;
        o.forced = null;
        if (host != null && typeof host["ctrl_" + d.id] == "movieclip") {
            o.clip = host["ctrl_" + d.id];
        }
        out.push(o);
        if (d.kind == 7) {
            Prez.Build(d.ctrls, o.clip, o, o.kids);
        } else if (d.kind == 5) {
            Prez.Build([d.act, d.note], o.clip, o, o.kids);
        }
        Prez.Decorate(o);
    }
};

// Inputs and handlers of one object.
Prez.Decorate = function (o) {
    var d = o.d;
    var clip = o.clip;
    if (clip == null) {
        return;
    }
    clip.kxObject = o;
    // Roll over and out: a hover area's answer, and the hint message of any other object that
    // has one (shown on entering, hidden on leaving).
    if (d.evt != undefined && ((d.kind == 11 && d.type == 3) || d.evt.e_6 != undefined || d.evt.e_7 != undefined)) {
        clip.onRollOver = function () {
            Prez.RunKeyed(this.kxObject, 6, "");
        };
        clip.onRollOut = function () {
            Prez.RunKeyed(this.kxObject, 7, "");
        };
    }
    if (d.kind == 10 || d.kind == 11) {
        // The picture stays; the clip's second frame is only its hit area.
        clip.gotoAndStop(1);
        if (d.kind == 11) {
            clip.useHandCursor = false;
        }
        if (d.kind == 10 || d.type == 1) {
            clip.onRelease = function () {
                if (this.kxObject.d.kind == 10) {
                    Prez.OnButton(this.kxObject);
                } else {
                    Prez.OnClick(this.kxObject, 1);
                }
            };
        }
    } else if (d.kind == 6) {
        o.checked = false;
        clip.gotoAndStop(2);
        clip.onRelease = function () {
            Prez.OnToggle(this.kxObject);
        };
    } else if (d.kind == 8) {
        var tr = d.tr != undefined ? d.tr : {l: 0, t: 0, w: d.rect.w, h: d.rect.h};
        var size = d.fsformat != undefined && d.fsformat.size > 0 ? d.fsformat.size : 12;
        // A field lower than its line shows only the top of the letters typed into it: a
        // single line gets the height of a line at the least, centred where the text goes.
        var fieldTop = tr.t;
        var fieldHeight = tr.h;
        var line = Math.ceil(size * 1.25) + 4;
        if ((d.flags & 2) == 0 && fieldHeight < line) {
            fieldTop = tr.t - Math.floor((line - fieldHeight) / 2);
            fieldHeight = line;
        }
        var field = KX.textField(clip, "kxText", 10, tr.l, fieldTop, tr.w, fieldHeight, size);
        field.multiline = (d.flags & 2) != 0;
        field.wordWrap = field.multiline;
        field.password = (d.flags & 1) != 0;
        field.type = Prez.mode == Prez.DEMO ? "dynamic" : "input";
        field.selectable = Prez.mode != Prez.DEMO;
        field.kxObject = o;
        field.onSetFocus = function () {
            Prez.focus = this.kxObject;
        };
        field.onKillFocus = function () {
            if (Prez.focus == this.kxObject) {
                Prez.focus = null;
            }
        };
        o.field = field;
        // A press anywhere on the box puts the caret in its field.
        if (Prez.mode != Prez.DEMO) {
            clip.useHandCursor = false;
            clip.onPress = function () {
                Selection.setFocus(this.kxText);
                Prez.focus = this.kxObject;
            };
        }
    } else if (d.kind == 9) {
        var tr9 = d.tr != undefined ? d.tr : {l: 0, t: 0, w: d.rect.w, h: d.rect.h};
        o.field = KX.textField(clip, "kxText", 10, tr9.l, tr9.t, tr9.w, tr9.h, 12);
        o.field.selectable = false;
        o.choice = -1;
        clip.onRelease = function () {
            Prez.OpenList(this.kxObject);
        };
    } else if (d.kind == 12) {
        var alpha = d.fillA != undefined ? Math.round(d.fillA * 100 / 255) : 100;
        KX.fillRect(clip, 0, 0, d.rect.w, d.rect.h, d.fillRGB != undefined ? d.fillRGB : 0xFFFFFF, alpha, 0x5A5F66);
        var tr12 = d.tr != undefined ? d.tr : {l: 4, t: 4, w: d.rect.w - 8, h: d.rect.h - 8};
        var text = KX.textField(clip, "kxText", 10, tr12.l, tr12.t, tr12.w, tr12.h, 12, d.fshtml);
        text.selectable = false;
    }
};

// Whether the object is shown at slide time t: in this mode, from its start for its duration;
// one with a negative start only once an action shows it. Children follow their parent.
Prez.ShownAt = function (o, t) {
    var d = o.d;
    if (o.forced != null) {
        // One shown by an action lasts its own time from then, on the movie's clock: a miss's
        // message goes again while the slide still waits.
        if (o.forced && o.parent == null && d.duration > 0 && KX.now() - o.forcedAt > d.duration) {
            return false;
        }
        return o.forced;
    }
    if (d.showMode != undefined && (d.showMode & Prez.mode) == 0) {
        return false;
    }
    if (d.startTime < 0) {
        return false;
    }
    if (o.parent != null) {
        return true;
    }
    if (t < d.startTime) {
        return false;
    }
    return d.duration < 0 || t <= d.startTime + d.duration;
};

Prez.RenderList = function (list, t, parentShown, shown) {
    for (var i = 0; i < list.length; i++) {
        var o = list[i];
        var visible = parentShown && Prez.ShownAt(o, t);
        o.visible = visible;
        // An answer's latency runs from the moment its object first shows, not from the lesson's start.
        if (visible && o.shownAt == undefined) {
            o.shownAt = KX.now();
        }
        if (o.clip != null) {
            // An area listens also where it is not shown: there it stays, unseen, to take the
            // clicks (a hidden clip takes none).
            var listens = !visible && o.d.kind == 11 && o.parent == null && Prez.mode != Prez.DEMO &&
                          Prez.InWindow(o.d, t);
            o.clip._visible = visible || listens;
            o.clip._alpha = visible ? 100 : 0;
        }
        if (visible) {
            shown.push(o.d.id);
        }
        Prez.RenderList(o.kids, t, visible, shown);
        // The demonstration types each text box's answer while it shows.
        if (visible && Prez.mode == Prez.DEMO && o.d.kind == 8 && o.field != undefined) {
            var answers = o.d.evt != undefined ? o.d.evt.e_12 : undefined;
            if (answers != undefined && answers.length > 0) {
                var answer = String(answers[0].val);
                var typed = Math.floor((t - Math.max(0, o.d.startTime)) / 100);
                o.field.text = answer.substr(0, Math.max(0, Math.min(answer.length, typed)));
            }
        }
    }
};

Prez.Render = function () {
    // The ended presentation shows its last background and the end box alone.
    Prez.ShowSlide(!Prez.ended);
    if (Prez.ended) {
        Prez.RenderCaption(null, 0);
        Prez.Report([], null, null, null, []);
        return;
    }
    var shown = [];
    Prez.RenderList(Prez.objects, Prez.clock, true, shown);
    var projectTime = Prez.index >= 0 && Prez.index < Prez.count ? Prez.slides[Prez.index].startTime + Prez.clock : 0;
    Prez.RenderList(Prez.projectObjects, projectTime, true, shown);
    var effects = [];
    var slideFx = Prez.slideFx != null ? Prez.EffectState(Prez.slideFx, {l: 0, t: 0, w: Prez.areaW, h: Prez.areaH}, false,
                                                         Prez.fxTime) : null;
    Prez.ApplyEffects(Prez.clock, effects);
    var running = Prez.Running();
    Prez.SyncSounds(Prez.objects, Prez.clock, running);
    Prez.SyncSounds(Prez.projectObjects, projectTime, running);
    var slide = Prez.index >= 0 && Prez.index < Prez.count ? Prez.slides[Prez.index] : null;
    var zoom = Prez.RenderZoom(slide, Prez.clock, slideFx);
    if (slideFx != null && typeof Prez.stage.fg == "movieclip") {
        effects.unshift(["slide", Math.round(Prez.stage.fg._alpha), Math.round(slideFx.x), Math.round(slideFx.y),
                         slideFx.clip != null]);
    }
    Prez.Report(shown, Prez.RenderCursor(slide, Prez.clock), Prez.RenderCaption(slide, Prez.clock), zoom, effects);
};

// The slide's objects and those shown over every slide, shown or not.
Prez.ShowSlide = function (on) {
    var names = ["fg", "project"];
    for (var i = 0; i < names.length; i++) {
        if (typeof Prez.stage[names[i]] == "movieclip") {
            Prez.stage[names[i]]._visible = on;
        }
    }
};

// Whether the slide clock moves: not held for the learner, not paused, not ended.
Prez.Running = function () {
    return !Prez.ended && !Prez.paused && !Prez.userPaused && Prez.slideFx == null && Prez.clock < Prez.HoldTime();
};

// Tells the page what the movie shows now, when that changed.
Prez.Report = function (shown, cursor, caption, zoom, effects) {
    var state = Prez.ended ? "ended" : (Prez.Waiting() ? "waiting" : (Prez.paused || Prez.userPaused ? "paused" : "playing"));
    var score = Prez.Summary();
    var toolbar = -1;
    if (Prez.toolbar != null && typeof Prez.toolbar.bg == "movieclip") {
        toolbar = new Color(Prez.toolbar.bg).getRGB();
    }
    var heard = Prez.Heard();
    var key = Prez.index + "|" + state + "|" + score.points + "|" + toolbar + "|" + shown.join(",") + "|" + heard.key + "|" + cursor +
              "|" + (caption != null ? caption.join(",") : "") + "|" + zoom + "|" + effects.join(";") + "|" + Prez.clicked +
              "|" + (Prez.endBox != null ? Prez.endBox.box.join(",") : "");
    if (key == Prez.reported) {
        return;
    }
    Prez.reported = key;
    KX.call("kxFlashReport", "state", {slide: Prez.index, mode: Prez.mode, state: state, score: score.points,
                                        max: score.maxPoints, passed: score.passed, toolbar: toolbar, shown: shown,
                                        sounds: heard.list, cursor: cursor, caption: caption,
                                        zoom: zoom, effects: effects, clicks: Prez.clicked, end: Prez.endBox});
};

Prez.Tick = function () {
    var now = KX.now();
    var step = now - Prez.last;
    Prez.last = now;
    Prez.TickFlashes(now);
    if (Prez.ended) {
        return;
    }
    Prez.RunDeferred(now);
    if (Prez.ended) {
        return;
    }
    if (Prez.deadline != undefined && now >= Prez.deadline) {
        Prez.Finish();
        return;
    }
    if (Prez.slideFx != null && !Prez.userPaused) {
        Prez.fxTime += step;
        if (Prez.fxTime >= Prez.slideFx.duration) {
            Prez.slideFx = null;
        }
    } else if (!Prez.paused && !Prez.userPaused) {
        Prez.clock += step;
        var hold = Prez.HoldTime();
        if (Prez.clock >= hold) {
            Prez.clock = hold;
            Prez.ReachedHold(hold);
        } else if (Prez.clock >= Prez.duration) {
            Prez.Show(Prez.index + 1);
            return;
        }
    }
    Prez.Render();
};

Prez.Finish = function () {
    if (Prez.ended) {
        return;
    }
    Prez.Settle();
    Prez.ended = true;
    Prez.StopSounds(Prez.objects);
    Prez.StopSounds(Prez.projectObjects);
    Prez.index = Prez.count;
    Prez.ClearFlashes();
    _root.kxList.removeMovieClip();
    var summary = Prez.Summary();
    var scored = Prez.Scored();
    Prez.ShowEnd(scored && KX.option("ShowReport", true), summary);
    Prez.Render();
    if (scored) {
        KX.call("kxFlashReport", "finish", true, summary.points, summary.maxPoints, summary.passed);
        if (KX.option("ReportMethod", 0) == 2) {
            Prez.SendReport();
        }
    } else {
        KX.call("kxFlashReport", "finish", false, 0, 0, true);
    }
};

// The box the presentation ends on, over the slide's background alone, so that nothing of the
// last slide's question shows through it: the result report in practice and test when the
// author wants it, else the mode's end message, with Restart, and Close when the author asks
// to restart or close. Its box and its buttons' centres on the stage go into the state.
Prez.ShowEnd = function (report, summary) {
    var end = _root.createEmptyMovieClip("kxEnd", 200);
    end._x = Prez.stage._x;
    end._y = Prez.stage._y;
    // The slide's background, dimmed; it takes the clicks that would reach the slide (beside the
    // box: a clip that handles the pointer keeps it from the buttons inside it).
    var dim = end.createEmptyMovieClip("dim", 0);
    KX.fillRect(dim, 0, 0, Prez.areaW, Prez.areaH, 0x000000, 35);
    dim.useHandCursor = false;
    dim.onRelease = function () {
    };
    var title = "";
    var lines = [];
    var buttons = [];
    if (report) {
        var taken = 0;
        for (var i = 0; i < Prez.items.length; i++) {
            if (Prez.items[i].result != null) {
                taken++;
            }
        }
        title = KX.text("Report");
        lines.push(KX.text("Result") + ": " + KX.text(summary.passed ? "Passed" : "Failed"));
        lines.push(KX.text("Percentage") + ": " + summary.percent + "%");
        lines.push(KX.text("Points") + ": " + summary.points + " / " + summary.maxPoints);
        lines.push(KX.text("TotalInteractions") + ": " + summary.total);
        lines.push(KX.text("TakenInteractions") + ": " + taken);
        lines.push(KX.text("CorrectCount") + ": " + summary.correct);
        // An e-mail report waits for the learner, who sends it from their own mail program.
        if (KX.option("ReportMethod", 0) == 1) {
            buttons.push(["SendReport", Prez.SendReport]);
        }
        buttons.push(["Restart", Prez.Restart]);
    } else {
        var keys = {m1: "Demo", m2: "Tutorial", m4: "Practice", m8: "Test"};
        lines.push(KX.text("End" + keys["m" + Prez.mode] + "Msg"));
        buttons.push(["Restart", Prez.Restart]);
        if (KX.option("ConfirmRestart", true)) {
            buttons.push(["Close", Prez.CloseEnd]);
        }
    }
    var w = Math.min(380, Prez.areaW - 20);
    var box = end.createEmptyMovieClip("box", 1);
    var y = 14;
    if (title != "") {
        var head = KX.textField(box, "title", 1, 16, y, w - 32, 200, 16);
        head.selectable = false;
        var bold = new TextFormat("_sans", 16, 0x202020, true);
        head.setNewTextFormat(bold);
        head.text = title;
        head._height = head.textHeight + 6;
        y += head._height + 4;
    }
    var body = KX.textField(box, "txt", 2, 16, y, w - 32, 400, 13);
    body.selectable = false;
    body.text = lines.join("\n");
    body._height = body.textHeight + 6;
    y += body._height + 12;
    // The buttons in a row, centred.
    var made = [];
    var row = 0;
    for (var b = 0; b < buttons.length; b++) {
        var button = KX.button(box, "btn" + buttons[b][0], 10 + b, KX.text(buttons[b][0]), buttons[b][1]);
        made.push(button);
        row += button._width + (b > 0 ? 10 : 0);
    }
    var x = Math.round((w - row) / 2);
    var h = y + (made.length > 0 ? made[0]._height + 14 : 2);
    var centres = new Object();
    box._x = Math.round((Prez.areaW - w) / 2);
    box._y = Math.max(0, Math.round((Prez.areaH - h) / 2));
    for (var k = 0; k < made.length; k++) {
        made[k]._x = x;
        made[k]._y = y;
        centres[buttons[k][0]] = [Math.round(end._x + box._x + x + made[k]._width / 2),
                                  Math.round(end._y + box._y + y + made[k]._height / 2)];
        x += made[k]._width + 10;
    }
    // Opaque, so that it reads on any slide; a clip's drawing lies under its texts and buttons.
    KX.fillRect(box, 0, 0, w, h, 0xFFFFFF, 100, 0x5A5F66);
    Prez.endBox = {kind: report ? "report" : "end", text: (title != "" ? title + "\n" : "") + lines.join("\n"),
                   box: [Math.round(end._x + box._x), Math.round(end._y + box._y), w, Math.round(h)],
                   buttons: centres};
};

// Close leaves the ended presentation on its last background.
Prez.CloseEnd = function () {
    _root.kxEnd.removeMovieClip();
    Prez.endBox = null;
    Prez.Render();
};

// Hands the result to the launch page, which sends it by the export's report method: the
// summary, one row per item, and the texts the plain-text form is written with.
Prez.SendReport = function () {
    var s = Prez.Summary();
    var taken = 0;
    var rows = [];
    for (var i = 0; i < Prez.items.length; i++) {
        var item = Prez.items[i];
        if (item.result != null) {
            taken++;
        }
        rows.push({id: item.reportid, result: item.result == "correct" ? "correct" : (item.result != null ? "incorrect" : "not taken"),
                   response: item.response, attempts: item.attempts, points: item.points, latency: Math.round(item.latency)});
    }
    var report = {mode: Prez.mode, total: s.total, taken: taken, correct: s.correct, points: s.points,
                  maxPoints: s.maxPoints, percent: s.percent, passed: s.passed, items: rows};
    var texts = new Object();
    var keys = ["Result", "Passed", "Failed", "Percentage", "Points", "Correct"];
    for (var k = 0; k < keys.length; k++) {
        texts[keys[k]] = KX.text(keys[k]);
    }
    KX.call("kxFlashReport", "report", KX.option("ReportMethod", 0), KX.option("ReportFormat", 0),
            KX.option("ReportAddress", ""), report, texts, ProjectInfo.name);
};

Prez.Restart = function () {
    _root.kxEnd.removeMovieClip();
    Prez.endBox = null;
    Prez.ended = false;
    for (var i = 0; i < Prez.items.length; i++) {
        var item = Prez.items[i];
        item.result = null;
        item.points = 0;
        item.attempts = 0;
        item.response = "";
        item.latency = 0;
    }
    Prez.startedAt = KX.now();
    Prez.Show(0);
};

// ---- the cursor path and closed captions

// Where the cursor of path is at slide time t: the stop whose picture shows, the hot spot and
// its place in the picture; null when no stop shows it. Moves ease in and out.
Prez.CursorAt = function (path, t) {
    var stops = path.cursors;
    var from = 0;
    for (var i = 0; stops != undefined && i < stops.length; i++) {
        var c = stops[i];
        if (t < from) {
            return null;
        }
        var last = i == stops.length - 1;
        if ((last && c.start < 0) || t <= from + c.start) {
            return {stop: i, l: c.pos.l, t: c.pos.t, rpos: c.rpos};
        }
        if (last) {
            return null;
        }
        var next = stops[i + 1];
        var moved = from + c.start + c.move;
        if (t <= moved) {
            var u = c.move > 0 ? KX.ease((t - from - c.start) / c.move) : 1;
            return {stop: i, l: Math.round(c.pos.l + u * (next.pos.l - c.pos.l)),
                    t: Math.round(c.pos.t + u * (next.pos.t - c.pos.t)), rpos: c.rpos};
        }
        if (t <= moved + c.stop) {
            return {stop: i, l: next.pos.l, t: next.pos.t, rpos: c.rpos};
        }
        from = moved + c.stop;
    }
    return null;
};

// Puts the slide's cursor where its path is at t and plays the clicks passed since the last
// call; the hot spot's place on the stage as the clip shows it, or null when hidden.
Prez.RenderCursor = function (slide, t) {
    var clip = Prez.cursorClip;
    var path = slide != null ? slide.cursor : undefined;
    if (clip == null || path == undefined || (path.showMode & Prez.mode) == 0) {
        return null;
    }
    Prez.PlayClicks(path, t);
    var at = Prez.CursorAt(path, t);
    if (at == null) {
        clip._visible = false;
        return null;
    }
    clip.gotoAndStop(at.stop + 1);
    clip._x = at.l - at.rpos.l;
    clip._y = at.t - at.rpos.t;
    clip._visible = true;
    return [Math.round(clip._x + at.rpos.l), Math.round(clip._y + at.rpos.t)];
};

// The click effects and click sounds whose time came between the last call and t.
Prez.PlayClicks = function (path, t) {
    var from = 0;
    var stops = path.cursors;
    for (var i = 0; stops != undefined && i < stops.length; i++) {
        var c = stops[i];
        var at = from + c.click;
        if (c.click != undefined && Prez.lastCursorT < at && at <= t) {
            if (c.click_eff != undefined) {
                var effect = KX.attach(Prez.stage, String(c.click_eff), "kxClick" + i, 70 + i % 20);
                if (effect != null) {
                    Prez.clicks.push({clip: effect, x: c.pos.l, y: c.pos.t});
                }
            }
            if (c.sound != undefined) {
                Prez.PlaySound("click", c.sound);
            }
        }
        from += c.start + c.move + c.stop;
    }
    Prez.lastCursorT = t;
    // An effect clip animates once its first frame has run and given it startAnimateAt.
    var waiting = [];
    for (var k = 0; k < Prez.clicks.length; k++) {
        var e = Prez.clicks[k];
        if (typeof e.clip.startAnimateAt == "function") {
            e.clip.startAnimateAt(e.x, e.y);
            Prez.clicked++;
        } else if (typeof e.clip == "movieclip") {
            waiting.push(e);
        }
    }
    Prez.clicks = waiting;
};

// The caption node shown at t, drawn over the caption background in its box, in the modes
// that show captions; its text and the box the text takes on the stage
// [x, y, width, height, text width, text height], or null.
Prez.RenderCaption = function (slide, t) {
    var node = null;
    var cc = slide != null ? slide.ccaption : undefined;
    var modes = typeof CaptionModes == "number" ? CaptionModes : 0;
    if (cc != undefined && cc.nodes != undefined && (modes & Prez.mode) != 0) {
        for (var i = 0; i < cc.nodes.length; i++) {
            var n = cc.nodes[i];
            if (n.startTime <= t && t <= n.startTime + n.duration) {
                node = n;
                break;
            }
        }
    }
    var box = Prez.stage.kxCaption;
    if (node == null) {
        if (box != undefined) {
            box._visible = false;
        }
        return null;
    }
    if (box == undefined) {
        box = Prez.stage.createEmptyMovieClip("kxCaption", 45);
        KX.attach(box, "ccbackground", "bg", 1);
        var format = typeof CaptionFormat == "object" && CaptionFormat != null ? CaptionFormat : new Object();
        var field = KX.textField(box, "txt", 2, 0, 0, 10, 10, format.size > 0 ? format.size : 14);
        var look = new TextFormat(format.font != undefined ? format.font : "_sans", format.size > 0 ? format.size : 14,
                                  format.color != undefined ? format.color : 0x000000, format.bold == true,
                                  format.italic == true, format.underline == true);
        look.align = "center";
        field.setNewTextFormat(look);
        field.selectable = false;
        box.kxNode = null;
    }
    var r = node.rect;
    box._visible = true;
    if (box.kxNode != node) {
        box.kxNode = node;
        if (typeof box.bg == "movieclip") {
            box.bg._x = r.l;
            box.bg._y = r.t;
            box.bg._width = r.w;
            box.bg._height = r.h;
        }
        box.txt._x = r.l + 5;
        box.txt._y = r.t + 3;
        box.txt._width = Math.max(1, r.w - 10);
        box.txt._height = Math.max(1, r.h - 6);
        box.txt.wordWrap = false;
        box.txt.text = KX.plain(node.text);
        // The box was measured with the program's fonts: where the player's set the text wider,
        // the box widens about its middle, up to the slide's width less the margins; where they
        // wrap it taller, it grows upwards, so that no line is cut.
        var wide = Math.min(box.txt.textWidth + 6, Prez.areaW - 50);
        if (wide > box.txt._width) {
            box.txt._x = Math.round(r.l + r.w / 2 - wide / 2);
            box.txt._width = wide;
            if (typeof box.bg == "movieclip") {
                box.bg._x = box.txt._x - 5;
                box.bg._width = wide + 10;
            }
        }
        box.txt.wordWrap = true;
        var needed = box.txt.textHeight + 4;
        if (needed > box.txt._height) {
            var more = needed - box.txt._height;
            box.txt._y -= more;
            box.txt._height = needed;
            if (typeof box.bg == "movieclip") {
                box.bg._y -= more;
                box.bg._height += more;
            }
        }
    }
    var f = box.txt;
    return [f.text, Math.round(f._x), Math.round(f._y), Math.round(f._width), Math.round(f._height),
            Math.round(f.textWidth), Math.round(f.textHeight)];
};

// ---- entrance and exit effects

// Where an effect draws an object with rectangle r at time t of the effect: its opacity 0..1,
// its place and, for peek and wipe, the rectangle it is seen through. Fade (1) changes the
// opacity, fly (2) comes in from outside the slide, peek (3) slides in within its own
// rectangle, wipe (4) uncovers it; dir picks the side.
Prez.EffectState = function (eff, r, exiting, t) {
    var st = {opacity: 1, x: r.l, y: r.t, clip: null};
    var p = eff.duration < 1 ? 1 : KX.ease(t / eff.duration);
    var type = eff.type;
    if (type == 1) {
        st.opacity = Math.floor(exiting ? 255 - 255 * p : 255 * p) / 255;
        return st;
    }
    if (type != 2 && type != 3 && type != 4) {
        return st;
    }
    var left = type == 2 ? 0 : r.l;
    var top = type == 2 ? 0 : r.t;
    var right = type == 2 ? Prez.areaW : r.l + r.w;
    var bottom = type == 2 ? Prez.areaH : r.t + r.h;
    if (type != 2) {
        st.clip = {l: r.l, t: r.t, w: r.w, h: r.h};
    }
    var px = left - r.w;
    var py = r.t;
    switch (eff.dir) {
    case 1:
        px = r.l;
        py = bottom;
        break;
    case 3:
        px = right;
        py = r.t;
        break;
    case 4:
        px = r.l;
        py = top - r.h;
        break;
    case 5:
        px = left - r.w;
        py = bottom;
        break;
    case 6:
        px = right;
        py = bottom;
        break;
    case 7:
        px = left - r.w;
        py = top - r.h;
        break;
    case 8:
        px = right;
        py = top - r.h;
        break;
    default:
        break;
    }
    var ax = exiting ? r.l : px;
    var ay = exiting ? r.t : py;
    var bx = exiting ? px : r.l;
    var by = exiting ? py : r.t;
    var x = ax + (bx - ax) * p;
    var y = ay + (by - ay) * p;
    if (type == 4) {
        st.clip = {l: x, t: y, w: r.w, h: r.h};
    } else {
        st.x = x;
        st.y = y;
    }
    return st;
};

// The effects of the slide's shown objects at slide time t; the ones under way go into out as
// [id, opacity %, x shift, y shift, seen through a mask].
Prez.ApplyEffects = function (t, out) {
    for (var i = 0; i < Prez.objects.length; i++) {
        var o = Prez.objects[i];
        var d = o.d;
        var clip = o.clip;
        if (clip == null || !o.visible || d.rect == undefined || (d.ineff == undefined && d.outeff == undefined)) {
            continue;
        }
        if (o.homeX == undefined) {
            o.homeX = clip._x;
            o.homeY = clip._y;
        }
        var st = null;
        if (d.startTime >= 0) {
            var end = d.duration < 0 ? Prez.duration : d.startTime + d.duration;
            if (d.ineff != undefined && t - d.startTime < d.ineff.duration) {
                st = Prez.EffectState(d.ineff, d.rect, false, t - d.startTime);
            } else if (d.outeff != undefined && end - t <= d.outeff.duration) {
                st = Prez.EffectState(d.outeff, d.rect, true, d.outeff.duration - (end - t));
            }
        }
        if (st == null) {
            st = {opacity: 1, x: d.rect.l, y: d.rect.t, clip: null};
        }
        clip._alpha = 100 * st.opacity;
        clip._x = o.homeX + st.x - d.rect.l;
        clip._y = o.homeY + st.y - d.rect.t;
        if (st.clip != null) {
            if (o.mask == undefined) {
                o.mask = clip._parent.createEmptyMovieClip("kxMask" + d.id, 5000 + i);
                KX.fillRect(o.mask, 0, 0, 100, 100, 0x000000, 100);
            }
            o.mask._x = o.homeX + st.clip.l - d.rect.l;
            o.mask._y = o.homeY + st.clip.t - d.rect.t;
            o.mask._xscale = st.clip.w;
            o.mask._yscale = st.clip.h;
            o.mask._visible = true;
            clip.setMask(o.mask);
        } else if (o.mask != undefined) {
            clip.setMask(null);
            o.mask.removeMovieClip();
            o.mask = undefined;
        }
        if (st.opacity < 1 || st.x != d.rect.l || st.y != d.rect.t || st.clip != null) {
            out.push([d.id, Math.round(clip._alpha), Math.round(clip._x - o.homeX), Math.round(clip._y - o.homeY),
                      st.clip != null]);
        }
    }
};

// ---- zoom and pan

// The view of the zoom-and-pan areas at slide time t: each area, in the order of its start,
// eases from the view before it to its own, then holds it. s the scale, tx and ty the shift.
Prez.ZoomAt = function (areas, t) {
    var list = [];
    for (var i = 0; i < areas.length; i++) {
        if ((areas[i].showMode & Prez.mode) != 0) {
            list.push({a: areas[i], i: i});
        }
    }
    list.sort(function (x, y) {
        return x.a.startTime != y.a.startTime ? x.a.startTime - y.a.startTime : x.i - y.i;
    });
    var prev = {s: 1, x: 0, y: 0};
    var view = {s: 1, tx: 0, ty: 0};
    for (var k = 0; k < list.length; k++) {
        var a = list[k].a;
        if (t <= a.startTime) {
            break;
        }
        var s1 = a.scale / 100;
        var x1 = a.pos.l;
        var y1 = a.pos.t;
        if (a.inDuration > 0 && t <= a.startTime + a.inDuration) {
            var u = KX.ease((t - a.startTime) / a.inDuration);
            var s = prev.s / (1 - u * (1 - prev.s / s1));
            var cx = prev.x + u * (x1 - prev.x);
            var cy = prev.y + u * (y1 - prev.y);
            view = {s: s, tx: Math.round(-s * cx), ty: Math.round(-s * cy)};
        } else {
            view = {s: s1, tx: Math.round(-s1 * x1), ty: Math.round(-s1 * y1)};
        }
        prev = {s: s1, x: x1, y: y1};
    }
    return view;
};

// One view over the background, the objects and the cursor; captions, the toolbar and the
// learner's help stay as they are. The slide's entrance effect, fx, moves, fades or uncovers
// the slide's own clips. The view as the slide's clip has it: [scale %, x, y].
Prez.RenderZoom = function (slide, t, fx) {
    var view = slide != null && slide.zoomAreas != undefined ? Prez.ZoomAt(slide.zoomAreas, t) : {s: 1, tx: 0, ty: 0};
    var names = ["bg", "overlay", "fg", "project"];
    for (var i = 0; i < names.length; i++) {
        var clip = Prez.stage[names[i]];
        if (typeof clip == "movieclip") {
            var own = fx != null && (names[i] == "bg" || names[i] == "fg");
            clip._xscale = view.s * 100;
            clip._yscale = view.s * 100;
            clip._x = view.tx + (own ? fx.x : 0);
            clip._y = view.ty + (own ? fx.y : 0);
            clip._alpha = own ? 100 * fx.opacity : 100;
        }
    }
    Prez.SlideMask(fx != null ? fx.clip : null);
    var fg = Prez.stage.fg;
    if (typeof fg != "movieclip") {
        return null;
    }
    return [Math.round(fg._xscale), Math.round(fg._x), Math.round(fg._y)];
};

// The slide's background and objects seen through rectangle r, or whole when r is null.
Prez.SlideMask = function (r) {
    var names = ["bg", "fg"];
    for (var i = 0; i < names.length; i++) {
        var clip = Prez.stage[names[i]];
        if (typeof clip != "movieclip") {
            continue;
        }
        var mask = Prez.stage["kxSlideMask" + i];
        if (r == null) {
            if (mask != undefined) {
                clip.setMask(null);
                mask.removeMovieClip();
            }
            continue;
        }
        if (mask == undefined) {
            mask = Prez.stage.createEmptyMovieClip("kxSlideMask" + i, 30 + i);
            KX.fillRect(mask, 0, 0, 100, 100, 0x000000, 100);
        }
        mask._x = r.l;
        mask._y = r.t;
        mask._xscale = r.w;
        mask._yscale = r.h;
        clip.setMask(mask);
    }
};

// ---- sounds

// An object's sound plays while the object shows and the slide clock moves (or always, when it
// ignores pausing), from where the clock is in it; it loops when told to.
Prez.SOUND_LOOP = 0x20000000;
Prez.SOUND_IGNORE_PAUSE = 0x10000000;

Prez.SyncSounds = function (list, t, running) {
    for (var i = 0; i < list.length; i++) {
        var o = list[i];
        if (o.d.audio != undefined && o.d.video == undefined) {
            Prez.SyncSound(o, t, running);
        }
        Prez.SyncSounds(o.kids, t, running);
    }
};

// Slide time at which the object's sound starts: its own start, or, for one shown by an action,
// when it was first shown.
Prez.SoundFrom = function (o, t) {
    var top = o;
    while (top.parent != null) {
        top = top.parent;
    }
    if (top.d.startTime >= 0) {
        return top.d.startTime;
    }
    if (top.shownSince == undefined) {
        top.shownSince = t;
    }
    return top.shownSince;
};

Prez.SyncSound = function (o, t, running) {
    var s = o.sound;
    if (!o.visible) {
        if (s != undefined) {
            Prez.Silence(s);
        }
        return;
    }
    if (s == undefined) {
        s = Prez.MakeSound(o);
    }
    var flags = o.d.flags != undefined ? o.d.flags : 0;
    var loop = (flags & Prez.SOUND_LOOP) != 0;
    var local = Math.max(0, t - Prez.SoundFrom(o, t));
    var length = s.snd.duration > 0 ? s.snd.duration : 0;
    var target = loop && length > 0 ? local % length : local;
    var done = !loop && length > 0 && local >= length;
    var play = !done && (running || (flags & Prez.SOUND_IGNORE_PAUSE) != 0);
    // A slide reached by a jump may find a project object's sound elsewhere than its time.
    if (play && s.on && s.jumps != Prez.loads && !loop && Math.abs(s.snd.position - target) > 1000) {
        Prez.Silence(s);
    }
    s.jumps = Prez.loads;
    if (play && !s.on) {
        s.on = true;
        s.at = Math.round(Prez.clock);
        s.snd.start(target / 1000, loop ? 100000 : 1);
    } else if (!play && s.on && !done) {
        Prez.Silence(s);
    }
};

Prez.MakeSound = function (o) {
    var n = Prez.soundCount++;
    var holder = Prez.stage.createEmptyMovieClip("kxSound" + n, 1000 + n);
    var snd = new Sound(holder);
    snd.attachSound("aud_" + o.d.audio);
    var s = {o: o, id: o.d.id, snd: snd, holder: holder, on: false, at: -1, pos: 0, moved: -KX.NEVER, jumps: Prez.loads};
    o.sound = s;
    Prez.sounds.push(s);
    return s;
};

// A sound not tied to an object (a click's): played once from its start.
Prez.PlaySound = function (id, resource) {
    var n = Prez.soundCount++;
    var holder = Prez.stage.createEmptyMovieClip("kxSound" + n, 1000 + n);
    var snd = new Sound(holder);
    snd.attachSound("aud_" + resource);
    var s = {o: null, id: id, snd: snd, holder: holder, on: true, at: Math.round(Prez.clock), pos: 0, moved: KX.now()};
    Prez.sounds.push(s);
    snd.start(0, 1);
};

Prez.Silence = function (s) {
    if (s.on) {
        s.snd.stop();
        s.on = false;
    }
};

// The slide's sounds end with it. They stay watched a while, so that one still heard after its
// stop shows in the report.
Prez.StopSounds = function (list) {
    for (var i = 0; i < list.length; i++) {
        var o = list[i];
        if (o.sound != undefined) {
            Prez.Silence(o.sound);
            o.sound.o = null;
            o.sound = undefined;
        }
        o.shownSince = undefined;
        Prez.StopSounds(o.kids);
    }
};

// The sounds the player is playing now, by the position it reports for them: id and the slide
// time each was started at.
Prez.Heard = function () {
    var now = KX.now();
    var kept = [];
    var list = [];
    var key = [];
    for (var i = 0; i < Prez.sounds.length; i++) {
        var s = Prez.sounds[i];
        var pos = s.snd.position;
        if (pos != s.pos) {
            s.pos = pos;
            s.moved = now;
        }
        if (now - s.moved < 500) {
            list.push({id: s.id, at: s.at});
            key.push(s.id + "@" + s.at);
        }
        if (s.o != null || now - s.moved < 2000) {
            kept.push(s);
        } else {
            s.holder.removeMovieClip();
        }
    }
    Prez.sounds = kept;
    return {list: list, key: key.join(",")};
};

// ---- interactions

Prez.Scored = function () {
    return Prez.mode == Prez.PRACTICE || Prez.mode == Prez.TEST;
};

// Whether the object takes the learner's input in this mode: shown in it, or an area, which
// listens unseen.
Prez.ListensIn = function (d) {
    if (d.evt == undefined) {
        return false;
    }
    return d.showMode == undefined || (d.showMode & Prez.mode) != 0 || (Prez.mode != Prez.DEMO && d.kind == 11);
};

Prez.IsGraded = function (d) {
    return Prez.ListensIn(d) && (d.evt.mod & (4 | 16)) == 0;
};

// The items are known from the start, so that slides never reached count as not taken.
Prez.MakeItems = function () {
    Prez.items = [];
    Prez.itemsByKey = new Object();
    if (!Prez.Scored()) {
        return;
    }
    for (var i = 0; i < Prez.count; i++) {
        var ctrls = Prez.slides[i].ctrls;
        for (var k = 0; ctrls != undefined && k < ctrls.length; k++) {
            var d = ctrls[k];
            if (!Prez.IsGraded(d)) {
                continue;
            }
            var item = new Object();
            item.id = d.id;
            item.reportid = d.reportid != undefined ? String(d.reportid) : String(d.id);
            item.type = d.kind == 7 && (d.type == 1 || d.type == 2 || d.type == 3) ? "choice" : "fill-in";
            item.max = d.evt.pt != undefined ? d.evt.pt : 0;
            item.result = null;
            item.points = 0;
            item.attempts = 0;
            item.response = "";
            item.latency = 0;
            Prez.items.push(item);
            item.key = i + ":" + d.id;
            Prez.itemsByKey[item.key] = item;
        }
    }
};

Prez.MakeInteraction = function (o) {
    var inter = new Object();
    inter.o = o;
    inter.evt = o.d.evt;
    inter.item = Prez.itemsByKey[Prez.index + ":" + o.d.id];
    if (inter.item == undefined) {
        inter.item = null;
    }
    inter.attempts = 0;
    inter.done = inter.item != null && inter.item.result != null;
    inter.waiting = false;
    inter.since = 0;
    inter.deadline = -1;
    return inter;
};

// Slide time at which the interaction holds the slide for the learner.
Prez.Hold = function (inter) {
    var e = inter.evt;
    var d = inter.o.d;
    if (inter.done || Prez.mode == Prez.DEMO || e.startWait == undefined || (e.mod & 16) != 0 || d.startTime < 0) {
        return KX.NEVER;
    }
    if (d.showMode != undefined && (d.showMode & Prez.mode) == 0 && d.kind != 11) {
        return KX.NEVER;
    }
    return Math.min(d.startTime + e.startWait, Prez.duration);
};

Prez.HoldTime = function () {
    var t = Prez.deferredAt;
    for (var i = 0; i < Prez.active.length; i++) {
        t = Math.min(t, Prez.Hold(Prez.active[i]));
    }
    return t;
};

Prez.ReachedHold = function (t) {
    var now = KX.now();
    for (var i = 0; i < Prez.active.length; i++) {
        var inter = Prez.active[i];
        if (!inter.waiting && Prez.Hold(inter) <= t) {
            inter.waiting = true;
            inter.since = now;
            // The text box waited for takes the keys at once, as the page's own boxes would.
            if (inter.o.d.kind == 8 && inter.o.field != undefined) {
                Selection.setFocus(inter.o.field);
                Prez.focus = inter.o;
            }
            if (inter.evt.timeLimit != undefined && inter.evt.timeLimit >= 0) {
                inter.deadline = now + inter.evt.timeLimit;
            }
        }
        if (inter.waiting && !inter.done && inter.deadline >= 0 && now >= inter.deadline) {
            Prez.Finished(inter, "timeout", 0, "");
            Prez.RunKeyed(inter.o, 27, "");
        }
    }
};

Prez.Waiting = function () {
    for (var i = 0; i < Prez.active.length; i++) {
        if (Prez.active[i].waiting && !Prez.active[i].done) {
            return true;
        }
    }
    return false;
};

Prez.InteractionOf = function (o) {
    var top = o;
    while (top.parent != null) {
        top = top.parent;
    }
    for (var i = 0; i < Prez.active.length; i++) {
        if (Prez.active[i].o == top) {
            return Prez.active[i];
        }
    }
    return null;
};

// Whether slide time t is within the object's time on the slide.
Prez.InWindow = function (d, t) {
    return d.startTime >= 0 && t >= d.startTime && (d.duration < 0 || t <= d.startTime + d.duration);
};

// Whether the interaction takes input now: an area also while unseen, in its time.
Prez.Live = function (inter) {
    if (inter == null || inter.done || Prez.mode == Prez.DEMO || Prez.ended) {
        return false;
    }
    var o = inter.o;
    if (o.visible) {
        return true;
    }
    return o.d.kind == 11 && Prez.InWindow(o.d, Prez.clock);
};

Prez.Entries = function (evt, type) {
    if (evt == undefined || evt["e_" + type] == undefined) {
        return [];
    }
    return evt["e_" + type];
};

// The listener of a keyed event (23 correct, 24 incorrect, 25 complete, ...) for value, "" for
// the one that takes every value.
Prez.Keyed = function (evt, type, value) {
    var list = Prez.Entries(evt, type);
    for (var i = 0; i < list.length; i++) {
        if (String(list[i].val) == String(value)) {
            return list[i];
        }
    }
    if (String(value) == "") {
        for (var j = 0; j < list.length; j++) {
            if (String(list[j].val) == "all") {
                return list[j];
            }
        }
    }
    return null;
};

Prez.RunKeyed = function (o, type, value) {
    var entry = Prez.Keyed(o.d.evt, type, value);
    if (entry != null) {
        Prez.RunActs(entry.acts, o);
    }
};

Prez.OnClick = function (o, value) {
    if (Prez.mode == Prez.DEMO || Prez.ended) {
        return;
    }
    var code = value + KX.modifiers() * KX.MOD_UNIT;
    var list = Prez.active.slice(0);
    for (var i = 0; i < list.length; i++) {
        var inter = list[i];
        var d = inter.o.d;
        if (d.kind != 11 || d.type != 1 || !Prez.Live(inter)) {
            continue;
        }
        var hit = null;
        if (inter.o == o) {
            var entries = Prez.Entries(inter.evt, 3);
            for (var k = 0; k < entries.length; k++) {
                if (Number(entries[k].val) == code) {
                    hit = entries[k];
                    break;
                }
            }
        }
        if (hit != null) {
            Prez.Correct(inter, hit, String(code));
        } else if (inter.waiting) {
            Prez.Wrong(inter, String(code));
        }
    }
};

Prez.OnKey = function (code) {
    if (Prez.mode == Prez.DEMO || Prez.ended || code == 16 || code == 17 || code == 18) {
        return;
    }
    var value = code + KX.modifiers() * KX.MOD_UNIT;
    if (Prez.focus != null) {
        // Keys typed into a text box belong to it: its submit key answers it.
        var evt = Prez.focus.d.evt;
        if (evt != undefined && evt.submit >= 0 && Number(evt.submit) == value) {
            Prez.SubmitAnswer(Prez.focus);
        }
        return;
    }
    var list = Prez.active.slice(0);
    for (var i = 0; i < list.length; i++) {
        var inter = list[i];
        var d = inter.o.d;
        if (d.kind != 11 || d.type != 2 || !Prez.Live(inter)) {
            continue;
        }
        var entries = Prez.Entries(inter.evt, 10);
        var hit = null;
        for (var k = 0; k < entries.length; k++) {
            if (Number(entries[k].val) == value) {
                hit = entries[k];
                break;
            }
        }
        if (hit != null) {
            Prez.Correct(inter, hit, String(value));
        } else if (inter.waiting) {
            Prez.Wrong(inter, String(value));
        }
    }
};

Prez.OnButton = function (o) {
    if (Prez.mode == Prez.DEMO || Prez.ended || !o.visible) {
        return;
    }
    var inter = Prez.InteractionOf(o);
    if (inter != null && inter.o == o) {
        if (inter.done) {
            return;
        }
        Prez.Finished(inter, "correct", inter.evt.pt, "");
        Prez.RunKeyed(o, 25, "");
    } else {
        Prez.RunKeyed(o, 25, "");
    }
};

Prez.OnToggle = function (o) {
    if (Prez.mode == Prez.DEMO || Prez.ended) {
        return;
    }
    if (o.d.radio) {
        var siblings = Prez.InputsOf(o.parent != null && o.parent.parent != null ? o.parent.parent : o.parent);
        for (var i = 0; i < siblings.length; i++) {
            var s = siblings[i];
            if (s != o && s.d.kind == 6 && s.d.radio) {
                s.checked = false;
                s.clip.gotoAndStop(2);
            }
        }
        o.checked = true;
    } else {
        o.checked = !o.checked;
    }
    o.clip.gotoAndStop(o.checked ? 1 : 2);
    if (o.checked) {
        Prez.RunKeyed(o, 21, "");
    }
};

// The drop-down's list, under the box: a pick answers it when it submits on change.
Prez.OpenList = function (o) {
    if (Prez.mode == Prez.DEMO || Prez.ended) {
        return;
    }
    var entries = Prez.Entries(o.d.evt, 12);
    var list = _root.createEmptyMovieClip("kxList", 300);
    var at = {x: 0, y: o.d.rect.h};
    o.clip.localToGlobal(at);
    list._x = at.x;
    list._y = at.y;
    var w = Math.max(60, o.d.rect.w);
    KX.fillRect(list, 0, 0, w, 18 * entries.length, 0xFFFFFF, 100, 0x5A5F66);
    for (var i = 0; i < entries.length; i++) {
        var row = list.createEmptyMovieClip("row" + i, i + 1);
        row._y = 18 * i;
        KX.fillRect(row, 0, 0, w, 18, 0xFFFFFF, 0);
        var label = KX.textField(row, "txt", 1, 2, 0, w - 4, 18, 12);
        label.text = String(entries[i].val);
        label.selectable = false;
        row.kxObject = o;
        row.kxIndex = i;
        row.onRelease = function () {
            Prez.Pick(this.kxObject, this.kxIndex);
        };
    }
};

Prez.Pick = function (o, index) {
    _root.kxList.removeMovieClip();
    var entries = Prez.Entries(o.d.evt, 12);
    o.choice = index;
    o.field.text = index >= 0 && index < entries.length ? String(entries[index].val) : "";
    if (o.d.evt != undefined && o.d.evt.submit == -1) {
        Prez.SubmitAnswer(o);
    }
};

// ---- grading

Prez.TextMatch = function (o) {
    var entries = Prez.Entries(o.d.evt, 12);
    var text = o.field.text;
    var exact = (o.d.flags & 8) != 0;
    for (var i = 0; i < entries.length; i++) {
        var val = String(entries[i].val);
        if (exact ? val == text : val.toLowerCase() == text.toLowerCase()) {
            return entries[i];
        }
    }
    return null;
};

// true, the matched listener, or false.
Prez.InputCorrect = function (o) {
    var d = o.d;
    if (d.kind == 6) {
        return o.checked == (d.checked == true);
    }
    if (d.kind == 8) {
        var match = Prez.TextMatch(o);
        return match == null ? false : match;
    }
    if (d.kind == 9) {
        if (d.choice == undefined || o.choice != d.choice) {
            return false;
        }
        var entries = Prez.Entries(d.evt, 12);
        return entries[o.choice] != undefined ? entries[o.choice] : true;
    }
    return true;
};

Prez.ResponseOf = function (o) {
    var d = o.d;
    if (d.kind == 8 || d.kind == 9) {
        return o.field.text;
    }
    if (d.kind == 6) {
        return o.checked ? Prez.AnswerIdOf(o) : "";
    }
    return "";
};

// A toggle answers with the report id of the answer it belongs to.
Prez.AnswerIdOf = function (o) {
    if (o.parent != null && o.parent.d.kind == 5 && o.parent.d.reportid != undefined) {
        return String(o.parent.d.reportid);
    }
    return String(o.d.id);
};

Prez.InputsOf = function (o) {
    var out = [];
    if (o == null) {
        return out;
    }
    if (o.d.kind == 6 || o.d.kind == 8 || o.d.kind == 9) {
        out.push(o);
    }
    for (var i = 0; i < o.kids.length; i++) {
        var more = Prez.InputsOf(o.kids[i]);
        for (var k = 0; k < more.length; k++) {
            out.push(more[k]);
        }
    }
    return out;
};

// A top-level text box or drop-down is answered on its own.
Prez.SubmitAnswer = function (o) {
    var inter = Prez.InteractionOf(o);
    if (inter == null || inter.o != o || !Prez.Live(inter)) {
        return;
    }
    var response = Prez.ResponseOf(o);
    var ok = Prez.InputCorrect(o);
    // An empty answer the object does not expect is no answer.
    if (response == "" && ok == false) {
        Prez.RunKeyed(o, 26, "");
        return;
    }
    if (ok != false) {
        Prez.Correct(inter, ok == true ? null : ok, response);
    } else {
        Prez.Wrong(inter, response);
    }
};

Prez.GradeQuestion = function (inter) {
    var inputs = Prez.InputsOf(inter.o);
    var ok = inputs.length > 0;
    var responses = [];
    for (var i = 0; i < inputs.length; i++) {
        if (Prez.InputCorrect(inputs[i]) == false) {
            ok = false;
        }
        var r = Prez.ResponseOf(inputs[i]);
        if (r != "") {
            responses.push(r);
        }
    }
    // Nothing answered: the learner is told an answer is needed, and no attempt is spent.
    if (!ok && inputs.length > 0 && responses.length == 0) {
        Prez.RunKeyed(inter.o, 26, "");
        return;
    }
    if (ok) {
        Prez.Correct(inter, null, responses.join(","));
    } else {
        Prez.Wrong(inter, responses.join(","));
    }
};

Prez.Correct = function (inter, entry, response) {
    Prez.HideMissFeedback(inter);
    var loads = Prez.loads;
    var points = inter.evt.pt;
    if ((inter.evt.mod & 1) != 0 && entry != null) {
        points = entry.pt;
    }
    Prez.Finished(inter, "correct", points, response);
    if (entry != null) {
        Prez.RunActs(entry.acts, inter.o);
    }
    if (loads == Prez.loads) {
        Prez.RunKeyed(inter.o, 23, "");
    }
};

Prez.Wrong = function (inter, response) {
    inter.attempts++;
    if (inter.item != null && inter.item.result == null) {
        inter.item.attempts = inter.attempts;
        inter.item.response = response;
    }
    if (Prez.mode == Prez.TUTORIAL) {
        // The tutorial waits for the right answer however often it is missed: it gives the
        // feedback of a miss, never that of the last attempt.
        Prez.RunMissed(inter, false);
        Prez.Flash(inter.o);
        return;
    }
    var max = inter.evt.atp != undefined ? inter.evt.atp : -1;
    var last = max > 0 && inter.attempts >= max;
    var loads = Prez.loads;
    Prez.RunMissed(inter, last);
    // The last try spent, the lesson goes where its last-miss acts took it, or on from here:
    // waiting on would leave the learner no way forward and the LMS no result.
    if (last && loads == Prez.loads) {
        Prez.Finished(inter, "incorrect", 0, response);
    }
};

// The listeners of a missed attempt: its own number, all, the last or all but the last, and
// the remaining ones when the attempt has none of its own; the one for every miss when none
// of these is there.
Prez.RunMissed = function (inter, last) {
    var own = Prez.Keyed(inter.evt, 24, inter.attempts);
    var runs = [own, Prez.Keyed(inter.evt, 24, -2), Prez.Keyed(inter.evt, 24, last ? -1 : -3)];
    if (own == null) {
        runs.push(Prez.Keyed(inter.evt, 24, -4));
    }
    if (own == null && runs[1] == null && runs[2] == null && runs[3] == null) {
        runs.push(Prez.Keyed(inter.evt, 24, ""));
    }
    // One list, so that a message of one entry is read before another's jump.
    var acts = [];
    for (var i = 0; i < runs.length; i++) {
        if (runs[i] != null && runs[i].acts != undefined) {
            for (var k = 0; k < runs[i].acts.length; k++) {
                acts.push(runs[i].acts[k]);
            }
        }
    }
    Prez.RunActs(acts, inter.o);
};

// What the misses showed goes when the right answer comes, not beside its praise.
Prez.HideMissFeedback = function (inter) {
    var list = Prez.Entries(inter.evt, 24);
    for (var i = 0; i < list.length; i++) {
        var acts = list[i].acts;
        for (var k = 0; acts != undefined && k < acts.length; k++) {
            if (acts[k].type == 15) {
                var o = Prez.FindObject(acts[k].dat, inter.o);
                if (o != null) {
                    o.forced = false;
                }
            }
        }
    }
};

// A wrong answer that the learner leaves with tries to spare still counts, as wrong.
Prez.Settle = function () {
    for (var i = 0; i < Prez.active.length; i++) {
        var inter = Prez.active[i];
        if (inter.item != null && inter.item.result == null && inter.attempts > 0) {
            Prez.SetResult(inter, "incorrect", 0, inter.item.response);
        }
        inter.waiting = false;
    }
};

Prez.SetResult = function (inter, result, points, response) {
    var item = inter.item;
    item.result = result;
    item.points = points != undefined ? points : 0;
    item.response = response;
    item.attempts = Math.max(1, inter.attempts + (result == "correct" ? 1 : 0));
    var latency = KX.now() - (inter.o.shownAt != undefined ? inter.o.shownAt : inter.since > 0 ? inter.since : Prez.startedAt);
    item.latency = latency;
    KX.call("kxFlashReport", "answer", item.reportid, item.type, item.response, result == "correct", latency,
            Prez.Progress());
};

Prez.Finished = function (inter, result, points, response) {
    if (inter.item != null && inter.item.result == null) {
        Prez.SetResult(inter, result, points, response);
    }
    inter.done = true;
    inter.waiting = false;
    Prez.ClearFlashes();
};

Prez.Summary = function () {
    var s = {total: Prez.items.length, correct: 0, points: 0, maxPoints: 0, percent: 100, passed: true};
    for (var i = 0; i < Prez.items.length; i++) {
        var item = Prez.items[i];
        s.maxPoints += item.max;
        if (item.result == "correct") {
            s.correct++;
            s.points += item.points;
        }
    }
    if (s.total > 0) {
        s.percent = Math.round(s.correct * 100 / s.total);
    }
    var condition = KX.option("PassCondition", 0);
    var value = condition == 1 ? s.points : (condition == 2 ? s.correct : s.percent);
    s.passed = value >= KX.option("ConditionValue", 0);
    return s;
};

// ---- the expected area's flash, in tutorial and after the last try of practice

Prez.Flash = function (o) {
    var ms = KX.option("FlashABSpeed", 0);
    if (ms <= 0 || o.d.rect == undefined) {
        return;
    }
    var clip = Prez.stage.createEmptyMovieClip("kxFlash" + Prez.flashes.length, 50 + Prez.flashes.length);
    KX.fillRect(clip, o.d.rect.l, o.d.rect.t, o.d.rect.w, o.d.rect.h, 0xFF3030, 35, 0xFF0000);
    Prez.flashes.push({clip: clip, until: KX.now() + ms});
};

Prez.TickFlashes = function (now) {
    var kept = [];
    for (var i = 0; i < Prez.flashes.length; i++) {
        if (now >= Prez.flashes[i].until) {
            Prez.flashes[i].clip.removeMovieClip();
        } else {
            kept.push(Prez.flashes[i]);
        }
    }
    Prez.flashes = kept;
};

Prez.ClearFlashes = function () {
    for (var i = 0; i < Prez.flashes.length; i++) {
        Prez.flashes[i].clip.removeMovieClip();
    }
    Prez.flashes = [];
};

// ---- actions

Prez.RunActs = function (acts, from) {
    if (acts == undefined) {
        return;
    }
    var loads = Prez.loads;
    var reading = 0;
    for (var i = 0; i < acts.length; i++) {
        // A jump leaves the slide whose objects the rest would act on.
        if (loads != Prez.loads || Prez.ended) {
            break;
        }
        var type = acts[i].type;
        // A message just shown is read before the slide is left: the clock waits meanwhile.
        if (reading > 0 && Prez.mode != Prez.DEMO && (type == 3 || type == 5 || type == 6 || type == 7 || type == 8)) {
            var rest = [];
            for (var k = i; k < acts.length; k++) {
                rest.push(acts[k]);
            }
            Prez.deferred = {acts: rest, from: from, at: KX.now() + reading, loads: Prez.loads};
            Prez.deferredAt = Prez.clock;
            return;
        }
        Prez.RunAction(acts[i], from);
        if (type == 15) {
            var shown = Prez.FindObject(acts[i].dat, from);
            if (shown != null && Prez.ShownAt(shown, Prez.clock)) {
                reading = Math.max(reading, shown.d.duration > 0 ? shown.d.duration : Prez.READ_MS);
            }
        }
    }
};

// The acts put off for a message, once it has been read.
Prez.RunDeferred = function (now) {
    var d = Prez.deferred;
    if (d == null || now < d.at) {
        return;
    }
    Prez.deferred = null;
    Prez.deferredAt = KX.NEVER;
    if (d.loads == Prez.loads && !Prez.ended) {
        Prez.RunActs(d.acts, d.from);
    }
};

Prez.FindIn = function (list, id) {
    for (var i = 0; i < list.length; i++) {
        if (list[i].d.id == id) {
            return list[i];
        }
        var found = Prez.FindIn(list[i].kids, id);
        if (found != null) {
            return found;
        }
    }
    return null;
};

// An object by id: in the enclosing question first, then the slide, then the project slide.
Prez.FindObject = function (id, from) {
    var question = from;
    while (question != null && question.d.kind != 7) {
        question = question.parent;
    }
    var found = question != null ? Prez.FindIn(question.kids, id) : null;
    if (found == null) {
        found = Prez.FindIn(Prez.objects, id);
    }
    if (found == null) {
        found = Prez.FindIn(Prez.projectObjects, id);
    }
    return found;
};

// The web and mail addresses an action may open; never a script address.
Prez.Openable = function (url) {
    var u = String(url).toLowerCase();
    if (u.indexOf("http:") == 0 || u.indexOf("https:") == 0 || u.indexOf("mailto:") == 0) {
        return true;
    }
    var colon = u.indexOf(":");
    var slash = u.indexOf("/");
    return colon < 0 || (slash >= 0 && slash < colon);
};

Prez.RunAction = function (a, from) {
    var dat = a.dat;
    switch (a.type) {
    case 1:
        Prez.paused = true;
        break;
    case 2:
        Prez.paused = false;
        break;
    case 3:
        Prez.Finish();
        break;
    case 5:
        for (var i = 0; i < Prez.count; i++) {
            if (Prez.slides[i].id == dat) {
                Prez.Show(i);
                break;
            }
        }
        break;
    case 6:
        Prez.Show(Number(dat));
        break;
    case 7:
        Prez.Show(Math.min(Prez.count - 1, Prez.index + Number(dat)));
        break;
    case 8:
        Prez.Show(Math.max(0, Prez.index - Number(dat)));
        break;
    case 12:
        if (dat != undefined && dat != null) {
            var query = [];
            var keys = ["subject", "body", "cc", "bcc"];
            for (var k = 0; k < keys.length; k++) {
                if (dat[keys[k]] != undefined && dat[keys[k]] != "") {
                    query.push(keys[k] + "=" + escape(dat[keys[k]]));
                }
            }
            getURL("mailto:" + String(dat.to) + (query.length > 0 ? "?" + query.join("&") : ""), "_blank");
        }
        break;
    case 13:
        if (dat != undefined && dat != null && dat.url != undefined && Prez.Openable(dat.url)) {
            getURL(String(dat.url), dat.name != undefined && dat.name != "" ? dat.name : "_blank");
        }
        break;
    case 14:
        KX.call("kxFlashRunScript", String(dat));
        break;
    case 15:
    case 16:
        var o = Prez.FindObject(dat, from);
        if (o != null) {
            o.forced = a.type == 15;
            o.forcedAt = KX.now();
        }
        break;
    case 19:
        Prez.SubmitQuestions(dat, from);
        break;
    case 20:
        Prez.ClearInputs(dat, from);
        break;
    default:
        break;
    }
    Prez.Render();
};

Prez.QuestionsFor = function (id, from) {
    if (id != undefined && id != null && id != 0) {
        var o = Prez.FindObject(id, from);
        return o != null ? [o] : [];
    }
    var out = [];
    for (var i = 0; i < Prez.objects.length; i++) {
        if (Prez.objects[i].d.kind == 7 && Prez.objects[i].visible) {
            out.push(Prez.objects[i]);
        }
    }
    return out;
};

Prez.SubmitQuestions = function (id, from) {
    var list = Prez.QuestionsFor(id, from);
    for (var i = 0; i < list.length; i++) {
        var q = list[i];
        var inter = Prez.InteractionOf(q);
        if (inter == null || inter.o != q || !Prez.Live(inter)) {
            continue;
        }
        if (q.d.kind == 7) {
            Prez.GradeQuestion(inter);
        } else {
            Prez.SubmitAnswer(q);
        }
    }
};

Prez.ClearInputs = function (id, from) {
    var list = Prez.QuestionsFor(id, from);
    for (var i = 0; i < list.length; i++) {
        var inputs = Prez.InputsOf(list[i]);
        for (var k = 0; k < inputs.length; k++) {
            var o = inputs[k];
            if (o.d.kind == 6) {
                o.checked = false;
                o.clip.gotoAndStop(2);
            } else if (o.d.kind == 9) {
                o.choice = -1;
                o.field.text = "";
            } else {
                o.field.text = "";
            }
        }
    }
};
