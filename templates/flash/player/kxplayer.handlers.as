// The toolbar: its buttons step through the slides and pause the slide show; its colour is a
// template parameter the template editor changes while the movie plays.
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
        Prez.userPaused = !Prez.userPaused;
    };
    bar.btnNext.onRelease = function () {
        Prez.Show(Prez.index + 1);
    };
    return bar;
};

// Applies the toolbar parameters to the toolbar on the stage.
KX.updateToolbarDisplay = function () {
    var bar = Prez.toolbar;
    if (bar == null || typeof TemplateParams != "object") {
        return;
    }
    var colour = KX.colour(TemplateParams.ToolbarColor, null);
    if (colour != null && typeof bar.bg == "movieclip") {
        new Color(bar.bg).setRGB(colour);
    }
    Prez.Render();
};

// Called by the template editor's preview: a parameter's new value, applied by the next
// updateToolbarDisplay.
KX.setTemplateParam = function (id, value) {
    if (typeof TemplateParams != "object") {
        TemplateParams = new Object();
    }
    TemplateParams[id] = value;
};
