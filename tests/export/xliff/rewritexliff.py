# Rewrites an exported XLIFF file the way translation tools do, translating the units named
# on the command line (id=text) and treating every other unit as the mode says:
#   toolkit        translate-toolkit's storage API; other units untouched (no target)
#   toolkit-empty  translate-toolkit's storage API; other units get an empty target
#   etree          ElementTree; other units get <target/>; the tree is indented
#   lxml           lxml; other units get a target holding only an indent; pretty-printed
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
