// JSON text of a value, for what the player hands to the learning system.
KX.toJSON = function (value) {
    var kind = typeof value;
    if (kind == "number" || kind == "boolean") {
        return String(value);
    }
    if (kind == "string") {
        var out = "\"";
        for (var i = 0; i < value.length; i++) {
            var c = value.charAt(i);
            var code = value.charCodeAt(i);
            if (c == "\"" || c == "\\") {
                out += "\\" + c;
            } else if (code < 32 || c == "<") {
                var hex = code.toString(16);
                while (hex.length < 4) {
                    hex = "0" + hex;
                }
                out += "\\u" + hex;
            } else {
                out += c;
            }
        }
        return out + "\"";
    }
    if (kind == "object" && value != null) {
        var parts = [];
        if (value instanceof Array) {
            for (var j = 0; j < value.length; j++) {
                parts.push(KX.toJSON(value[j]));
            }
            return "[" + parts.join(",") + "]";
        }
        for (var key in value) {
            parts.push(KX.toJSON(key) + ":" + KX.toJSON(value[key]));
        }
        return "{" + parts.join(",") + "}";
    }
    return "null";
};
