#!/usr/bin/python3
"""Draws every picture of the program's pack and of a skin pack on one sheet,
each labelled with its name and size, for review by eye.
usage: contact_sheet.py PROGRAM_PACK SKIN_PACK OUT.png"""
import io
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from common import SANS_BOLD, SERIF_BOLD  # noqa: E402
from pack import Pack  # noqa: E402

SHEET_W = 1800
MAX_W, MAX_H = 420, 330  # larger pictures are shown reduced; the label keeps their size
PAD = 10


def pictures(pack):
    out = []
    for name, body in pack.of_type("JPEG"):
        out.append((str(name), Image.open(io.BytesIO(body)).convert("RGB")))
    for name, body in pack.of_type("BITMAP"):
        out.append(("bitmap %s" % name, Image.open(io.BytesIO(body)).convert("RGB")))
    return sorted(out, key=lambda p: (p[1].width * p[1].height < 40000, p[0].upper()))  # big ones first


def section(title, items, label_font, title_font):
    shown = []
    for name, img in items:
        w, h = img.size
        s = min(1.0, MAX_W / w, MAX_H / h)
        view = img.resize((max(1, int(w * s)), max(1, int(h * s))), Image.LANCZOS) if s < 1 else img
        if max(w, h) <= 24:
            view = img.resize((w * 3, h * 3), Image.NEAREST)  # tiny ones enlarged to be seen
        shown.append(("%s  %dx%d" % (name, w, h), view))
    rows, row, x = [], [], PAD
    for label, view in shown:
        cell_w = max(view.width, int(label_font.getlength(label))) + PAD
        if x + cell_w > SHEET_W and row:
            rows.append(row)
            row, x = [], PAD
        row.append((label, view, x))
        x += cell_w
    if row:
        rows.append(row)
    height = 40 + sum(max(v.height for _, v, _ in r) + 22 + PAD for r in rows)
    sheet = Image.new("RGB", (SHEET_W, height), (58, 62, 70))
    d = ImageDraw.Draw(sheet)
    d.text((PAD, 8), title, font=title_font, fill=(240, 228, 200))
    y = 40
    for r in rows:
        rh = max(v.height for _, v, _ in r)
        for label, view, x in r:
            sheet.paste(view, (x, y))
            d.rectangle((x - 1, y - 1, x + view.width, y + view.height), outline=(20, 20, 24))
            d.text((x, y + view.height + 4), label, font=label_font, fill=(230, 230, 230))
        y += rh + 22 + PAD
    return sheet


def main():
    program, skin, out = sys.argv[1:4]
    label_font = ImageFont.truetype(SANS_BOLD, 11)
    title_font = ImageFont.truetype(SERIF_BOLD, 22)
    parts = [section("Program pack: %s" % os.path.basename(program), pictures(Pack(program)), label_font, title_font),
             section("Skin pack: %s" % os.path.basename(skin), pictures(Pack(skin)), label_font, title_font)]
    sheet = Image.new("RGB", (SHEET_W, sum(p.height for p in parts)))
    y = 0
    for p in parts:
        sheet.paste(p, (0, y))
        y += p.height
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    sheet.save(out)
    print(out)


if __name__ == "__main__":
    main()
