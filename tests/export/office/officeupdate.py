# Opens a document in LibreOffice (headless, a private profile), updates every table of
# contents in it, as a user does with Tools > Update > Update All, and writes what the reader
# shows: one line "toc<TAB>text" for each table of contents, then "pages<TAB>n".
# usage: officeupdate.py DOCUMENT PROFILE_DIR OUT
import os
import subprocess
import sys
import time

import uno
from com.sun.star.beans import PropertyValue


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def main():
    document, profile, out = sys.argv[1:4]
    pipe = "pellora%d" % os.getpid()
    office = subprocess.Popen(
        ["/usr/bin/soffice", "-env:UserInstallation=file://" + os.path.abspath(profile), "--headless",
         "--norestore", "--nologo", "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
        context = None
        for _ in range(1200):
            try:
                context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                if office.poll() is not None:
                    sys.exit("LibreOffice ended before it answered")
                time.sleep(0.1)
        if context is None:
            sys.exit("LibreOffice did not answer")
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(document)), "_blank", 0,
                                           (prop("Hidden", True),))
        lines = []
        indexes = doc.getDocumentIndexes()
        for i in range(indexes.getCount()):
            index = indexes.getByIndex(i)
            index.update()
            lines.append("toc\t" + index.getAnchor().getString().replace("\n", " | "))
        doc.getCurrentController().getViewCursor().jumpToLastPage()
        lines.append("pages\t%d" % doc.getCurrentController().getViewCursor().getPage())
        with open(out, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        doc.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass
    finally:
        try:
            office.wait(timeout=60)
        except subprocess.TimeoutExpired:
            office.kill()


if __name__ == "__main__":
    main()
