#!/usr/bin/env python3
"""Writes the Help menu's what's-new document, a plain PDF, from its text source.

    scripts/whats-new-pdf.py Documentation/English/whats-new.txt "Documentation/English/QEL Palindo 4.5_English.pdf"

The source is UTF-8 text: the first line is the title, a line starting with "## " a heading, "- " a list item, an
empty line a paragraph break. Only the standard Helvetica fonts are used (Latin-1 text), so no font is embedded and
no tool beyond Python is needed. Run it again whenever the text changes and commit both files.
"""
import sys
import textwrap

PAGE_WIDTH, PAGE_HEIGHT = 595, 842  # A4 in points
MARGIN = 56


def escape(text):
    data = text.encode("cp1252")
    out = bytearray()
    for byte in data:
        if byte in b"()\\":
            out += b"\\" + bytes([byte])
        elif byte < 32 or byte > 126:
            out += b"\\%03o" % byte
        else:
            out.append(byte)
    return out.decode("ascii")


def layout(lines):
    """Turns the source into pages of (font, size, x, text) lines."""
    items = []
    title = lines[0].strip()
    items.append(("F2", 18, title))
    items.append(None)
    for raw in lines[1:]:
        line = raw.rstrip()
        if not line:
            items.append(None)
        elif line.startswith("## "):
            items.append(None)
            items.append(("F2", 13, line[3:]))
        elif line.startswith("- "):
            wrapped = textwrap.wrap(line[2:], 88)
            for i, part in enumerate(wrapped):
                items.append(("F1", 10.5, ("\u2022  " if i == 0 else "    ") + part))
        else:
            for part in textwrap.wrap(line, 92):
                items.append(("F1", 10.5, part))
    pages, page, y = [], [], PAGE_HEIGHT - MARGIN
    for item in items:
        step = 8 if item is None else item[1] * 1.45
        if y - step < MARGIN:
            pages.append(page)
            page, y = [], PAGE_HEIGHT - MARGIN
        y -= step
        if item is not None:
            page.append((item[0], item[1], MARGIN, y, item[2]))
    pages.append(page)
    return pages


def build(pages):
    objects = []  # bodies, numbered from 1

    def add(body):
        objects.append(body)
        return len(objects)

    font1 = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    font2 = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>")
    pages_id = len(objects) + 1 + 2 * len(pages)  # placed after every page and its content
    page_ids = []
    for page in pages:
        stream = "".join("BT /%s %.1f Tf %.1f %.1f Td (%s) Tj ET\n" % (font, size, x, y, escape(text))
                         for font, size, x, y, text in page)
        content = add("<< /Length %d >>\nstream\n%sendstream" % (len(stream.encode("ascii")), stream))
        page_ids.append(add("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d %d] /Contents %d 0 R "
                            "/Resources << /Font << /F1 %d 0 R /F2 %d 0 R >> >> >>"
                            % (pages_id, PAGE_WIDTH, PAGE_HEIGHT, content, font1, font2)))
    assert add("<< /Type /Pages /Kids [%s] /Count %d >>"
               % (" ".join("%d 0 R" % p for p in page_ids), len(page_ids))) == pages_id
    catalog = add("<< /Type /Catalog /Pages %d 0 R >>" % pages_id)

    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += ("%d 0 obj\n%s\nendobj\n" % (number, body)).encode("ascii")
    xref = len(out)
    out += ("xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)).encode("ascii")
    for offset in offsets:
        out += ("%010d 00000 n \n" % offset).encode("ascii")
    out += ("trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n"
            % (len(objects) + 1, catalog, xref)).encode("ascii")
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as source:
        lines = source.read().splitlines()
    data = build(layout(lines))
    temp = sys.argv[2] + ".tmp"
    with open(temp, "wb") as target:
        target.write(data)
    import os
    os.replace(temp, sys.argv[2])


if __name__ == "__main__":
    main()
