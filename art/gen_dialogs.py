#!/usr/bin/python3
"""Generates every skinned dialog of the game: its face, the pictures of its
buttons, radio buttons and check boxes (lit and resting looks, and the greyed
look where a control can be refused), its pictures and icons, and its layout
script. One table entry per dialog; art/lib/dialog_style.py draws them all
in one style."""
import os
import sys
from dataclasses import dataclass, field

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from common import (BRASS, BRASS_DARK, BRASS_LIGHT, IVORY, IVORY_DARK, RESOURCES, save_jpeg,  # noqa: E402
                    to_image, write_crlf)
import dialog_style as ds  # noqa: E402
import flatpieces  # noqa: E402

PICTURES = os.path.join(RESOURCES, "pictures", "dialogs")
SCRIPTS = os.path.join(RESOURCES, "scripts")


# ---------------------------------------------------------------- script lines

@dataclass
class Button:
    """A push button: "jbut NAME id x y"."""
    name: str
    id: int
    x: int
    y: int
    w: int
    h: int
    text: str
    icon: object = None
    size: int = ds.BUTTON_SIZE

    def line(self):
        return "jbut %s %d %d %d" % (self.name, self.id, self.x, self.y)

    def pictures(self, face):
        lit, rest = ds.push_button(face, self.x, self.y, self.w, self.h, self.text, self.icon, self.size)
        return {self.name: lit, self.name + "_": rest}


@dataclass
class Choice:
    """A radio button or check box; with greyed set, a "jbutd" line and a
    third, greyed picture."""
    kind: str  # "radio" or "check"
    name: str
    id: int
    x: int
    y: int
    w: int
    h: int
    text: str = ""
    icon: object = None
    greyed: bool = False
    size: int = ds.LABEL_SIZE

    def line(self):
        return "%s %s %s %d %d %d" % ("jbutd" if self.greyed else "jbut", self.kind, self.name, self.id,
                                      self.x, self.y)

    def pictures(self, face):
        on, off = ds.choice(face, self.x, self.y, self.w, self.h, self.text, self.kind == "check", self.icon,
                            self.size)
        out = {self.name: on, self.name + "_": off}
        if self.greyed:
            out[self.name + "D"] = ds.disabled(off, face[self.y:self.y + self.h, self.x:self.x + self.w])
        return out


@dataclass
class Edit:
    """An edit over a well in the face: "edit NAME readonly id x1 y1 x2 y2
    text-colour background-colour"."""
    name: str
    readonly: int
    id: int
    box: tuple
    ink: tuple = (236, 226, 200)
    paper: tuple = (14, 10, 7)

    def line(self):
        return "edit %s %d %d %d %d %d %d %d %d %d %d %d %d" % (
            (self.name, self.readonly, self.id) + tuple(self.box) + tuple(self.ink) + tuple(self.paper))

    def decorate(self, face):
        return ds.well(face, self.box, self.paper)


@dataclass
class Static:
    """A label the dialog fills in: "static NAME x1 y1 x2 y2 R G B"; the face
    under it is a dark plaque so the text reads."""
    name: str
    box: tuple
    ink: tuple = (236, 226, 200)
    plaque: bool = True

    def line(self):
        return "static %s %d %d %d %d %d %d %d" % ((self.name,) + tuple(self.box) + tuple(self.ink))

    def decorate(self, face):
        if not self.plaque:
            return face
        x0, y0, x1, y1 = self.box
        return ds.recess(face, (x0 - 2, y0 - 1, x1 + 2, y1 + 1), radius=3, fill=(14, 10, 7), depth=0.8)


@dataclass
class Image:
    """A picture shown at a place: "image NAME x y"."""
    name: str
    x: int
    y: int
    draw: object  # function(face slice) -> picture

    def line(self):
        return "image %s %d %d" % (self.name, self.x, self.y)


@dataclass
class Raw:
    """A line given whole (views, list boxes); decorate paints what the face
    needs under it."""
    text: str
    decorate_fn: object = None

    def line(self):
        return self.text

    def decorate(self, face):
        return self.decorate_fn(face) if self.decorate_fn else face


@dataclass
class Label:
    """Engraved text on the face only; no script line."""
    text: str
    x: float
    y: float
    anchor: str = "ls"
    size: int = ds.LABEL_SIZE
    colour: tuple = ds.LABEL_COLOUR
    bold: bool = True

    def decorate(self, face):
        return ds.label(face, self.text, (self.x, self.y), self.size, self.colour, self.anchor, self.bold)


@dataclass
class Dialog:
    script: str
    face: str
    x: int
    y: int
    w: int
    h: int
    title: str
    items: list = field(default_factory=list)
    seed: int = 0
    panel: bool = True
    ornament: object = None  # function(face) -> face, for drawings of its own
    share_face: bool = False  # another script already made this face

    def lines(self):
        return ["face %s %d %d" % (self.face, self.x, self.y)] + [
            i.line() for i in self.items if not isinstance(i, Label)]


# ---------------------------------------------------------------- icons

def piece_icon(shape, white, size):
    rgb, cover = flatpieces.draw(shape(), flatpieces.WHITE if white else flatpieces.BLACK, size)
    return rgb, cover


# ---------------------------------------------------------------- the dialogs

def promotion(white):
    """Pawn reaching the last rank: the four pieces in the mover's colour.
    Both scripts share the face PROMOTETO."""
    letter = "W" if white else "B"
    shapes = [("Queen", flatpieces.queen), ("Rook", flatpieces.rook), ("Knight", flatpieces.knight),
              ("Bishop", flatpieces.bishop)]
    ys = (60, 99, 137, 175)
    items = [Choice("radio", "%s%d" % (letter, i + 1), 2001 + i, 118, y, 140, 34, text,
                    icon=piece_icon(shape, white, 30), size=16)
             for i, ((text, shape), y) in enumerate(zip(shapes, ys))]
    items += [Button("PROMOTE_OK", 2005, 83, 247, 56, 26, "OK"),
              Button("PROMOTE_CANCEL", 2006, 144, 247, 62, 26, "Cancel")]
    return Dialog("promotew" if white else "promoteb", "PROMOTETO", 280, 120, 289, 286, "Promote to", items,
                  seed=31, ornament=promotion_ornament, share_face=not white)


def promotion_ornament(img):
    """A brass medallion with the pawn that promotes and an arrow towards
    the choices, to the left of them."""
    h, w = img.shape[:2]
    cx, cy, r = 62, 135, 38
    img = ds.over(img, (0, 0, 0), 0.5 * ds.shift(ds.blur(ds.disc(h, w, cx, cy, r + 1), 2.0), 2, 2))
    rng = np.random.default_rng(8)
    metal = ds.brush_metal(h, w, BRASS, rng) * ds.vertical(h, w, (1.2,) * 3, (0.75,) * 3)
    img = ds.over(img, metal, ds.disc(h, w, cx, cy, r))
    img = ds.over(img, (40, 26, 14), ds.disc(h, w, cx, cy, r - 4))
    img = ds.over(img, (0, 0, 0), 0.5 * np.clip(ds.disc(h, w, cx, cy, r - 4) - ds.shift(ds.disc(h, w, cx, cy, r - 4),
                                                                                            2, 2), 0, 1))
    rgb, cover = flatpieces.draw(flatpieces.pawn(), flatpieces.WHITE, 48)
    brass_pawn = ds.vertical(48, 48, BRASS_LIGHT, BRASS_DARK)
    y0, x0 = cy - 25, cx - 24
    img[y0:y0 + 48, x0:x0 + 48] = ds.over(img[y0:y0 + 48, x0:x0 + 48], (0, 0, 0), 0.5 * ds.shift(cover, 1, 1))
    img[y0:y0 + 48, x0:x0 + 48] = ds.over(img[y0:y0 + 48, x0:x0 + 48], brass_pawn, cover)
    arrow = ds.shape_mask(h, w, lambda d, k: d.polygon(
        [(96 * k, 130 * k), (106 * k, 130 * k), (106 * k, 125 * k), (114 * k, 135 * k), (106 * k, 145 * k),
         (106 * k, 140 * k), (96 * k, 140 * k)], fill=255))
    return ds.over(img, BRASS, arrow)


def highlight():
    """Which squares the board marks; the check boxes carry no text, the
    face names them."""
    texts = ["Mark the picked-up piece and its drop square",
             "Mark every square the piece can reach",
             "Mark my best reply after the engine moves",
             "Let marks fade out (flat board)"]
    items = []
    for i, (text, cid, y) in enumerate(zip(texts, (2001, 2002, 2004, 2005), (47, 67, 87, 107))):
        items.append(Choice("check", "CHECK_BOX_%d" % (i + 1), cid, 94, y, 18, 18))
        items.append(Label(text, 120, y + 14))
    items += [Button("PREF_OK", 2008, 162, 172, 80, 24, "OK"),
              Button("PREF_CANCEL", 2009, 252, 172, 80, 24, "Cancel")]
    return Dialog("highlight", "highlight", 171, 212, 472, 206, "Highlights", items, seed=41,
                  ornament=lambda img: ds.flourish(img, 236, 152, 150))


def exit_dialog():
    items = [Label("Leave the game now?", 152, 60, anchor="ms", size=15, colour=IVORY),
             Button("OK_EXIT", 2000, 57, 74, 88, 26, "Exit"),
             Button("CANCEL_EXIT", 2001, 160, 74, 88, 26, "Play On")]
    return Dialog("exit", "EXITDLG", 280, 140, 305, 116, "Exit", items, seed=51, panel=False)


def globe_icon(size):
    c = size / 2 - 0.5
    r = size / 2 - 2

    def draw(d, k):
        w = int(1.6 * k)
        d.ellipse(((c - r) * k, (c - r) * k, (c + r) * k, (c + r) * k), outline=255, width=w)
        d.ellipse(((c - r * 0.45) * k, (c - r) * k, (c + r * 0.45) * k, (c + r) * k), outline=255, width=w)
        d.line(((c - r) * k, c * k, (c + r) * k, c * k), fill=255, width=w)
        d.line((c * k, (c - r) * k, c * k, (c + r) * k), fill=255, width=w)
    return ds.glyph_icon(draw, size, size)


def two_kings_icon(size):
    w_rgb, w_cov = flatpieces.draw(flatpieces.king(), flatpieces.WHITE, size)
    b_rgb, b_cov = flatpieces.draw(flatpieces.king(), flatpieces.BLACK, size)
    width = size + size // 2
    rgb = np.zeros((size, width, 3))
    cov = np.zeros((size, width))
    rgb[:, :size] = b_rgb * b_cov[..., None]
    cov[:, :size] = b_cov
    off = size // 2
    seg = cov[:, off:off + size]
    rgb[:, off:off + size] = rgb[:, off:off + size] * (1 - w_cov[..., None]) + w_rgb * w_cov[..., None]
    cov[:, off:off + size] = seg + w_cov * (1 - seg)
    # built premultiplied; the icon is straight colour with its coverage
    rgb = np.where(cov[..., None] > 0, rgb / np.maximum(cov, 1e-6)[..., None], 0)
    return rgb, cov


def new_game():
    items = [Button("WHITE", 2001, 65, 66, 170, 32, "Play White",
                    icon=piece_icon(flatpieces.king, True, 26)),
             Button("BLACK", 2000, 65, 107, 170, 32, "Play Black",
                    icon=piece_icon(flatpieces.king, False, 26)),
             Button("NEWNETWORK", 2003, 65, 144, 170, 32, "Network Game", icon=globe_icon(22)),
             Button("2PLAYER", 2004, 65, 181, 170, 32, "Two Players", icon=two_kings_icon(24)),
             Button("NEW_CANCEL", 2002, 106, 246, 88, 26, "Cancel")]
    return Dialog("new_game", "BLACK_WHITE", 280, 140, 300, 288, "New Game", items, seed=61,
                  ornament=lambda img: ds.flourish(img, 150, 229, 100))


def dialogs():
    return [promotion(True), promotion(False), highlight(), exit_dialog(), new_game()]


# ---------------------------------------------------------------- output

def build(dialog, made):
    """Face and control pictures of one dialog into made (name -> picture);
    a picture already made by another dialog must have the same size."""
    img = ds.face(dialog.w, dialog.h, dialog.title, dialog.seed, dialog.panel)
    if dialog.ornament:
        img = dialog.ornament(img)
    for item in dialog.items:
        if hasattr(item, "decorate"):
            img = item.decorate(img)
    pictures = {dialog.face: img}
    for item in dialog.items:
        if hasattr(item, "pictures"):
            pictures.update(item.pictures(img))
        elif isinstance(item, Image):
            pictures[item.name] = item.draw(img[item.y:, item.x:])
    for name, pic in pictures.items():
        if name in made:
            if made[name].shape != pic.shape:
                raise ValueError("%s: %s drawn at two sizes" % (dialog.script, name))
            continue
        made[name] = pic


def main():
    """Writes every dialog picture and script; returns their pack entries
    as (type, name, path relative to resources/)."""
    entries, made, order = [], {}, []
    for dialog in dialogs():
        before = set(made)
        build(dialog, made)
        order += [n for n in made if n not in before]
        write_crlf(os.path.join(SCRIPTS, dialog.script + ".txt"), dialog.lines())
        entries.append(("TXT", dialog.script, "scripts/%s.txt" % dialog.script))
    for name in order:
        save_jpeg(to_image(made[name]), os.path.join(PICTURES, name + ".jpg"), 95)
        entries.append(("JPEG", name, "pictures/dialogs/%s.jpg" % name))
    return entries


if __name__ == "__main__":
    main()
