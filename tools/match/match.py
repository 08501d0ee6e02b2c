#!/usr/bin/env python3
"""Plays a match between two chess engines and reports the score and Elo.

Each engine speaks UCI or the xboard protocol. Games start from the lines of
an openings file (a FEN, or coordinate moves from the start position, one a
line); every opening is played twice, once with each engine as White. The
runner keeps both clocks and adjudicates mate, stalemate, threefold
repetition, the fifty-move rule and insufficient material itself.

Example:
  match.py --engine name=quorvel cmd=build/tools/uci/uci proto=uci \\
           --engine name=sf1500 cmd=/usr/games/stockfish proto=uci \\
                    opt:UCI_LimitStrength=true opt:UCI_Elo=1500 \\
           --games 100 --tc 10+0.1 --concurrency 8 --openings openings.txt
"""

import argparse
import concurrent.futures
import math
import os
import queue
import shlex
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chessrules  # noqa: E402


class EngineError(Exception):
    pass


class EngineSpec:
    def __init__(self, tokens):
        self.name = None
        self.cmd = None
        self.proto = "uci"
        self.options = []
        for token in tokens:
            key, sep, value = token.partition("=")
            if not sep:
                raise SystemExit("engine setting without '=': " + token)
            if key == "name":
                self.name = value
            elif key == "cmd":
                self.cmd = value
            elif key == "proto":
                if value not in ("uci", "xboard"):
                    raise SystemExit("proto must be uci or xboard")
                self.proto = value
            elif key.startswith("opt:"):
                self.options.append((key[4:], value))
            else:
                raise SystemExit("unknown engine setting: " + key)
        if not self.cmd:
            raise SystemExit("engine without cmd=")
        self.name = self.name or os.path.basename(shlex.split(self.cmd)[0])


class Process:
    """An engine process with a reader thread, so reads can time out."""

    def __init__(self, cmd, log):
        self.log = log
        self.proc = subprocess.Popen(shlex.split(cmd), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\r\n"))
        self.lines.put(None)

    def send(self, text):
        if self.log:
            self.log("> " + text)
        try:
            self.proc.stdin.write(text + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise EngineError("engine closed its input")

    def read(self, deadline):
        timeout = deadline - time.monotonic()
        if timeout <= 0:
            raise EngineError("timeout")
        try:
            line = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise EngineError("timeout")
        if line is None:
            raise EngineError("engine exited")
        if self.log:
            self.log("< " + line)
        return line

    def close(self):
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            self.proc.wait(timeout=2)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class UciEngine:
    def __init__(self, spec, log):
        self.p = Process(spec.cmd, log)
        self.p.send("uci")
        deadline = time.monotonic() + 10
        while self.p.read(deadline) != "uciok":
            pass
        for name, value in spec.options:
            self.p.send("setoption name %s value %s" % (name, value))
        self.p.send("ucinewgame")
        self._sync()

    def _sync(self):
        self.p.send("isready")
        deadline = time.monotonic() + 10
        while self.p.read(deadline) != "readyok":
            pass

    def start(self, fen, moves):
        self.fen = fen

    def think(self, moves, clocks, inc, deadline):
        base = "position startpos" if self.fen == chessrules.START_FEN else "position fen " + self.fen
        self.p.send(base + (" moves " + " ".join(moves) if moves else ""))
        self.p.send("go wtime %d btime %d winc %d binc %d" % (
            max(1, clocks[0] * 1000), max(1, clocks[1] * 1000), inc * 1000, inc * 1000))
        while True:
            line = self.p.read(deadline)
            if line.startswith("bestmove"):
                parts = line.split()
                return parts[1] if len(parts) > 1 else ""

    def close(self):
        try:
            self.p.send("quit")
        except EngineError:
            pass
        self.p.close()


class XboardEngine:
    def __init__(self, spec, log):
        self.p = Process(spec.cmd, log)
        self.usermove = False
        self.setboard = False
        self.p.send("xboard")
        self.p.send("protover 2")
        deadline = time.monotonic() + 3
        try:
            while True:
                line = self.p.read(deadline)
                if line.startswith("feature"):
                    self.usermove |= "usermove=1" in line
                    self.setboard |= "setboard=1" in line
                    if "done=1" in line:
                        break
        except EngineError:
            pass  # protocol-1 engines send no features
        for name, value in spec.options:
            self.p.send("option %s=%s" % (name, value))

    def start(self, fen, moves):
        self.p.send("new")
        self.p.send("easy")
        self.p.send("force")
        if fen != chessrules.START_FEN:
            if not self.setboard:
                raise EngineError("engine cannot set up a position")
            self.p.send("setboard " + fen)
        self.sent = 0

    def think(self, moves, clocks, inc, deadline):
        for m in moves[self.sent:]:
            self.p.send(("usermove " if self.usermove else "") + m)
        self.sent = len(moves)
        own, other = (clocks[0], clocks[1]) if self.white_to_move(moves) else (clocks[1], clocks[0])
        base = int(self.base)
        self.p.send("level 0 %d:%02d %s" % (base // 60, base % 60, _fmt(inc)))
        self.p.send("time %d" % max(1, int(own * 100)))
        self.p.send("otim %d" % max(1, int(other * 100)))
        self.p.send("go")
        while True:
            line = self.p.read(deadline)
            parts = line.split()
            if len(parts) >= 2 and parts[0] == "move":
                self.p.send("force")
                self.sent += 1
                return parts[1]
            if parts and parts[0] == "resign":
                self.p.send("force")
                return "resign"

    def white_to_move(self, moves):
        return (len(moves) % 2 == 0) == self.start_white

    def close(self):
        try:
            self.p.send("quit")
        except EngineError:
            pass
        self.p.close()


def _fmt(x):
    return ("%.3f" % x).rstrip("0").rstrip(".")


def make_engine(spec, log):
    return UciEngine(spec, log) if spec.proto == "uci" else XboardEngine(spec, log)


def play_game(white_spec, black_spec, opening, base, inc, margin, max_plies, log_dir, index):
    """Returns (result from White's view: 1, 0.5 or 0, reason, plies)."""
    log_file = open(os.path.join(log_dir, "game%04d.log" % index), "w") if log_dir else None
    log = (lambda s: log_file.write(s + "\n")) if log_file else None
    engines = []
    try:
        pos = chessrules.Position(opening[0])
        start_fen = opening[0]
        moves = []
        for m in opening[1]:
            legal = pos.normalise(m)
            if legal is None:
                raise SystemExit("opening move %s is illegal in %s" % (m, pos.fen()))
            pos = pos.play(legal)
            moves.append(legal)
        start_white = chessrules.Position(start_fen).white
        for spec in (white_spec, black_spec):
            e = make_engine(spec, log)
            e.base = base
            e.start_white = start_white
            e.start(start_fen, moves)
            engines.append(e)
        clocks = [float(base), float(base)]
        seen = {}
        key = pos.repetition_key()
        seen[key] = 1
        while True:
            legal = pos.legal_moves()
            if not legal:
                if pos.in_check():
                    return (0 if pos.white else 1), "checkmate", len(moves)
                return 0.5, "stalemate", len(moves)
            if seen.get(pos.repetition_key(), 0) >= 3:
                return 0.5, "threefold repetition", len(moves)
            if pos.halfmove >= 100:
                return 0.5, "fifty moves", len(moves)
            if pos.insufficient_material():
                return 0.5, "insufficient material", len(moves)
            if len(moves) >= max_plies:
                return 0.5, "game too long", len(moves)
            side = 0 if pos.white else 1
            engine = engines[side]
            started = time.monotonic()
            try:
                text = engine.think(moves, clocks, inc, started + clocks[side] + margin + 5)
            except EngineError as err:
                return (0 if side == 0 else 1), "%s: %s" % (("White", "Black")[side], err), len(moves)
            used = time.monotonic() - started
            clocks[side] -= used
            if clocks[side] < -margin:
                return (0 if side == 0 else 1), ("White", "Black")[side] + " loses on time", len(moves)
            clocks[side] += inc
            if text == "resign":
                return (0 if side == 0 else 1), ("White", "Black")[side] + " resigns", len(moves)
            move = pos.normalise(text)
            if move is None:
                return (0 if side == 0 else 1), "%s plays illegal %s" % (("White", "Black")[side], text), len(moves)
            pos = pos.play(move)
            moves.append(move)
            k = pos.repetition_key()
            seen[k] = seen.get(k, 0) + 1
    finally:
        for e in engines:
            e.close()
        if log_file:
            log_file.close()


def read_openings(path):
    openings = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if "/" in line:
                try:
                    chessrules.Position(line)
                except ValueError as err:
                    raise SystemExit("%s:%d: %s" % (path, number, err))
                openings.append((line, []))
            else:
                openings.append((chessrules.START_FEN, line.split()))
    if not openings:
        raise SystemExit(path + ": no openings")
    return openings


def elo(p):
    p = min(max(p, 1e-6), 1 - 1e-6)
    return -400 * math.log10(1 / p - 1)


def summary(name1, name2, wins, losses, draws):
    n = wins + losses + draws
    p = (wins + draws / 2) / n
    var = (wins * (1 - p) ** 2 + draws * (0.5 - p) ** 2 + losses * p ** 2) / n
    sigma = math.sqrt(var / n)
    low, high = elo(p - 1.96 * sigma), elo(p + 1.96 * sigma)
    lines = ["Score of %s vs %s: %d - %d - %d  [%.3f] %d" % (name1, name2, wins, losses, draws, p, n)]
    lines.append("Elo difference: %.1f +/- %.1f (95%%)" % (elo(p), (high - low) / 2))
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--engine", nargs="+", action="append", required=True, metavar="KEY=VALUE",
                    help="name=, cmd=, proto=uci|xboard, opt:NAME=VALUE (give twice)")
    ap.add_argument("--games", type=int, default=100)
    ap.add_argument("--tc", default="10+0.1", help="seconds per game + increment")
    ap.add_argument("--openings", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "openings.txt"))
    ap.add_argument("--concurrency", type=int, default=1)
    ap.add_argument("--margin", type=float, default=0.1, help="seconds an engine may overstep its clock")
    ap.add_argument("--max-plies", type=int, default=400)
    ap.add_argument("--log-dir", help="write each game's protocol log here")
    args = ap.parse_args()
    if len(args.engine) != 2:
        raise SystemExit("give exactly two --engine options")
    spec1, spec2 = EngineSpec(args.engine[0]), EngineSpec(args.engine[1])
    base_text, _, inc_text = args.tc.partition("+")
    base, inc = float(base_text), float(inc_text or 0)
    openings = read_openings(args.openings)
    if args.log_dir:
        os.makedirs(args.log_dir, exist_ok=True)

    def one(i):
        opening = openings[(i // 2) % len(openings)]
        first_white = i % 2 == 0
        w, b = (spec1, spec2) if first_white else (spec2, spec1)
        result, reason, plies = play_game(w, b, opening, base, inc, args.margin, args.max_plies, args.log_dir, i)
        score1 = result if first_white else 1 - result
        return i, w.name, b.name, result, reason, plies, score1

    wins = losses = draws = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.concurrency) as pool:
        for fut in concurrent.futures.as_completed([pool.submit(one, i) for i in range(args.games)]):
            i, wn, bn, result, reason, plies, score1 = fut.result()
            text = {1: "1-0", 0: "0-1", 0.5: "1/2-1/2"}[result]
            print("game %d: %s - %s %s (%s, %d plies)" % (i + 1, wn, bn, text, reason, plies), flush=True)
            if score1 == 1:
                wins += 1
            elif score1 == 0:
                losses += 1
            else:
                draws += 1
    print(summary(spec1.name, spec2.name, wins, losses, draws), flush=True)


if __name__ == "__main__":
    main()
