# Rewrites an exported XLIFF file the way translation tools do, translating the units named
# on the command line (id=text) and treating every other unit as the mode says:
#   toolkit        translate-toolkit's storage API; other units untouched (no target)
#   toolkit-empty  translate-toolkit's storage API; other units get an empty target
#   etree          ElementTree; other units get <target/>; the tree is indented
#   lxml           lxml; other units get a target holding only an indent; pretty-printed
#   po2xliff       a catalogue made with xliff2po, translated there (a unit by the location
#                  xliff2po gives it, its id) and turned back with po2xliff into the exported
#                  file as template: the translations land in a second file, XLIFF 1.1
#   pomerge        the same catalogue merged back into the exported file with pomerge
# A translation may hold the unit's codes as text, as a translator copies them into a
# catalogue.
# usage: rewritexliff.py MODE IN OUT [id=text ...]
import sys

XLIFF = "urn:oasis:names:tc:xliff:document:1.2"


def main():
    mode, source, out = sys.argv[1:4]
    wanted = dict(arg.split("=", 1) for arg in sys.argv[4:])
    if mode.startswith("toolkit"):
        from translate.storage import xliff

        store = xliff.xlifffile.parsefile(source)
        for unit in store.units:
            uid = unit.xmlelement.get("id")
            if uid in wanted:
                unit.target = wanted[uid]
            elif mode == "toolkit-empty":
                unit.target = ""
        store.savefile(out)
        return
    if mode in ("po2xliff", "pomerge"):
        import os
        import tempfile

        from translate.convert import po2xliff, xliff2po
        from translate.storage import po
        from translate.tools import pomerge

        catalogue = os.path.join(tempfile.mkdtemp(), "texts.po")
        xliff2po.main(["--progress=none", "-i", source, "-o", catalogue])
        store = po.pofile.parsefile(catalogue)
        for unit in store.units:
            for location in unit.getlocations():
                if location in wanted:
                    unit.target = wanted[location]
        store.savefile(catalogue)
        args = ["--progress=none", "-t", source, "-i", catalogue, "-o", out]
        if mode == "po2xliff":
            po2xliff.main(args)
        else:
            sys.argv = ["pomerge"] + args
            pomerge.main()
        return
    if mode == "etree":
        import xml.etree.ElementTree as ET

        ET.register_namespace("", XLIFF)
        ET.register_namespace("xhtml", "http://www.w3.org/1999/xhtml")
        tree = ET.parse(source)
        for unit in tree.iter("{%s}trans-unit" % XLIFF):
            target = ET.SubElement(unit, "{%s}target" % XLIFF)
            if unit.get("id") in wanted:
                target.text = wanted[unit.get("id")]
        ET.indent(tree)
        tree.write(out, encoding="UTF-8", xml_declaration=True)
        return
    if mode == "lxml":
        from lxml import etree

        tree = etree.parse(source)
        for unit in tree.iter("{%s}trans-unit" % XLIFF):
            target = etree.SubElement(unit, "{%s}target" % XLIFF)
            target.text = wanted.get(unit.get("id"), "\n            ")
        tree.write(out, encoding="UTF-8", xml_declaration=True, pretty_print=True)
        return
    sys.exit("unknown mode " + mode)


if __name__ == "__main__":
    main()
