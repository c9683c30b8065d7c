// Helpers of the player: texts, time, the clips the movie exports by name, drawing, and the
// calls to the launch page.
var KX = new Object();

// A time no clock reaches: an interaction that never holds the slide.
KX.NEVER = 1000000000000;
// Modifier keys count in a click's or key's value in units of 2^24 (1 Alt, 2 Ctrl, 4 Shift).
KX.MOD_UNIT = 16777216;

// The player text of key in the export's language, or the key itself.
KX.text = function (key) {
    if (typeof Lang == "object" && typeof Lang[key] == "string") {
        return Lang[key];
    }
    return key;
};

// Quadratic ease in and out over 0..1.
KX.ease = function (u) {
    if (u <= 0) {
        return 0;
    }
    if (u >= 1) {
        return 1;
    }
    return u < 0.5 ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
};

// The text of a piece of rich text, without its markup: line breaks kept, the common entities
// decoded. A text field given the markup itself would run the links it may carry.
KX.plain = function (html) {
    var text = String(html);
    var out = "";
    var i = 0;
    while (i < text.length) {
        var c = text.charAt(i);
        if (c == "<") {
            var end = text.indexOf(">", i);
            if (end < 0) {
                break;
            }
            var tag = text.substr(i + 1, end - i - 1).toLowerCase();
            if (tag == "br" || tag == "br/" || tag == "br /" || tag == "/p" || tag == "/div") {
                out += "\n";
            }
            i = end + 1;
        } else {
            out += c;
            i++;
        }
    }
    var entities = [["&lt;", "<"], ["&gt;", ">"], ["&quot;", "\""], ["&#39;", "'"], ["&nbsp;", " "], ["&amp;", "&"]];
    for (var k = 0; k < entities.length; k++) {
        out = out.split(entities[k][0]).join(entities[k][1]);
    }
    return out;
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

// An option of the export, or fallback when the export has none.
KX.option = function (name, fallback) {
    if (typeof Options == "object" && Options[name] != undefined) {
        return Options[name];
    }
    return fallback;
};

// A colour given as a number or as "#RRGGBB"; fallback when it is neither.
KX.colour = function (value, fallback) {
    if (typeof value == "number") {
        return value;
    }
    if (typeof value == "string" && value.charAt(0) == "#") {
        var n = parseInt(value.substr(1), 16);
        if (!isNaN(n)) {
            return n;
        }
    }
    return fallback;
};

// The modifier bits of the keys held now.
KX.modifiers = function () {
    var bits = 0;
    if (Key.isDown(18)) {
        bits += 1;
    }
    if (Key.isDown(17)) {
        bits += 2;
    }
    if (Key.isDown(16)) {
        bits += 4;
    }
    return bits;
};

// A filled rectangle drawn into clip, outlined when line is a colour.
KX.fillRect = function (clip, x, y, w, h, rgb, alpha, line) {
    if (line != undefined) {
        clip.lineStyle(1, line, 100);
    }
    clip.beginFill(rgb, alpha);
    clip.moveTo(x, y);
    clip.lineTo(x + w, y);
    clip.lineTo(x + w, y + h);
    clip.lineTo(x, y + h);
    clip.lineTo(x, y);
    clip.endFill();
};

// A text field in clip at depth; html when html is given.
KX.textField = function (clip, name, depth, x, y, w, h, size, html) {
    clip.createTextField(name, depth, x, y, w, h);
    var field = clip[name];
    field.multiline = true;
    field.wordWrap = true;
    var format = new TextFormat("_sans", size, 0x202020);
    field.setNewTextFormat(format);
    if (html != undefined) {
        field.html = true;
        field.htmlText = html;
    }
    return field;
};

// A push button in host at depth: the label on a light face, handler run on release.
KX.button = function (host, name, depth, label, handler) {
    var b = host.createEmptyMovieClip(name, depth);
    var field = KX.textField(b, "label", 1, 0, 4, 300, 20, 13);
    field.selectable = false;
    field.multiline = false;
    field.wordWrap = false;
    field.text = label;
    var w = Math.max(80, Math.round(field.textWidth) + 28);
    field._width = Math.round(field.textWidth) + 6;
    field._x = Math.round((w - field._width) / 2);
    KX.fillRect(b, 0, 0, w, 26, 0xF2F2F2, 100, 0x5A5F66);
    b.onRelease = handler;
    return b;
};

// Calls a function of the launch page and gives its answer; nothing when the movie plays
// without a page to call.
KX.call = function (name, a, b, c, d, e, f, g) {
    var bridge = flash.external.ExternalInterface;
    if (bridge == undefined || !bridge.available) {
        return undefined;
    }
    return bridge.call(name, a, b, c, d, e, f, g);
};

// Makes a function of the movie callable from the page.
KX.expose = function (name, target, method) {
    var bridge = flash.external.ExternalInterface;
    if (bridge != undefined && bridge.available) {
        bridge.addCallback(name, target, method);
    }
};
