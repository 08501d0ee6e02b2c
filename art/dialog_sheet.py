#!/usr/bin/python3
"""Draws every skinned dialog of the program's pack the way the game puts it
together from its layout script: the face, its buttons, image pictures, edit
and list wells in their colours, statics with sample text. Each dialog is
shown twice, at rest and with every button in its lit look (greyed-capable
buttons a third time, greyed), at twice the size for review by eye.
usage: dialog_sheet.py PROGRAM_PACK OUT_DIR
writes OUT_DIR/dialogs.png (all of them) and OUT_DIR/dialogs/<script>.png"""
import io
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from common import SANS_BOLD, SERIF, SERIF_BOLD  # noqa: E402
from pack import Pack  # noqa: E402

# scripts that are not dialogs
NOT_DIALOGS = {"BUTTONS", "DIGITS", "ANIM"}
PAD = 16
SCALE = 2


class Source:
    def __init__(self, path):
        self.pack = Pack(path)

    def picture(self, name):
        try:
            return Image.open(io.BytesIO(self.pack.find("JPEG", name))).convert("RGB")
        except KeyError:
            return None

    def scripts(self):
        out = []
        for name, body in self.pack.of_type("TXT"):
            if str(name).upper() not in NOT_DIALOGS:
                out.append((str(name), body.decode("latin-1")))
        return sorted(out, key=lambda s: s[0].lower())


def compose(src, text, look):
    """look: "rest", "lit" or "grey"."""
    lines = [l for l in text.split("\r\n") if l.strip()]
    face = src.picture(lines[0].split()[1])
    if face is None:
        return None
    img = face.copy()
    d = ImageDraw.Draw(img)
    small = ImageFont.truetype(SANS_BOLD, 13)
    for line in lines[1:]:
        w = line.split()
        if not w:
            continue
        if w[0] in ("jbut", "jbutd"):
            name, x, y = w[-4], int(w[-2]), int(w[-1])
            pic = src.picture(name + ("D" if look == "grey" and w[0] == "jbutd" else
                                      "" if look == "lit" else "_"))
            if pic is None:
                pic = src.picture(name + "_")
            if pic is not None:
                img.paste(pic, (x, y))
        elif w[0] == "image":
            pic = src.picture(w[1])
            if pic is not None:
                img.paste(pic, (int(w[2]), int(w[3])))
        elif w[0] == "edit":
            x1, y1, x2, y2 = map(int, w[4:8])
            ink, paper = tuple(map(int, w[8:11])), tuple(map(int, w[11:14]))
            d.rectangle((x1, y1, x2 - 1, y2 - 1), fill=paper)
            f = ImageFont.truetype(SERIF, max(8, int((y2 - y1) * 0.8)))
            d.text((x1 + 1, y1), "%s" % w[1].lower(), font=f, fill=ink)
        elif w[0] == "static":
            x1, y1, x2, y2 = map(int, w[2:6])
            colour = tuple(map(int, w[6:9]))
            d.text(((x1 + x2) // 2 + 1, y1 + 6), "static " + w[1], font=small, fill=(0, 0, 0), anchor="ma")
            d.text(((x1 + x2) // 2, y1 + 5), "static " + w[1], font=small, fill=colour, anchor="ma")
        elif w[0] == "listbox":
            n = list(map(int, w[1:17]))
            x1, y1, x2, y2 = n[0:4]
            back, ink = tuple(n[4:7]), tuple(n[7:10])
            d.rectangle((x1, y1, x2 - 1, y2 - 1), fill=back)
            for i in range(4):
                d.text((x1 + 2, y1 + 1 + 16 * i), "server %d" % i, font=small, fill=ink)
            thumb = src.picture(w[17])
            if thumb is not None:
                sx1, sy1, sx2 = int(w[18]), int(w[19]), int(w[20])
                img.paste(thumb, (sx1 + (sx2 - sx1 - thumb.width) // 2, sy1))
        elif w[0] == "view" and w[1].isdigit():
            pass  # a view the dialog's code draws over the face (the editor's board, the skins preview)
        elif w[0] == "view":
            # the chat panes: rectangle, colours, then the thumb picture and its bar
            n = list(map(int, w[2:12]))
            x1, y1, x2, y2 = n[0:4]
            ink, paper = tuple(n[4:7]), tuple(n[7:10])
            d.rectangle((x1, y1, x2 - 1, y2 - 1), fill=paper)
            rows = ["Ann(1520)1", "Bob(1480)0", "Carla(1390)1"] if w[1] == "players" else \
                   ["Bob:good game", "Ann:anyone for a game?"]
            for k, row in enumerate(rows):
                d.text((x1 + 1, y1 + 16 * k), row if w[1] != "players" else row.split("(")[0], font=small,
                       fill=ink)
                if w[1] == "players":
                    d.text((x1 + 77, y1 + 16 * k), "(%s)" % row.split("(")[1][:4], font=small, fill=ink)
                    for icon, at, shown in ((w[18], 106, True), (w[17], 116, row[-1] == "1")):
                        pic = src.picture(icon)
                        if pic is not None and shown:
                            img.paste(pic, (x1 + at, y1 + 16 * k))
            thumb = src.picture(w[12])
            if thumb is not None:
                sx1, sy1, sx2 = int(w[13]), int(w[14]), int(w[15])
                img.paste(thumb, (sx1 + (sx2 - sx1 - thumb.width) // 2, sy1))
    shadowed = Image.new("RGB", (img.width + 1, img.height + 1), (0, 0, 0))
    shadowed.paste(img, (0, 0))
    return shadowed.resize((shadowed.width * SCALE, shadowed.height * SCALE), Image.NEAREST)


def main():
    pack_path, out_dir = sys.argv[1:3]
    src = Source(pack_path)
    single = os.path.join(out_dir, "dialogs")
    os.makedirs(single, exist_ok=True)
    title_font = ImageFont.truetype(SERIF_BOLD, 22)
    blocks = []
    for name, text in src.scripts():
        looks = ["rest", "lit"] + (["grey"] if "\r\njbutd " in text else [])
        views = [v for v in (compose(src, text, look) for look in looks) if v is not None]
        if views:
            one = Image.new("RGB", (sum(v.width + PAD for v in views) + PAD, max(v.height for v in views) + 2 * PAD),
                            (58, 62, 70))
            x = PAD
            for v in views:
                one.paste(v, (x, PAD))
                x += v.width + PAD
            one.save(os.path.join(single, name + ".png"))
            blocks.append((name + "   (" + text.split("\r\n")[0] + ")", views))
    width = max(sum(v.width + PAD for v in views) + PAD for _, views in blocks)
    width = min(max(width, 1200), 3400)
    rows, y = [], 0
    for title, views in blocks:
        x, rh = PAD, 0
        placed = []
        for v in views:
            if x + v.width > width and placed:
                y += rh + PAD
                x, rh = PAD, 0
            placed.append((v, x, y + 34))
            x += v.width + PAD
            rh = max(rh, v.height + 34)
        rows.append((title, y, placed))
        y += rh + PAD
    sheet = Image.new("RGB", (width, y + PAD), (58, 62, 70))
    d = ImageDraw.Draw(sheet)
    for title, ty, placed in rows:
        d.text((PAD, ty + 6), title, font=title_font, fill=(240, 228, 200))
        for v, x, vy in placed:
            sheet.paste(v, (x, vy))
    out = os.path.join(out_dir, "dialogs.png")
    sheet.save(out)
    print(out)


if __name__ == "__main__":
    main()
