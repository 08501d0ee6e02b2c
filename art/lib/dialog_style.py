"""The look every dialog shares: a walnut panel in a brass frame with an
engraved title, push buttons, radio buttons and check boxes in their resting
and lit looks, wells for edits and lists, and the greyed look of a control
that cannot be chosen.

Pictures are float RGB arrays (height x width x 3). A control's pictures are
painted over the slice of its dialog's face under it, so they sit on the face
without a seam; shapes are drawn four times larger and reduced for clean
edges."""
import numpy as np
from PIL import Image, ImageDraw

from common import (BRASS, BRASS_DARK, BRASS_LIGHT, IVORY, IVORY_DARK, LIT_AMBER, SERIF, SERIF_BOLD,  # noqa: F401
                    SERIF_BOLD_ITALIC, blur, brush_metal, engraved_text, font, over, text_mask, wood)

SS = 4  # supersampling factor of drawn shapes

TITLE_SIZE = 16
LABEL_SIZE = 14
BUTTON_SIZE = 14
PANEL_FILL = (27, 18, 12)     # the inner panel the controls sit on
PANEL_BOTTOM = 10             # panel edge above the face's bottom: 206-high faces have buttons at 172
LABEL_COLOUR = IVORY_DARK
LIT_LABEL = (255, 244, 214)
GLOW = (150, 96, 30)


# ---------------------------------------------------------------- drawing helpers

def shape_mask(h, w, draw):
    """Coverage of a shape drawn by draw(ImageDraw, k) at SS times the size."""
    m = Image.new("L", (w * SS, h * SS), 0)
    draw(ImageDraw.Draw(m), SS)
    return np.asarray(m.resize((w, h), Image.LANCZOS), float) / 255.0


def rounded(h, w, box, radius):
    x0, y0, x1, y1 = box
    return shape_mask(h, w, lambda d, k: d.rounded_rectangle((x0 * k, y0 * k, x1 * k - 1, y1 * k - 1),
                                                             radius * k, fill=255))


def disc(h, w, cx, cy, r):
    return shape_mask(h, w, lambda d, k: d.ellipse(((cx - r) * k, (cy - r) * k, (cx + r) * k, (cy + r) * k),
                                                   fill=255))


def shift(m, dy, dx):
    out = np.zeros_like(m)
    h, w = m.shape
    ys, yd = (slice(0, h - dy), slice(dy, h)) if dy >= 0 else (slice(-dy, h), slice(0, h + dy))
    xs, xd = (slice(0, w - dx), slice(dx, w)) if dx >= 0 else (slice(-dx, w), slice(0, w + dx))
    out[yd, xd] = m[ys, xs]
    return out


def vertical(h, w, top, bottom):
    t = np.linspace(0, 1, h)[:, None, None]
    return np.broadcast_to(np.asarray(top, float) * (1 - t) + np.asarray(bottom, float) * t, (h, w, 3))


def recess(img, box, radius=4, fill=(10, 7, 5), depth=1.0):
    """A panel sunk into the wood: shadow at the top left, a brass lip at the
    bottom right."""
    h, w = img.shape[:2]
    m = rounded(h, w, box, radius)
    out = over(img, fill, m)
    inner = np.clip(m - shift(m, 2, 2), 0, 1)
    out = over(out, (0, 0, 0), 0.75 * depth * blur(inner, 1.2))
    out = over(out, BRASS, 0.6 * depth * np.clip(shift(m, 1, 1) - m, 0, 1))
    return over(out, (0, 0, 0), 0.6 * depth * np.clip(shift(m, -1, -1) - m, 0, 1))


def brass_rule(img, x0, x1, y, thick=1, seed=0):
    rng = np.random.default_rng(seed + x0 * 7 + y)
    band = brush_metal(thick, x1 - x0, BRASS, rng)
    band[0] = np.minimum(255, band[0] * 1.3)
    img[y:y + thick, x0:x1] = band
    img[y + thick:y + thick + 1, x0:x1] *= 0.55
    return img


def diamond(img, cx, cy, r, colour):
    h, w = img.shape[:2]
    m = shape_mask(h, w, lambda d, k: d.polygon([(cx * k, (cy - r) * k), ((cx + r) * k, cy * k),
                                                 (cx * k, (cy + r) * k), ((cx - r) * k, cy * k)], fill=255))
    return over(img, colour, m)


def flourish(img, cx, cy, half):
    """A brass rule broken by a diamond, the face's ornament."""
    img = brass_rule(img, int(cx - half), int(cx - 7), cy)
    img = brass_rule(img, int(cx + 7), int(cx + half), cy)
    img = diamond(img, cx, cy, 4.0, BRASS)
    return diamond(img, cx, cy, 1.8, BRASS_DARK)


def label(img, text, xy, size=LABEL_SIZE, colour=LABEL_COLOUR, anchor="ls", bold=True, depth=0.7):
    return engraved_text(img, text, font(SERIF_BOLD if bold else SERIF, size), xy, colour=colour,
                         anchor=anchor, depth=depth)


def text_width(text, size=LABEL_SIZE, bold=True):
    return font(SERIF_BOLD if bold else SERIF, size).getlength(text)


# ---------------------------------------------------------------- faces

def face(w, h, title, seed, panel=True, slim=False, plain=False):
    """A dialog face: walnut in a brass frame, the title engraved between two
    ornaments, and a dark inner panel below it for the controls. A slim
    frame (no inner line, no corner studs) leaves the edges to controls; a
    plain panel has no grain."""
    rng = np.random.default_rng(seed)
    img = wood(h, w, (30, 19, 12), (60, 38, 23), rng, ring=9, figure=0.6)
    yy, xx = np.mgrid[0:h, 0:w]
    img = img * (0.78 + 0.22 * np.exp(-(((xx - w / 2) / w) ** 2 + ((yy - h / 3) / h) ** 2) * 2))[..., None]
    # frame: a brass band round the edge with a fine inner line
    edge = np.zeros((h, w))
    edge[:3, :] = edge[-3:, :] = 1
    edge[:, :3] = edge[:, -3:] = 1
    metal = brush_metal(h, w, BRASS, rng) * vertical(h, 1, (1.18,) * 3, (0.8,) * 3)
    img = img * (1 - edge[..., None]) + metal * edge[..., None]
    img[2, 2:-2] *= 0.6
    img[-3, 2:-2] *= 0.75
    img[2:-2, 2] *= 0.6
    if not slim:
        line = np.zeros((h, w))
        line[6, 6:-6] = line[-7, 6:-6] = 1
        line[6:-6, 6] = line[6:-6, -7] = 1
        img = over(img, BRASS_DARK, 0.8 * line)
        for cx, cy in ((6, 6), (w - 7, 6), (6, h - 7), (w - 7, h - 7)):
            img = diamond(img, cx, cy, 3.2, BRASS)
    if title:
        tw = text_width(title.upper(), TITLE_SIZE)
        img = engraved_text(img, title.upper(), font(SERIF_BOLD, TITLE_SIZE), (w / 2, 27), colour=BRASS,
                            anchor="ms", glow=(80, 52, 18))
        half = min(w / 2 - 22, tw / 2 + 70)
        if half > tw / 2 + 24:
            img = brass_rule(img, int(w / 2 - half), int(w / 2 - tw / 2 - 12), 21, seed=seed)
            img = brass_rule(img, int(w / 2 + tw / 2 + 12), int(w / 2 + half), 21, seed=seed)
            img = diamond(img, w / 2 - half, 21.5, 2.5, BRASS)
            img = diamond(img, w / 2 + half, 21.5, 2.5, BRASS)
    if panel:
        top, bottom = (38 if title else 12), h - PANEL_BOTTOM
        img = recess(img, (12, top, w - 12, bottom), radius=5, fill=PANEL_FILL, depth=0.9)
        grain = wood(bottom - top - 2, w - 26, (23, 15, 10), (33, 22, 15), rng, ring=14, figure=0.3)
        if plain:
            grain = grain * 0 + PANEL_FILL
        m = rounded(h, w, (14, top + 2, w - 14, bottom - 2), 4)
        img[top + 1:bottom - 1, 13:w - 13] = over(img[top + 1:bottom - 1, 13:w - 13], grain,
                                                 m[top + 1:bottom - 1, 13:w - 13] * 0.9)
    return img


def well(img, box, fill, pad=3):
    """The sunk frame round an edit or a list: box is the control's own
    rectangle, which it paints in its own colour; the well shows round it."""
    x0, y0, x1, y1 = box
    img = recess(img, (x0 - pad, y0 - pad, x1 + pad, y1 + pad), radius=3, fill=fill, depth=1.0)
    img[y0:y1, x0:x1] = np.asarray(fill, float)
    return img


# ---------------------------------------------------------------- controls

def plate(base, radius=4, lit=False):
    """A brass-rimmed walnut button plate the size of base, drawn over it."""
    h, w = base.shape[:2]
    outer = rounded(h, w, (0.5, 0.5, w - 0.5, h - 1.0), radius)
    inner = rounded(h, w, (1.8, 1.8, w - 1.8, h - 2.3), max(1, radius - 1))
    out = over(base, (0, 0, 0), 0.55 * np.clip(shift(outer, 1, 1) - outer, 0, 1))
    rim = vertical(h, w, BRASS_LIGHT, BRASS_DARK)
    out = over(out, rim, outer)
    if lit:
        body = vertical(h, w, (196, 132, 52), (112, 66, 22))
        yy, xx = np.mgrid[0:h, 0:w]
        hot = np.exp(-(((yy - h * 0.45) / (h * 0.6)) ** 2 + ((xx - w / 2) / (w * 0.55)) ** 2))
        body = body + (np.array(LIT_AMBER, float) - body) * (0.45 * hot)[..., None]
    else:
        body = vertical(h, w, (104, 70, 42), (50, 32, 19))
    out = over(out, body, inner)
    # a thin highlight just inside the top edge
    top = np.clip(inner - shift(inner, 1, 0), 0, 1)
    return over(out, (255, 236, 190) if lit else BRASS_LIGHT, 0.35 * top)


def paste_icon(base, rgb, cover):
    """An icon with a drop shadow; a dark one (an ebony piece) gets a pale
    halo so it reads on the dark wood."""
    out = over(base, (0, 0, 0), 0.45 * shift(blur(cover, 1.0), 1, 1))
    inked = cover > 0.5
    if inked.any() and rgb[inked].mean() < 110:
        out = over(out, BRASS_LIGHT, 0.45 * np.clip(blur(cover, 2.2) * 1.6, 0, 1) * (1 - cover))
    return over(out, rgb, cover)


def push_button(face_img, x, y, w, h, text, icon=None, size=BUTTON_SIZE, sub=None):
    """(lit, resting) pictures of a push button: the text centred on a plate,
    an optional icon (colour, coverage) at the left, an optional smaller
    second line under the text."""
    base = face_img[y:y + h, x:x + w].copy()
    out = []
    for lit in (True, False):
        img = plate(base, lit=lit)
        tx = w / 2
        if icon is not None:
            rgb, cover = icon
            ih, iw = cover.shape
            iy, ix = (h - ih) // 2, (8 if text else (w - iw) // 2)
            img[iy:iy + ih, ix:ix + iw] = paste_icon(img[iy:iy + ih, ix:ix + iw], rgb, cover)
            tx = ix + iw + (w - ix - iw) / 2 - 2
        ty = h / 2 + size * 0.34 if sub is None else h / 2 - 1
        if lit:
            img = engraved_text(img, text, font(SERIF_BOLD, size), (tx, ty), colour=LIT_LABEL, anchor="ms",
                                depth=0.3, glow=(255, 180, 80))
        else:
            img = engraved_text(img, text, font(SERIF_BOLD, size), (tx, ty), colour=BRASS_LIGHT, anchor="ms",
                                depth=0.9)
        if sub is not None:
            img = engraved_text(img, sub, font(SERIF, 11), (tx, h - 4), anchor="ms", depth=0.5,
                                colour=(255, 236, 200) if lit else IVORY_DARK)
        out.append(img)
    return out[0], out[1]


def _socket(img, cx, cy, r, square, checked):
    """The round jewel of a radio button or the square box of a check box."""
    h, w = img.shape[:2]
    if square:
        ring = rounded(h, w, (cx - r, cy - r, cx + r, cy + r), 2)
        hole = rounded(h, w, (cx - r + 1.6, cy - r + 1.6, cx + r - 1.6, cy + r - 1.6), 1.5)
    else:
        ring = disc(h, w, cx, cy, r)
        hole = disc(h, w, cx, cy, r - 1.6)
    img = over(img, (0, 0, 0), 0.5 * np.clip(shift(ring, 1, 1) - ring, 0, 1))
    img = over(img, vertical(h, w, BRASS_LIGHT, BRASS_DARK), ring)
    img = over(img, (12, 8, 5), hole)
    img = over(img, (0, 0, 0), 0.6 * np.clip(hole - shift(hole, 1, 1), 0, 1))
    if not checked:
        return img
    glow = blur(hole, 2.0)
    img = over(img, LIT_AMBER, 0.35 * glow)
    if square:
        tick = shape_mask(h, w, lambda d, k: d.line(
            [((cx - r * 0.55) * k, (cy + 0.05 * r) * k), ((cx - r * 0.12) * k, (cy + r * 0.5) * k),
             ((cx + r * 0.62) * k, (cy - r * 0.6) * k)], fill=255, width=int(2.3 * k), joint="curve"))
        img = over(img, (255, 214, 120), tick)
    else:
        jewel = disc(h, w, cx, cy, r - 3.2)
        yy = np.linspace(0, 1, h)[:, None, None]
        body = np.array((255, 226, 150), float) * (1 - yy) + np.array((214, 128, 30), float) * yy
        img = over(img, np.broadcast_to(body, (h, w, 3)), jewel)
        spark = disc(h, w, cx - r * 0.3, cy - r * 0.3, max(0.8, r * 0.22))
        img = over(img, (255, 252, 236), 0.8 * spark)
    return img


def choice(face_img, x, y, w, h, text, square, icon=None, size=LABEL_SIZE, socket_r=7):
    """(checked, unchecked) pictures of a radio button (round jewel) or a
    check box (square box): socket, optional icon, label. With no text the
    picture is the socket alone and the face carries the label."""
    base = face_img[y:y + h, x:x + w].copy()
    out = []
    for checked in (True, False):
        img = base.copy()
        if checked and text:
            # a soft amber light behind the chosen line, gone before the edges
            bar = blur(rounded(h, w, (3, 3, w - 3, h - 3), h / 2 - 3), 2.0)
            bar = bar * np.clip(1.3 - np.linspace(0, 1, w), 0.25, 1.0)[None, :]
            img = over(img, GLOW, 0.5 * bar)
        cx = socket_r + 2 if text else w / 2 - 0.5
        img = _socket(img, cx, h / 2 - 0.5, socket_r, square, checked)
        tx = cx + socket_r + 8
        if icon is not None:
            rgb, cover = icon
            ih, iw = cover.shape
            iy, ix = (h - ih) // 2, int(tx) - 2
            img[iy:iy + ih, ix:ix + iw] = paste_icon(img[iy:iy + ih, ix:ix + iw], rgb, cover)
            tx = ix + iw + 6
        if text:
            img = engraved_text(img, text, font(SERIF_BOLD, size), (tx, h / 2 + size * 0.34),
                                colour=LIT_LABEL if checked else LABEL_COLOUR, anchor="ls",
                                depth=0.4 if checked else 0.7, glow=(230, 150, 50) if checked else None)
        out.append(img)
    return out[0], out[1]


def disabled(img, base):
    """The greyed look: the control faded two thirds of the way into the
    face under it, its colour drained."""
    grey = img.mean(axis=2, keepdims=True) * np.ones((1, 1, 3))
    flat = img * 0.25 + grey * 0.75
    return base * 0.6 + flat * 0.4


def glyph_icon(shape_mask_fn, h, w, colour=BRASS_LIGHT):
    """An icon drawn as a shape coverage: (colour picture, coverage)."""
    m = shape_mask(h, w, shape_mask_fn)
    return np.broadcast_to(vertical(h, w, colour, np.asarray(colour, float) * 0.7), (h, w, 3)).copy(), m


def text_coverage(text, size, w, h):
    return text_mask((w, h), text, font(SERIF_BOLD, size), (w / 2, h / 2), anchor="mm")
