#!/usr/bin/python3
"""Writes the pack entries for everything the generators made: a marked
block in resources/manifest.txt (other lines are left alone) and the whole
skin manifest resources/skins/skin01.txt."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from common import RESOURCES, ROOT, SKIN_SRC, ensure_dir  # noqa: E402

BEGIN = "# >>> pictures, layout scripts and sounds: written by art/make"
END = "# <<< art/make"


def read_manifest():
    path = os.path.join(RESOURCES, "manifest.txt")
    text = open(path, "rb").read().decode("ascii") if os.path.exists(path) else ""
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def previous_files():
    """Files listed in the block the last run wrote."""
    lines = read_manifest()
    if BEGIN not in lines:
        return []
    block = lines[lines.index(BEGIN) + 1:lines.index(END)]
    return [line.split()[2] for line in block if line.strip() and not line.startswith("#")]


def update_program_manifest(entries):
    """entries: (type, name, path relative to resources/). The block is
    replaced where it stands, so lines others added around it stay put."""
    path = os.path.join(RESOURCES, "manifest.txt")
    lines = read_manifest()
    block = [BEGIN] + ["%s %s %s" % e for e in entries] + [END]
    if BEGIN in lines:
        start, end = lines.index(BEGIN), lines.index(END)
        lines = lines[:start] + block + lines[end + 1:]
    else:
        while lines and lines[-1] == "":
            lines.pop()
        lines += [""] + block
    with open(path, "wb") as f:
        f.write(("\n".join(lines) + "\n").encode("ascii"))


def write_skin_manifest():
    rel = os.path.relpath(SKIN_SRC, os.path.join(RESOURCES, "skins"))
    lines = ["# The default skin pack \"skin01.dll\": written by art/make from " +
             os.path.relpath(SKIN_SRC, ROOT) + "."]
    for name in sorted(os.listdir(SKIN_SRC)):
        stem, ext = os.path.splitext(name)
        kind = {".txt": "TXT", ".jpg": "JPEG"}.get(ext)
        if kind:
            lines.append("%s %s %s/%s" % (kind, stem, rel, name))
    path = os.path.join(ensure_dir(os.path.join(RESOURCES, "skins")), "skin01.txt")
    with open(path, "wb") as f:
        f.write(("\n".join(lines) + "\n").encode("ascii"))


