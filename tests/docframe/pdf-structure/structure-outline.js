// Prints the structure tree of a tagged PDF as read by MuPDF (`mutool run
// structure-outline.js FILE.pdf`), one element a line, indented by depth: its
// type and [its language]. Before the outline, one line "error: ..." for each
// marked-content id whose entry in the parent tree is not the element that
// holds it, and for a catalog without MarkInfo /Marked true or /Lang.

var MaxDepth = 16;

// MuPDF gives a missing key as null or as a PDF null, depending on the version.
function has(dictionary, key) {
    var value = dictionary.get(key);
    return value !== null && value !== undefined && !value.isNull();
}

var pdf = new PDFDocument(scriptArgs[0]);
var catalog = pdf.getTrailer().get("Root");
var root = catalog.get("StructTreeRoot");
var errors = [];
var lines = [];

if (!has(catalog, "MarkInfo") || !catalog.get("MarkInfo").get("Marked").valueOf()) errors.push("catalog: not marked");
if (!has(catalog, "Lang")) errors.push("catalog: no /Lang");

// The parent tree as one flat number array: key, array, key, array, ...
var numbers = root.get("ParentTree").get("Nums");
function parentEntry(page, mcid) {
    var key = page.get("StructParents").valueOf();
    for (var i = 0; i + 1 < numbers.length; i += 2)
        if (numbers.get(i).valueOf() === key) return numbers.get(i + 1).get(mcid);
    return null;
}

// The kids of a /K entry, which may hold one kid or an array of them.
function kidsOf(k) {
    if (!k.isArray()) return [k];
    var kids = [];
    for (var i = 0; i < k.length; ++i) kids.push(k.get(i));
    return kids;
}

function show(element, depth) {
    if (depth > MaxDepth) throw new Error("structure tree too deep");
    var line = "";
    for (var i = 0; i < depth; ++i) line += "  ";
    line += element.get("S").asName();
    if (has(element, "Lang")) line += "[" + element.get("Lang").valueOf() + "]";
    lines.push(line);
    var kids = kidsOf(element.get("K"));
    for (var k = 0; k < kids.length; ++k) {
        var kid = kids[k];
        if (kid.isNumber()) {
            var entry = parentEntry(element.get("Pg"), kid.valueOf());
            if (!entry || entry.asIndirect() !== element.asIndirect())
                errors.push("MCID " + kid.valueOf() + " of " + line.trim() + ": parent tree names another element");
        } else {
            show(kid, depth + 1);
        }
    }
}

var top = kidsOf(root.get("K"));
for (var t = 0; t < top.length; ++t) show(top[t], 0);
for (var e = 0; e < errors.length; ++e) print("error: " + errors[e]);
for (var l = 0; l < lines.length; ++l) print(lines[l]);
