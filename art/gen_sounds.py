#!/usr/bin/python3
"""Generates the "WAVE" sounds: the two move sounds (a felted piece set down
on wood, White's a little brighter than Black's), the opponent's reminder (a
soft two-note chime) and the spoken moves, read by espeak-ng."""
import io
import os
import subprocess
import sys
import wave

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from common import RESOURCES, ensure_dir  # noqa: E402

RATE = 22050
SOUNDS = os.path.join(RESOURCES, "sounds")
PIECE_WORDS = ["pawn", "knight", "bishop", "rook", "queen", "king"]


def write_wav(path, samples, rate=RATE):
    ensure_dir(os.path.dirname(path))
    data = np.clip(np.round(samples * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data.tobytes())


def knock(pitch, seed, length=0.22):
    """A wooden knock: a few damped partials of a small block plus a short
    filtered click, with a faint second bounce."""
    rng = np.random.default_rng(seed)
    t = np.arange(int(RATE * length)) / RATE
    out = np.zeros_like(t)
    for ratio, amp, decay in ((1.0, 1.0, 38), (2.32, 0.45, 55), (4.1, 0.22, 80), (6.8, 0.08, 120)):
        out += amp * np.sin(2 * np.pi * pitch * ratio * t) * np.exp(-decay * t)
    click = rng.standard_normal(len(t)) * np.exp(-t * 900)
    click = np.convolve(click, np.ones(6) / 6, mode="same")
    out += 0.8 * click
    bounce = int(0.045 * RATE)
    out[bounce:] += 0.25 * out[:-bounce]
    attack = np.minimum(1, t / 0.0015)
    out *= attack
    return 0.6 * out / np.max(np.abs(out))


def chime():
    t = np.arange(int(RATE * 1.1)) / RATE
    out = np.zeros_like(t)
    for start, f in ((0.0, 784.0), (0.18, 1046.5)):
        tt = np.clip(t - start, 0, None)
        on = (t >= start).astype(float)
        for ratio, amp in ((1, 1.0), (2, 0.3), (3.01, 0.12)):
            out += on * amp * np.sin(2 * np.pi * f * ratio * tt) * np.exp(-4.0 * tt)
        out *= 1
    out *= np.minimum(1, t / 0.004)
    out[-int(0.05 * RATE):] *= np.linspace(1, 0, int(0.05 * RATE))
    return 0.5 * out / np.max(np.abs(out))


def speak(text, pitch=42, speed=165):
    """espeak-ng's voice, trimmed of silence, normalised, with short fades."""
    raw = subprocess.run(["espeak-ng", "-v", "en-gb", "-s", str(speed), "-p", str(pitch), "-a", "120",
                          "--stdout", text], capture_output=True, check=True).stdout
    with wave.open(io.BytesIO(raw)) as w:
        rate = w.getframerate()
        frames = w.readframes(w.getnframes())
    x = np.frombuffer(frames, dtype="<i2").astype(float) / 32768.0
    loud = np.nonzero(np.abs(x) > 0.02)[0]
    if len(loud):
        x = x[max(0, loud[0] - int(0.01 * rate)):loud[-1] + int(0.03 * rate)]
    fade = int(0.006 * rate)
    x[:fade] *= np.linspace(0, 1, fade)
    x[-fade:] *= np.linspace(1, 0, fade)
    x = 0.7 * x / max(np.max(np.abs(x)), 1e-6)
    return x, rate


def square_name(index):
    """a1 = 0 ... h8 = 63, spoken as letter and digit."""
    return "%s %d" % ("abcdefgh"[index % 8].upper(), index // 8 + 1)


def main():
    """Writes every sound; returns their pack entries."""
    entries = []

    def sound(ident, samples, rate=RATE):
        write_wav(os.path.join(SOUNDS, "%d.wav" % ident), samples, rate)
        entries.append(("WAVE", str(ident), "sounds/%d.wav" % ident))

    sound(997, knock(660, 1))
    sound(998, knock(520, 2))
    sound(800, chime())
    clips = {999: "takes"}
    for t, word in enumerate(PIECE_WORDS, 1):
        clips[1500 + t] = word            # the moving piece, or a captured Black one
        clips[1500 + 8 + t] = word        # a captured White piece (code type + 8)
    for sq in range(64):
        clips[1000 + sq] = square_name(sq)
        clips[1100 + sq] = square_name(sq)
    for ident, text in sorted(clips.items()):
        # the destination falls in pitch, like the end of a sentence
        sound(ident, *speak(text + ("." if 1100 <= ident < 1164 else ",")))
    return entries


if __name__ == "__main__":
    main()
