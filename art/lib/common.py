"""Palette, fonts and file helpers shared by the art generators."""
import os
import subprocess

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RESOURCES = os.path.join(ROOT, "resources")
SKIN_SRC = os.path.join(ROOT, "skin", "skin01")

JPEG_QUALITY = 90
MASK_QUALITY = 95

# One palette for the whole game: dark walnut, brass and ivory.
WALNUT_DEEP = (22, 14, 9)
WALNUT_DARK = (48, 30, 19)
WALNUT = (92, 60, 37)
WALNUT_LIGHT = (128, 86, 52)
BRASS_DARK = (122, 92, 46)
BRASS = (196, 156, 88)
BRASS_LIGHT = (238, 212, 150)
IVORY = (236, 226, 200)
IVORY_DARK = (196, 182, 150)
EBONY = (24, 19, 16)
FELT = (26, 38, 30)
LIT_AMBER = (255, 196, 96)

FONT_DIR = "/usr/share/fonts/truetype"
SERIF = os.path.join(FONT_DIR, "liberation", "LiberationSerif-Regular.ttf")
SERIF_BOLD = os.path.join(FONT_DIR, "liberation", "LiberationSerif-Bold.ttf")
SERIF_ITALIC = os.path.join(FONT_DIR, "liberation", "LiberationSerif-Italic.ttf")
SERIF_BOLD_ITALIC = os.path.join(FONT_DIR, "liberation", "LiberationSerif-BoldItalic.ttf")
SANS_BOLD = os.path.join(FONT_DIR, "dejavu", "DejaVuSans-Bold.ttf")
SANS_CONDENSED_BOLD = os.path.join(FONT_DIR, "dejavu", "DejaVuSansCondensed-Bold.ttf")


def font(path, size):
    return ImageFont.truetype(path, size)


def ensure_dir(path):
    os.makedirs(path, exist_ok=True)
    return path


def save_jpeg(image, path, quality=JPEG_QUALITY):
    """Colour pictures as 3-component JPEGs, masks as 1-component ones."""
    ensure_dir(os.path.dirname(path))
    if image.mode not in ("RGB", "L"):
        image = image.convert("RGB")
    opts = dict(quality=quality, optimize=True)
    if image.mode == "RGB":
        opts["subsampling"] = 0 if quality >= 95 else 2
    image.save(path, "JPEG", **opts)


def save_mask(image, path):
    save_jpeg(image.convert("L"), path, MASK_QUALITY)


def to_image(array):
    return Image.fromarray(np.clip(np.asarray(array) + 0.5, 0, 255).astype(np.uint8))


def smooth_noise(h, w, cell, rng, octaves=4):
    """Value noise in [0, 1]: random grids enlarged with bicubic filtering."""
    total = np.zeros((h, w))
    amp, norm = 1.0, 0.0
    for _ in range(octaves):
        gh, gw = max(2, int(h / cell) + 2), max(2, int(w / cell) + 2)
        grid = Image.fromarray((rng.random((gh, gw)) * 255).astype(np.uint8))
        big = grid.resize((int(gw * cell), int(gh * cell)), Image.BICUBIC)
        total += amp * np.asarray(big, dtype=float)[:h, :w] / 255.0
        norm += amp
        amp *= 0.5
        cell = max(1.0, cell / 2)
    return total / norm


def wood(h, w, dark, light, rng, ring=9.0, stretch=14.0, figure=0.5):
    """Straight-grained wood running along x: rings from noisy rows."""
    n1 = smooth_noise(h, w, max(4.0, h / 3), rng, 3)
    n2 = smooth_noise(h, int(w / stretch) + 2, max(2.0, h / 10), rng, 3)
    n2 = np.asarray(Image.fromarray((n2 * 255).astype(np.uint8)).resize((w, h), Image.BICUBIC),
                    dtype=float) / 255.0
    y = np.arange(h)[:, None] / ring
    v = np.sin((y + n1 * 1.4 + n2 * 0.9) * np.pi)
    grain = 0.5 + 0.5 * np.sign(v) * np.abs(v) ** 0.6
    fine = smooth_noise(h, w, 2.0, rng, 2)
    t = np.clip(0.55 * grain + 0.25 * n2 + 0.2 * fine * figure, 0, 1)
    dark, light = np.array(dark, float), np.array(light, float)
    return dark + (light - dark) * t[..., None]


def brush_metal(h, w, base, rng):
    n = smooth_noise(h, w, 3.0, rng, 2)
    streak = smooth_noise(h, max(2, w // 24), 1.5, rng, 1)
    streak = np.asarray(Image.fromarray((streak * 255).astype(np.uint8)).resize((w, h), Image.BILINEAR),
                        dtype=float) / 255.0
    shade = 0.85 + 0.15 * n + 0.1 * (streak - 0.5)
    return np.array(base, float) * shade[..., None]


def text_mask(size, text, fnt, xy, anchor="la", supersample=4):
    """Anti-aliased text coverage as a float array in [0, 1]."""
    w, h = size
    big = Image.new("L", (w * supersample, h * supersample), 0)
    fs = ImageFont.truetype(fnt.path, fnt.size * supersample)
    ImageDraw.Draw(big).text((xy[0] * supersample, xy[1] * supersample), text, fill=255,
                             font=fs, anchor=anchor)
    return np.asarray(big.resize((w, h), Image.LANCZOS), dtype=float) / 255.0


def blur(array, radius):
    img = Image.fromarray(np.clip(array * 255, 0, 255).astype(np.uint8))
    return np.asarray(img.filter(ImageFilter.GaussianBlur(radius)), dtype=float) / 255.0


def over(dst, colour, alpha):
    """Paints a colour (or an image) onto dst with a coverage array."""
    a = np.clip(alpha, 0, 1)[..., None]
    return dst * (1 - a) + np.asarray(colour, float) * a


def engraved_text(img, text, fnt, xy, colour=BRASS, anchor="la", depth=1.0, glow=None):
    """Brass lettering cut into wood: a dark shadow above-left, a light lip below-right."""
    h, w = img.shape[:2]
    # work on the patch round the text only
    pad = int(fnt.size * 0.3) + 6
    box = ImageDraw.Draw(Image.new("L", (1, 1))).textbbox(xy, text, font=fnt, anchor=anchor)
    x0, y0 = max(0, int(box[0]) - pad), max(0, int(box[1]) - pad)
    x1, y1 = min(w, int(box[2]) + pad), min(h, int(box[3]) + pad)
    if x1 <= x0 or y1 <= y0:
        return img
    out = img.copy()
    out[y0:y1, x0:x1] = _engraved_patch(img[y0:y1, x0:x1], text, fnt, (xy[0] - x0, xy[1] - y0),
                                        colour, anchor, depth, glow)
    return out


def _engraved_patch(img, text, fnt, xy, colour, anchor, depth, glow):
    h, w = img.shape[:2]
    m = text_mask((w, h), text, fnt, xy, anchor)
    shadow = np.roll(np.roll(m, -1, 0), -1, 1)
    lip = np.roll(np.roll(m, 1, 0), 1, 1)
    out = over(img, (0, 0, 0), 0.55 * depth * blur(shadow, 0.6))
    out = over(out, BRASS_LIGHT, 0.25 * depth * np.clip(lip - m, 0, 1))
    if glow is not None:
        out = over(out, glow, 0.6 * blur(m, 2.5))
    top = np.linspace(1.12, 0.86, h)[:, None, None]
    return over(out, np.clip(np.asarray(colour, float) * top, 0, 255), m)


def run(cmd, **kw):
    subprocess.run(cmd, check=True, **kw)


def write_crlf(path, lines, final_newline=True):
    ensure_dir(os.path.dirname(path))
    data = "\r\n".join(lines) + ("\r\n" if final_newline else "")
    with open(path, "wb") as f:
        f.write(data.encode("ascii"))
