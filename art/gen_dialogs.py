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
RUN_FILES = os.path.join(RESOURCES, "files")  # copied beside the game by the build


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
    sub: str = None

    def line(self):
        return "jbut %s %d %d %d" % (self.name, self.id, self.x, self.y)

    def pictures(self, face):
        lit, rest = ds.push_button(face, self.x, self.y, self.w, self.h, self.text, self.icon, self.size, self.sub)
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
    look: str = "socket"  # "socket": jewel or box and label; "plate": a button plate lit while checked;
    #                       "lamp": a bare round jewel

    def line(self):
        return "%s %s %s %d %d %d" % ("jbutd" if self.greyed else "jbut", self.kind, self.name, self.id,
                                      self.x, self.y)

    def pictures(self, face):
        if self.look == "plate":
            on, off = ds.push_button(face, self.x, self.y, self.w, self.h, self.text, self.icon, self.size)
        else:
            on, off = ds.choice(face, self.x, self.y, self.w, self.h, self.text,
                                self.kind == "check" and self.look != "lamp", self.icon, self.size)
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
    well: bool = True  # off where the face serves pages without this edit

    def line(self):
        return "edit %s %d %d %d %d %d %d %d %d %d %d %d %d" % (
            (self.name, self.readonly, self.id) + tuple(self.box) + tuple(self.ink) + tuple(self.paper))

    def decorate(self, face):
        return ds.well(face, self.box, self.paper) if self.well else face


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
    """A picture shown at a place: "image NAME x y", drawn over the face
    under it."""
    name: str
    x: int
    y: int
    w: int
    h: int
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
class Picture:
    """A picture that a view line or the dialog's code names; no line of its own."""
    name: str
    draw: object  # function() -> picture

    def pictures(self, face):
        return {self.name: self.draw()}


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
    slim: bool = False  # frame without inner line, for controls near the edge
    plain: bool = False  # panel without grain: its controls' pictures serve at more than one place

    def lines(self):
        return ["face %s %d %d" % (self.face, self.x, self.y)] + [
            i.line() for i in self.items if hasattr(i, "line")]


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
                  seed=31, ornament=promotion_ornament)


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


# ---------------------------------------------------------------- network dialogs

EDIT_INK = (236, 226, 200)
EDIT_PAPER = (14, 10, 7)
# The chat panes' colours and the server list's are the scripts' own.
PANE_INK, PANE_PAPER = (244, 156, 4), (0, 8, 65)
LIST_PAPER = (5, 13, 75)


def track(box):
    """The groove a scroll thumb runs in: the bar shows the face under it."""
    def draw(img):
        return ds.recess(img, box, radius=3, fill=(12, 8, 5), depth=0.8)
    return draw


def pane(box, paper, bar=None):
    def draw(img):
        img = ds.well(img, box, paper)
        return track(bar)(img) if bar else img
    return draw


def net_error():
    """Network notices, and the wait for an answer to an offer, where the
    button withdraws it: "Close" fits both."""
    items = [Static("msg", (20, 48, 380, 70)),
             Button("closecancel", 2000, 156, 84, 88, 26, "Close")]
    return Dialog("net_error", "ERROR_MSG", 200, 238, 400, 124, "Game Server", items, seed=71)


def net_ip():
    items = [Label("Your name", 106, 66, anchor="rs"), Label("Server", 106, 98, anchor="rs"),
             Edit("NAME", 0, 2002, (116, 52, 318, 70), EDIT_INK, EDIT_PAPER),
             Edit("IP1", 0, 2003, (116, 84, 318, 102), EDIT_INK, EDIT_PAPER),
             Button("SERV_LIST", 2004, 328, 80, 90, 26, "Servers..."),
             Button("CONNECT", 2000, 122, 124, 96, 26, "Connect"),
             Button("NET_CANCEL", 2001, 228, 124, 88, 26, "Cancel")]
    return Dialog("net_ip", "NET_IP", 180, 200, 440, 166, "Connect to Server", items, seed=72)


def registerdlg():
    items = [Label("Name", 116, 66, anchor="rs"), Label("Password", 116, 98, anchor="rs"),
             Label("Repeat it", 116, 130, anchor="rs"),
             Edit("NAME", 0, 2001, (126, 52, 350, 70), EDIT_INK, EDIT_PAPER),
             Edit("PASS1", 0, 2002, (126, 84, 350, 102), EDIT_INK, EDIT_PAPER),
             Edit("PASS2", 0, 2003, (126, 116, 350, 134), EDIT_INK, EDIT_PAPER),
             Button("NETMSG_OK", 2004, 106, 154, 88, 26, "OK"),
             Button("NET_CANCEL", 2005, 206, 154, 88, 26, "Cancel")]
    return Dialog("registerdlg", "RegisterDlg", 200, 190, 400, 196, "Player Account", items, seed=73)


def net_new():
    """An offer from another player: the static shows the player's name."""
    items = [Static("msg", (20, 46, 380, 68)),
             Label("offers you a game.", 200, 92, anchor="ms", size=15, colour=IVORY),
             Button("NET_ACCEPT", 2000, 52, 108, 96, 26, "Accept"),
             Button("DONT_ACCEPT", 2001, 152, 108, 96, 26, "Decline"),
             Button("NETNEW_CANCEL", 2002, 252, 108, 96, 26, "Cancel")]
    return Dialog("net_new", "NET_NEW", 200, 220, 400, 150, "Game Offer", items, seed=74)


def send_message():
    """A private message; REPLY is never shown, so it stands aside, clear of
    the pair the player uses."""
    items = [Button("CLOSECANCEL", 2000, 212, 86, 88, 26, "Close"),
             Button("SEND", 2001, 112, 86, 88, 26, "Send"),
             Button("REPLY", 2002, 316, 86, 72, 26, "Reply"),
             Edit("EDIT1", 0, 2001, (24, 50, 396, 70), EDIT_INK, EDIT_PAPER)]
    return Dialog("send_message", "SEND_MESSAGE", 190, 230, 420, 130, "Private Message", items, seed=75)


def dnt_agree():
    items = [Label("Your opponent declined the game.", 180, 62, anchor="ms", size=15, colour=IVORY),
             Button("NETMSG_OK", 2000, 136, 76, 88, 26, "OK")]
    return Dialog("dnt_agree", "DNT_AGREE_MSG", 220, 240, 360, 120, "Game Offer", items, seed=76)


def envelope_icon():
    """The players pane's message icon, on the pane's own colour."""
    w, h = 10, 14
    cover = ds.shape_mask(h, w, lambda d, k: (
        d.rectangle((0.5 * k, 3.5 * k, 9.5 * k, 10.5 * k), outline=255, width=int(1.1 * k)),
        d.line((0.8 * k, 3.8 * k, 5 * k, 7.6 * k, 9.2 * k, 3.8 * k), fill=255, width=int(1.1 * k))))
    return ds.over(np.zeros((h, w, 3)) + PANE_PAPER, BRASS_LIGHT, cover)


def offer_icon():
    """The players pane's offer icon: a small knight, on the pane's colour."""
    w, h = 10, 14
    rgb, cover = flatpieces.draw(flatpieces.knight(), flatpieces.WHITE, 12)
    img = np.zeros((h, w, 3)) + PANE_PAPER
    img[1:13, :] = ds.over(img[1:13, :], (255, 214, 120), cover[:, 1:11])
    return img


def slider_thumb():
    """The chat panes' scroll thumb, 13 x 22: a brass bar with grip lines."""
    w, h = 13, 22
    base = np.zeros((h, w, 3)) + (12, 8, 5)
    img = ds.plate(base, radius=3)
    for y in (8, 11, 14):
        img[y, 3:10] = BRASS_LIGHT
        img[y + 1, 3:10] = (40, 26, 14)
    return img


def chatdlg():
    """The chat window in the band above the perspective board, low enough
    that the far rank's tallest piece stands clear of it: page tabs over the
    text pane, sort tabs over the players pane, the chat line under the text
    pane. ONE only toggles (nothing reads it): a lamp with no words,
    promising nothing."""
    tabs = [("TOP20", 2000, 13, 70, "Top 20"), ("STATISTIC", 2001, 86, 78, "Statistics"),
            ("NEWS", 2002, 167, 62, "News"), ("CHAT", 2003, 232, 80, "Chat"),
            ("NAME", 2004, 346, 74, "By Name"), ("RATING", 2005, 423, 78, "By Rating")]
    items = [Choice("check", n, i, x, 3, w, 18, t, look="plate", size=13) for n, i, x, w, t in tabs]
    items += [Choice("check", "ONE", 2006, 316, 4, 16, 16, look="lamp"),
              Raw("view chatfield 13 24 312 82 244 156 4 0 8 65 SLIDER 316 24 331 82",
                  pane((13, 24, 312, 82), PANE_PAPER, (316, 24, 331, 82))),
              Raw("view players 346 24 482 104 244 156 4 0 8 65 SLIDER 486 24 501 104 netgame sendmessage",
                  pane((346, 24, 482, 104), PANE_PAPER, (486, 24, 501, 104))),
              Label("Say", 40, 101, anchor="rs", size=13),
              Edit("chatmessage", 0, 2007, (46, 88, 331, 104), EDIT_INK, EDIT_PAPER),
              Picture("netgame", offer_icon), Picture("sendmessage", envelope_icon), Picture("SLIDER", slider_thumb)]
    return Dialog("chatdlg", "CHATDLG", 148, 11, 508, 112, "", items, seed=77, panel=False, slim=True)


def servlist():
    buttons = [("ADD", 2000, "Add"), ("DEL", 2001, "Delete"), ("REN", 2002, "Rename"), ("USE", 2003, "Use"),
               ("SERVCANCEL", 2004, "Cancel")]
    items = [Label("Servers you know", 22, 58, size=13),
             Raw("listbox 22 65 222 197 5 13 75 180 181 52 153 136 127 186 31 57 SCROLL_BAR 228 65 246 199",
                 pane((22, 65, 222, 197), LIST_PAPER, (228, 65, 246, 199)))]
    items += [Button(n, i, 262, 65 + 28 * k + (8 if n == "SERVCANCEL" else 0), 96, 24, t)
              for k, (n, i, t) in enumerate(buttons)]
    return Dialog("servlist", "NETSERV", 210, 170, 380, 226, "Game Servers", items, seed=78)


def netoptions():
    """The name and its local rating, and how the player likes to find an
    opponent. The edit RATING holds the name and OPPONENT the rating: the
    names are the script's."""
    radios = [("RADIO_RAND", 2000, "Play a random opponent"), ("RADIO_WAIT", 2001, "Wait for offers"),
              ("RADIO_SELECT", 2002, "Choose my opponent")]
    items = [Choice("radio", n, i, 70, 48 + 22 * k, 220, 20, t) for k, (n, i, t) in enumerate(radios)]
    items += [Label("Name", 106, 136, anchor="rs"), Label("Rating", 106, 166, anchor="rs"),
              Edit("RATING", 0, 2007, (116, 122, 336, 140), EDIT_INK, EDIT_PAPER),
              Edit("OPPONENT", 1, 2007, (116, 152, 196, 170), EDIT_INK, EDIT_PAPER),
              Button("RESET", 2004, 206, 148, 130, 26, "Look Up"),
              Button("SOK", 2005, 96, 196, 84, 22, "OK"),
              Button("SCANCEL", 2006, 200, 196, 84, 22, "Cancel")]
    return Dialog("netoptions", "netoptions", 210, 170, 380, 236, "Network Options", items, seed=79)


# ---------------------------------------------------------------- settings dialogs

def caption(text, size=13, colour=ds.LABEL_COLOUR):
    """An image line's picture: a caption over the face under it, with a
    brass rule along its foot over the columns of the edit below it."""
    def draw(base):
        img = ds.label(base, text, (1, base.shape[0] - 5), size, colour)
        return ds.brass_rule(img, 24, 103, base.shape[0] - 2)
    return draw


def settings_face(script, face, title, boxes, extra=(), flourish_y=None):
    """The 472 x 206 settings faces share one background, so the bare check
    boxes CHECK_BOX_1..5, cut from whichever face comes first, sit on every
    one of them without a seam; the face names each box."""
    items = []
    for name, cid, text in boxes:
        y = 47 + 20 * len([i for i in items if isinstance(i, Choice)])
        items.append(Choice("check", name, cid, 94, y, 18, 18))
        items.append(Label(text, 120, y + 14))
    items += list(extra)
    items += [Button("PREF_OK", 2008, 162, 172, 80, 22, "OK"),
              Button("PREF_CANCEL", 2009, 252, 172, 80, 22, "Cancel")]
    return Dialog(script, face, 171, 212, 472, 206, title, items, seed=41,
                  ornament=(lambda img: ds.flourish(img, 236, flourish_y, 150)) if flourish_y else None)


def highlight():
    """Which squares the board marks."""
    return settings_face("highlight", "highlight", "Highlights", [
        ("CHECK_BOX_1", 2001, "Mark the picked-up piece and its drop square"),
        ("CHECK_BOX_2", 2002, "Mark every square the piece can reach"),
        ("CHECK_BOX_3", 2004, "Mark my best reply after the engine moves"),
        ("CHECK_BOX_4", 2005, "Let marks fade out (flat board)")], flourish_y=152)


def preferences():
    return settings_face("preferences", "PREFERENCES1", "Preferences", [
        ("CHECK_BOX_1", 2007, "Show the engine's move before it is made"),
        ("CHECK_BOX_2", 2003, "Let the engine resign a lost game"),
        ("CHECK_BOX_3", 2004, "Play opening moves from the book"),
        ("CHECK_BOX_4", 2005, "Let the engine think on my time"),
        ("CHECK_BOX_5", 2006, "Vary the engine's choice of moves")], flourish_y=159)


def soundfx():
    folder = (58, 133, 388, 150)
    return settings_face("soundfx", "soundfx", "Sound", [
        ("CHECK_PIECE", 2007, "Sound after every move"),
        ("CHECK_SPEECH", 2003, "Speak the moves"),
        ("CHECK_MUSIC", 2004, "Play music from this folder:")],
        [Edit("FOLDER", 0, 2007, folder, EDIT_INK, EDIT_PAPER),
         Button("PATH", 2005, 394, 132, 62, 22, "Browse", size=13)])


def visualfx():
    return settings_face("visualfx", "VISUALFX", "Visual Effects", [
        ("CHECK_BOX_1", 2001, "Shadows under the pieces"),
        ("CHECK_BOX_2", 2002, "Reflections of the pieces in the board"),
        ("CHECK_BOX_3", 2003, "Smooth scaling of the pieces"),
        ("CHECK_BOX_4", 2004, "Show the engine's move before it is made"),
        ("CHECK_BOX_5", 2005, "Glowing face buttons")], flourish_y=159)


# The search-limit pages share the face FSEARCH, whose controls differ from
# page to page: their edits are plain fields with a caption picture above,
# since a well on the face would show on the pages without that edit.
LIMIT_INK, LIMIT_PAPER = (255, 222, 140), (10, 7, 5)
PRIMARY_KINDS = ["Fixed depth", "Time per move", "Whole game in", "Moves in a time"]
SECONDARY_KINDS = ["No further limit", "Whole game in", "Moves in a time"]


def limit_edits(moves_page):
    """The edits of a limit page; their ids lie outside the buttons' range, so
    a double click in one is no button press."""
    if not moves_page:
        return [Edit("PLY", 0, 1101, (315, 85, 390, 100), LIMIT_INK, LIMIT_PAPER, well=False)]
    return [Edit("PLY", 0, 1101, (315, 69, 390, 85), LIMIT_INK, LIMIT_PAPER, well=False),
            Edit("MINUTES", 0, 1102, (315, 109, 390, 125), LIMIT_INK, LIMIT_PAPER, well=False)]


def search_page(page):
    """SEARCH1..SEARCH4: the kind of limit on the left, its values on the
    right. On SEARCH4 the place SECONDARY is given shares PRESETS' place; it
    moves under the radio button of its own kind so both can be pressed."""
    moves_page = page == 4
    radios = [Choice("radio", "RADIO_BUTT_%d" % (k + 1), 2000 + k, 76 if moves_page else 83,
                     (48 if moves_page else 60) + 20 * k, 190, 18, PRIMARY_KINDS[k]) for k in range(4 if moves_page
                                                                                            else 3)]
    items = radios + limit_edits(moves_page)
    if moves_page:
        items.append(Button("SECONDARY", 2004, 96, 134, 150, 24, "After the Moves...", size=13))
    items += [Button("SOK", 2005, 159, 173, 84, 22, "OK"), Button("SCANCEL", 2006, 250, 173, 84, 22, "Cancel"),
              Button("PRESETS", 2010, 288, 137, 110, 24, "Presets...")]
    if moves_page:
        items += [Image("moves", 289, 50, 110, 18, caption("Moves")),
                  Image("minutes", 289, 90, 110, 18, caption("in minutes"))]
    else:
        name, text = [("ply", "Depth in plies"), ("secpermov", "Seconds a move"),
                      ("minpergame", "Minutes a game")][page - 1]
        items.append(Image(name, 289, 65, 110, 18, caption(text)))
    return Dialog("SEARCH%d" % page, "FSEARCH", 171, 212, 472, 206, "Search Limits", items, seed=43, plain=True)


def secondary_page(page):
    """SECONDARY1..3, the limit after a moves-in-time period. The dialog keeps
    the face of the page it opened on, so all three name SECONDARY_S."""
    radios = [Choice("radio", "RADIO_BUTT2_%d" % (k + 1), 2000 + k, 96, 59 + 20 * k, 180, 18, SECONDARY_KINDS[k])
              for k in range(3)]
    items = radios
    if page == 2:
        items = items + limit_edits(False) + [Image("MINPERGAME2", 289, 65, 110, 18, caption("Minutes a game"))]
    elif page == 3:
        items = items + limit_edits(True) + [Image("moves2", 289, 50, 110, 18, caption("Then moves")),
                                             Image("minutes2", 289, 90, 110, 18, caption("in minutes"))]
    items = items[:3] + [Button("SECONDARY_OK", 2003, 159, 173, 84, 22, "OK"),
                         Button("SECONDARY_CANCEL", 2004, 250, 173, 84, 22, "Cancel")] + items[3:]
    return Dialog("SECONDARY%d" % page, "SECONDARY_S", 171, 212, 472, 206, "After the First Moves", items,
                  seed=43, plain=True)


def aipresets():
    """Ready-made levels; MASTER is the top level, a whole game in 100 minutes."""
    levels = [("EASY", 2000, 69, "Easy", "depth of 1 ply"), ("MID", 2001, 107, "Medium", "depth of 3 plies"),
              ("HD", 2002, 143, "Hard", "100 seconds a move"), ("MASTER", 2003, 181, "Master", "game in 100 minutes")]
    items = [Button(n, i, 58, y, 170, 32, t, sub=sub) for n, i, y, t, sub in levels]
    items.append(Button("AICANCEL", 2004, 105, 248, 76, 24, "Cancel"))
    return Dialog("aipresets", "AI_PRESETS", 280, 120, 286, 286, "Presets", items, seed=44,
                  ornament=lambda img: ds.flourish(img, 143, 232, 96))


def slot_dialog(saving, board):
    """The six slots: the given edits step three pixels left per row, and the
    wells and slot numbers follow them."""
    script = ("save" if saving else "load") + ("board" if board else "")
    face = "SAVE_DLG1" if saving else "LOAD_DLG1"
    paper = (0, 9, 71)
    items = [Button("SAVE_CANCEL1", 2007, 144, 294, 100, 26, "Close"),
             Button("GAME_POSITION", 2008, 110, 250, 118, 28, "Position Editor", size=13)]
    for n in range(6):
        x, y = 56 - 3 * n, 50 + 30 * n
        items.append(Edit("EDIT%d" % (n + 1), 0, 2001 + n, (x, y, x + 292, y + 18), (222, 246, 14), paper))
        items.append(Label(str(n + 1), x - 8, y + 14, anchor="rs", size=14, colour=ds.BRASS))
    items.append(Label("Type a name, then press Enter" if saving else "Click a slot, then press Enter",
                       36, 242, size=13))
    if saving:
        items.append(Image("SAVE_MSG", 232, 226, 100, 22, saved_stamp))
    return Dialog(script, face, 215, 165, 388, 334, "Save to a Slot" if saving else "Load from a Slot", items,
                  seed=45 if saving else 46)


def saved_stamp(base):
    lit, _ = ds.push_button(np.asarray(base), 0, 0, base.shape[1], base.shape[0], "Saved", size=13)
    return lit


# ---------------------------------------------------------------- position editor

SQUARE_LIGHT, SQUARE_DARK = (232, 210, 166), (120, 80, 48)
EDITOR_BOARD = (43, 59, 34)  # left, top, cell: the view 43 59 315 335 draws cells of width div 8, height div 8
PALETTE = [("king", flatpieces.king), ("queen", flatpieces.queen), ("bishop", flatpieces.bishop),
           ("knight", flatpieces.knight), ("rook", flatpieces.rook), ("pawn", flatpieces.pawn)]
PALETTE_Y = (51, 91, 128, 164, 197, 228)


def editor_board(img):
    """The small board's squares, a8 at the top left, in a brass frame; the
    view draws this slice of the face under the pieces."""
    x0, y0, cell = EDITOR_BOARD
    size = 8 * cell
    img = ds.recess(img, (x0 - 5, y0 - 5, x0 + size + 5, y0 + 276 + 5), radius=3, fill=(30, 20, 12))
    rng = np.random.default_rng(12)
    light = ds.wood(size, size, (206, 178, 132), SQUARE_LIGHT, rng, ring=7, figure=0.4)
    dark = ds.wood(size, size, (92, 58, 34), SQUARE_DARK, rng, ring=5, figure=0.4)
    yy, xx = np.mgrid[0:size, 0:size] // cell
    img[y0:y0 + size, x0:x0 + size] = np.where(((xx + yy) % 2 == 0)[..., None], light, dark)
    img = ds.brass_rule(img, x0 - 2, x0 + size + 2, y0 - 2, 2)
    img[y0 + size:y0 + 277, x0:x0 + size] = img[y0 + size:y0 + 277, x0:x0 + size] * 0 + (40, 27, 16)
    img = ds.brass_rule(img, x0 - 2, x0 + size + 2, y0 + 277, 2)
    img[y0 - 2:y0 + 279, x0 - 2:x0] = BRASS_DARK
    img[y0 - 2:y0 + 279, x0 + size:x0 + size + 2] = BRASS_DARK
    for i in range(8):
        img = ds.label(img, "abcdefgh"[i], (x0 + cell * i + cell / 2, y0 + 291), 11, BRASS, anchor="ms")
        img = ds.label(img, str(8 - i), (x0 - 11, y0 + cell * i + cell / 2 + 4), 11, BRASS, anchor="ms")
    return img


def gameposition():
    items = [Button("INITPOS", 2000, 44, 355, 88, 24, "Initial", size=13),
             Button("CURRGAME", 2001, 137, 355, 96, 24, "From Game", size=13),
             Button("CLEARALL", 2002, 240, 355, 104, 24, "Clear Board", size=13),
             Button("START", 2004, 118, 391, 150, 26, "Start Game"),
             Button("LOAD", 2005, 278, 391, 60, 26, "Open", size=13),
             Button("SAVE", 2006, 342, 391, 50, 26, "Save", size=13),
             Button("CLOSE", 2030, 397, 391, 62, 26, "Close", size=13),
             Button("QUICLOAD", 2031, 371, 355, 36, 24, "Load", size=11),
             Button("QUICSAVE", 2032, 409, 355, 36, 24, "Save", size=11),
             Choice("radio", "ERE", 2008, 372, 262, 52, 28, "", look="plate", icon=eraser_icon())]
    for colour, x, base in (("B", 398, 2010), ("W", 364, 2020)):
        for k, ((_, shape), y) in enumerate(zip(PALETTE, PALETTE_Y)):
            items.append(Choice("radio", "%s%dE" % (colour, k + 1), base + k, x, y, 32, 30, greyed=True,
                                look="plate", icon=piece_icon(shape, colour == "W", 26)))
    items += [Choice("check", "BW", 2037, 358, 314, 104, 20, "Black to move", size=12),
              Raw("view 43 59 315 335"),
              Label("SLOTS", 408, 351, anchor="ms", size=10, colour=BRASS),
              Label("BOARD FILE", 335, 430, anchor="ms", size=10, colour=BRASS)]
    return Dialog("gameposition", "GAMEPOSITION", 167, 72, 476, 440, "Position Editor", items, seed=47,
                  ornament=editor_board)


def eraser_icon():
    """A cross: the eraser empties the squares it is put on."""
    size = 16
    return ds.glyph_icon(lambda d, k: (d.line((2 * k, 2 * k, 14 * k, 14 * k), fill=255, width=int(2.6 * k)),
                                       d.line((14 * k, 2 * k, 2 * k, 14 * k), fill=255, width=int(2.6 * k))),
                         size, size, (236, 120, 80))


# ---------------------------------------------------------------- skins, history, clips

def arrow_icon(up):
    size = 18
    pts = [(9, 3), (16, 14), (2, 14)] if up else [(9, 15), (16, 4), (2, 4)]
    return ds.glyph_icon(lambda d, k: d.polygon([(x * k, y * k) for x, y in pts], fill=255), size, size)


def skins():
    """Which skin pack each part of the board comes from: the preview above,
    the part below it, next and previous pack at the right."""
    items = [Choice("radio", "BOARD", 2000, 57, 179, 110, 20, "Board"),
             Choice("radio", "2DPIECES", 2001, 296, 179, 104, 20, "2D Pieces"),
             Choice("radio", "3DPIECES", 2002, 174, 179, 116, 20, "3D Pieces"),
             Button("UP", 2003, 405, 93, 44, 40, "", icon=arrow_icon(True)),
             Button("DOWN", 2004, 405, 147, 44, 40, "", icon=arrow_icon(False)),
             Button("SKINOK", 2005, 163, 219, 80, 24, "OK"),
             Button("SKINCANCEL", 2006, 252, 219, 80, 24, "Cancel"),
             Raw("view 43 48 400 177", lambda img: ds.well(img, (43, 48, 400, 177), (45, 72, 149))),
             Label("Next", 427, 87, anchor="ms", size=11, colour=BRASS),
             Label("Previous", 427, 200, anchor="ms", size=11, colour=BRASS)]
    return Dialog("skins", "SKIN_DLG", 171, 212, 472, 258, "Skins", items, seed=48)


def history():
    """The moves of the game in pairs: an ivory score sheet the list is written
    on (the list draws grey text on the face under it), the thumb's groove
    beside it."""
    def sheet(img):
        img = ds.recess(img, (40, 45, 182, 248), radius=3, fill=IVORY, depth=0.8)
        h, w = img.shape[:2]
        yy = np.linspace(0, 1, h)[:, None, None]
        paper = np.array((240, 232, 208), float) * (1 - yy) + np.array((226, 214, 184), float) * yy
        img[47:246, 42:180] = paper[47:246] * np.ones((1, 138, 1))
        return track((183, 48, 198, 249))(img)
    items = [Button("HISTORY_OK", 2000, 76, 258, 88, 26, "Close")]
    return Dialog("history", "HISTORY", 280, 150, 240, 300, "Moves", items, seed=49, ornament=sheet)


def avidlg():
    """The clip theatre: the whole face, the clip centred on a dark screen."""
    def screen(img):
        img = ds.recess(img, (76, 56, 724, 544), radius=8, fill=(6, 4, 3), depth=1.2)
        return ds.engraved_text(img, "Quorvel", ds.font(ds.SERIF_BOLD_ITALIC, 22), (400, 28), colour=BRASS,
                                anchor="ms", glow=(90, 60, 20))
    items = [Button("AVI_OK", 2000, 700, 560, 84, 26, "Close")]
    return Dialog("avidlg", "AVIDLG", 0, 0, 800, 600, "", items, seed=50, panel=False, ornament=screen)


def splash():
    """The start-up picture, 400 x 300: the game's name between two kings,
    a rank of squares under it."""
    w, h = 400, 300
    img = ds.face(w, h, "", 52, panel=False)
    img = ds.recess(img, (16, 16, w - 16, h - 16), radius=6, fill=(16, 10, 7), depth=1.0)
    yy, xx = np.mgrid[0:h, 0:w]
    glow = np.exp(-(((xx - w / 2) / 150.0) ** 2 + ((yy - 146) / 80.0) ** 2))
    img = ds.over(img, (70, 44, 20), 0.55 * glow * ds.rounded(h, w, (18, 18, w - 18, h - 18), 5))
    for white, x in ((True, 26), (False, w - 26 - 92)):
        rgb, cover = flatpieces.draw(flatpieces.king(), flatpieces.WHITE if white else flatpieces.BLACK, 92)
        y = 128
        img[y:y + 92, x:x + 92] = ds.paste_icon(img[y:y + 92, x:x + 92], rgb, cover)
    img = ds.engraved_text(img, "CHESS", ds.font(ds.SERIF_BOLD, 14), (w / 2, 88), colour=IVORY_DARK, anchor="ms")
    img = ds.engraved_text(img, "Quorvel", ds.font(ds.SERIF_BOLD_ITALIC, 58), (w / 2, 166), colour=BRASS,
                           anchor="ms", glow=(110, 70, 20))
    img = ds.flourish(img, w / 2, 186, 70)
    img = ds.engraved_text(img, "THE GENTLEMAN'S GAME", ds.font(ds.SERIF_BOLD, 12), (w / 2, 211), colour=BRASS_DARK,
                           anchor="ms", depth=0.6)
    cell, x0, y0 = 14, w / 2 - 56, 236
    img = ds.recess(img, (int(x0) - 2, y0 - 2, int(x0) + 8 * cell + 2, y0 + cell + 2), radius=1, fill=BRASS_DARK)
    for i in range(8):
        img[y0:y0 + cell, int(x0) + i * cell:int(x0) + (i + 1) * cell] = SQUARE_LIGHT if i % 2 == 0 else SQUARE_DARK
    return img


def dialogs():
    return [promotion(True), promotion(False), highlight(), exit_dialog(), new_game(),
            net_error(), net_ip(), registerdlg(), net_new(), send_message(), dnt_agree(), chatdlg(), servlist(),
            netoptions(),
            preferences(), soundfx(), visualfx()] + [search_page(p) for p in (1, 2, 3, 4)] + [
            secondary_page(p) for p in (1, 2, 3)] + [
            aipresets(), slot_dialog(True, False), slot_dialog(False, False), slot_dialog(True, True),
            slot_dialog(False, True), gameposition(), skins(), history(), avidlg()]


# ---------------------------------------------------------------- output

def build(dialog, made):
    """Face and control pictures of one dialog into made (name -> picture);
    a picture already made by another dialog keeps its first drawing and
    must have the same size."""
    img = ds.face(dialog.w, dialog.h, dialog.title, dialog.seed, dialog.panel, dialog.slim, dialog.plain)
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
            pictures[item.name] = item.draw(img[item.y:item.y + item.h, item.x:item.x + item.w].copy())
    for name, pic in pictures.items():
        # the game finds pictures whatever their case: one picture per name
        known = next((n for n in made if n.upper() == name.upper()), None)
        if known:
            if made[known].shape != pic.shape:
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
    # read from the folder the game runs from, not packed
    save_jpeg(to_image(splash()), os.path.join(RUN_FILES, "logo.jpg"), 92)
    return entries


if __name__ == "__main__":
    main()
