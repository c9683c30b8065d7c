// The player: shows the slides of g_arrSlides one after the other, each for its duration,
// with the objects shown over several slides (the last entry) on top.
var Prez = new Object();
Prez.slides = [];
Prez.index = -1;
Prez.paused = false;
Prez.started = 0;
Prez.elapsed = 0;
Prez.duration = 0;

Prez.InitialStart = function () {
    _root.stop();
    Prez.mode = KX.mode();
    if (typeof g_arrSlides == "object") {
        Prez.slides = g_arrSlides;
    }
    var left = 0;
    var top = 0;
    if (typeof TemplateParams == "object" && typeof TemplateParams.MarginLeft == "number") {
        left = TemplateParams.MarginLeft;
    }
    Prez.stage = _root.createEmptyMovieClip("kxStage", 10);
    Prez.stage._x = left;
    Prez.stage._y = top;
    Prez.toolbar = KX.attachToolbar(_root, StageHeight - 30);
    _root.onEnterFrame = function () {
        Prez.Tick();
    };
    Prez.Show(0);
};

// Slide i of the slides proper; past the last one the presentation ends.
Prez.Show = function (i) {
    var count = Prez.slides.length - 1;
    if (i < 0) {
        i = 0;
    }
    if (i >= count) {
        Prez.Finish();
        return;
    }
    Prez.index = i;
    KX.attach(Prez.stage, "slide_" + i + "_bg", "bg", 1);
    KX.attach(Prez.stage, "slide_" + i, "fg", 2);
    KX.attach(Prez.stage, "slide_" + count, "project", 3);
    Prez.duration = Prez.slides[i].duration;
    Prez.elapsed = 0;
    Prez.started = KX.now();
};

Prez.Tick = function () {
    if (Prez.paused) {
        return;
    }
    Prez.elapsed = KX.now() - Prez.started;
    if (Prez.mode == 1 && Prez.index >= 0 && Prez.elapsed >= Prez.duration) {
        Prez.Show(Prez.index + 1);
    }
};

Prez.Finish = function () {
    delete _root.onEnterFrame;
    Prez.index = Prez.slides.length - 1;
    var box = KX.attach(_root, "kxInfoBox", "kxEnd", 200);
    if (box != null) {
        box._x = 10;
        box._y = 10;
        box.txt.text = KX.text("Presentation") + " " + ProjectInfo.name;
    }
};
