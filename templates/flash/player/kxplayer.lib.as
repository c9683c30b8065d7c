// Helpers of the player: texts, time and the clips the movie exports by name.
var KX = new Object();

// The player text of key in the export's language, or the key itself.
KX.text = function (key) {
    if (typeof Lang == "object" && typeof Lang[key] == "string") {
        return Lang[key];
    }
    return key;
};

KX.now = function () {
    return new Date().getTime();
};

// Attaches an exported clip; null when the movie has none of that name.
KX.attach = function (host, name, instance, depth) {
    var clip = host.attachMovie(name, instance, depth);
    if (typeof clip != "movieclip") {
        return null;
    }
    return clip;
};

// The player mode the launch page asks for: 1 demonstration, 2 tutorial, 4 practice, 8 test.
KX.mode = function () {
    var mode = Number(_root.mode);
    if (mode == 1 || mode == 2 || mode == 4 || mode == 8) {
        return mode;
    }
    return 1;
};
