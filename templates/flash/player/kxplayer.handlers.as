// The toolbar: its buttons step through the slides and pause the demonstration.
KX.attachToolbar = function (host, y) {
    var bar = KX.attach(host, "kxToolbar", "kxToolbar", 100);
    if (bar == null) {
        return null;
    }
    bar._y = y;
    bar.btnPrev.onRelease = function () {
        Prez.Show(Prez.index - 1);
    };
    bar.btnPlay.onRelease = function () {
        Prez.paused = !Prez.paused;
        Prez.started = KX.now() - Prez.elapsed;
    };
    bar.btnNext.onRelease = function () {
        Prez.Show(Prez.index + 1);
    };
    return bar;
};
