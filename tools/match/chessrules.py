"""Minimal chess rules for the match runner: legal moves, FEN, game-end tests.

Squares are 0..63 with a1 = 0, h8 = 63. Moves are coordinate strings
("e2e4", "e7e8q"), the form both UCI and xboard engines use.
"""

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"

KNIGHT_STEPS = [(1, 2), (2, 1), (2, -1), (1, -2), (-1, -2), (-2, -1), (-2, 1), (-1, 2)]
KING_STEPS = [(1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)]
BISHOP_DIRS = [(1, 1), (1, -1), (-1, 1), (-1, -1)]
ROOK_DIRS = [(1, 0), (-1, 0), (0, 1), (0, -1)]


def square_name(sq):
    return "abcdefgh"[sq % 8] + str(sq // 8 + 1)


def parse_square(text):
    if len(text) != 2 or text[0] not in "abcdefgh" or text[1] not in "12345678":
        raise ValueError("bad square " + text)
    return "abcdefgh".index(text[0]) + 8 * (int(text[1]) - 1)


def is_white(piece):
    return piece.isupper()


class Position:
    def __init__(self, fen=START_FEN):
        fields = fen.split()
        if len(fields) < 4:
            raise ValueError("bad FEN: " + fen)
        self.board = ["."] * 64
        rank, file = 7, 0
        for ch in fields[0]:
            if ch == "/":
                rank, file = rank - 1, 0
            elif ch.isdigit():
                file += int(ch)
            elif ch in "PNBRQKpnbrqk" and file < 8 and rank >= 0:
                self.board[rank * 8 + file] = ch
                file += 1
            else:
                raise ValueError("bad FEN: " + fen)
        self.white = fields[1] == "w"
        self.castling = "" if fields[2] == "-" else fields[2]
        self.ep = None if fields[3] == "-" else parse_square(fields[3])
        self.halfmove = int(fields[4]) if len(fields) > 4 else 0
        self.fullmove = int(fields[5]) if len(fields) > 5 else 1

    def copy(self):
        other = Position.__new__(Position)
        other.board = self.board[:]
        other.white = self.white
        other.castling = self.castling
        other.ep = self.ep
        other.halfmove = self.halfmove
        other.fullmove = self.fullmove
        return other

    def fen(self):
        rows = []
        for rank in range(7, -1, -1):
            row, empty = "", 0
            for file in range(8):
                p = self.board[rank * 8 + file]
                if p == ".":
                    empty += 1
                    continue
                if empty:
                    row, empty = row + str(empty), 0
                row += p
            rows.append(row + (str(empty) if empty else ""))
        ep = square_name(self.ep) if self.ep is not None else "-"
        return "%s %s %s %s %d %d" % ("/".join(rows), "w" if self.white else "b",
                                      self.castling or "-", ep, self.halfmove, self.fullmove)

    # -- attacks -------------------------------------------------------
    def attacked(self, sq, by_white):
        f, r = sq % 8, sq // 8
        pawn = "P" if by_white else "p"
        pr = r - 1 if by_white else r + 1
        for df in (-1, 1):
            if 0 <= f + df < 8 and 0 <= pr < 8 and self.board[pr * 8 + f + df] == pawn:
                return True
        own = str.upper if by_white else str.lower
        for steps, piece in ((KNIGHT_STEPS, "N"), (KING_STEPS, "K")):
            for df, dr in steps:
                nf, nr = f + df, r + dr
                if 0 <= nf < 8 and 0 <= nr < 8 and self.board[nr * 8 + nf] == own(piece):
                    return True
        for dirs, pieces in ((BISHOP_DIRS, "BQ"), (ROOK_DIRS, "RQ")):
            for df, dr in dirs:
                nf, nr = f + df, r + dr
                while 0 <= nf < 8 and 0 <= nr < 8:
                    p = self.board[nr * 8 + nf]
                    if p != ".":
                        if p in own(pieces) and is_white(p) == by_white:
                            return True
                        break
                    nf, nr = nf + df, nr + dr
        return False

    def king_square(self, white):
        return self.board.index("K" if white else "k")

    def in_check(self):
        return self.attacked(self.king_square(self.white), not self.white)

    # -- moves ---------------------------------------------------------
    def pseudo_moves(self):
        moves = []
        white = self.white
        for sq, p in enumerate(self.board):
            if p == "." or is_white(p) != white:
                continue
            f, r = sq % 8, sq // 8
            kind = p.upper()
            if kind == "P":
                step = 1 if white else -1
                last = 7 if white else 0
                start = 1 if white else 6
                targets = []
                one = sq + 8 * step
                if 0 <= one < 64 and self.board[one] == ".":
                    targets.append(one)
                    two = one + 8 * step
                    if r == start and self.board[two] == ".":
                        targets.append(two)
                for df in (-1, 1):
                    if not 0 <= f + df < 8:
                        continue
                    t = one + df
                    if not 0 <= t < 64:
                        continue
                    q = self.board[t]
                    if (q != "." and is_white(q) != white) or t == self.ep:
                        targets.append(t)
                for t in targets:
                    if t // 8 == last:
                        moves.extend(square_name(sq) + square_name(t) + c for c in "qrbn")
                    else:
                        moves.append(square_name(sq) + square_name(t))
                continue
            if kind in "NK":
                steps = KNIGHT_STEPS if kind == "N" else KING_STEPS
                for df, dr in steps:
                    nf, nr = f + df, r + dr
                    if 0 <= nf < 8 and 0 <= nr < 8:
                        q = self.board[nr * 8 + nf]
                        if q == "." or is_white(q) != white:
                            moves.append(square_name(sq) + square_name(nr * 8 + nf))
                if kind == "K":
                    moves.extend(self.castling_moves())
                continue
            dirs = {"B": BISHOP_DIRS, "R": ROOK_DIRS, "Q": BISHOP_DIRS + ROOK_DIRS}[kind]
            for df, dr in dirs:
                nf, nr = f + df, r + dr
                while 0 <= nf < 8 and 0 <= nr < 8:
                    q = self.board[nr * 8 + nf]
                    if q == "." or is_white(q) != white:
                        moves.append(square_name(sq) + square_name(nr * 8 + nf))
                    if q != ".":
                        break
                    nf, nr = nf + df, nr + dr
        return moves

    def castling_moves(self):
        white = self.white
        home = 4 if white else 60
        king = "K" if white else "k"
        rook = "R" if white else "r"
        if self.board[home] != king or self.attacked(home, not white):
            return []
        out = []
        rights = self.castling
        if (("K" if white else "k") in rights and self.board[home + 3] == rook
                and self.board[home + 1] == "." and self.board[home + 2] == "."
                and not self.attacked(home + 1, not white) and not self.attacked(home + 2, not white)):
            out.append(square_name(home) + square_name(home + 2))
        if (("Q" if white else "q") in rights and self.board[home - 4] == rook
                and self.board[home - 1] == "." and self.board[home - 2] == "." and self.board[home - 3] == "."
                and not self.attacked(home - 1, not white) and not self.attacked(home - 2, not white)):
            out.append(square_name(home) + square_name(home - 2))
        return out

    def play(self, move):
        """Plays a coordinate move without a legality test; returns the new position."""
        nxt = self.copy()
        frm, to = parse_square(move[0:2]), parse_square(move[2:4])
        p = nxt.board[frm]
        captured = nxt.board[to]
        nxt.board[frm] = "."
        if p.upper() == "P" and to == self.ep and captured == ".":
            nxt.board[to - 8 if self.white else to + 8] = "."
            captured = "p"
        if p.upper() == "K" and abs(to - frm) == 2:
            rook_from, rook_to = (frm + 3, frm + 1) if to > frm else (frm - 4, frm - 1)
            nxt.board[rook_to] = nxt.board[rook_from]
            nxt.board[rook_from] = "."
        if len(move) > 4:
            promo = move[4].upper()
            p = promo if self.white else promo.lower()
        nxt.board[to] = p
        nxt.ep = (frm + to) // 2 if p.upper() == "P" and abs(to - frm) == 16 else None
        lost = ""
        for sq, right in ((4, "KQ"), (7, "K"), (0, "Q"), (60, "kq"), (63, "k"), (56, "q")):
            if frm == sq or to == sq:
                lost += right
        nxt.castling = "".join(c for c in nxt.castling if c not in lost)
        nxt.halfmove = 0 if captured != "." or p.upper() == "P" else self.halfmove + 1
        if not self.white:
            nxt.fullmove += 1
        nxt.white = not self.white
        return nxt

    def legal_moves(self):
        out = []
        for m in self.pseudo_moves():
            after = self.play(m)
            if not after.attacked(after.king_square(self.white), after.white):
                out.append(m)
        return out

    def normalise(self, move):
        """Maps an engine's move text to a legal coordinate move, or None."""
        move = move.strip().rstrip("+#")
        if move in ("O-O", "0-0", "O-O-O", "0-0-0"):
            home = "e1" if self.white else "e8"
            rank = home[1]
            move = home + ("g" if len(move) == 3 else "c") + rank
        move = move.lower().replace("=", "")
        legal = self.legal_moves()
        return move if move in legal else None

    def repetition_key(self):
        ep = self.ep
        if ep is not None and not any(parse_square(m[2:4]) == ep and self.board[parse_square(m[0:2])].upper() == "P"
                                      for m in self.legal_moves()):
            ep = None
        return ("".join(self.board), self.white, self.castling, ep)

    def insufficient_material(self):
        pieces = [(sq, p) for sq, p in enumerate(self.board) if p not in ".Kk"]
        if not pieces:
            return True
        if len(pieces) == 1 and pieces[0][1].upper() in "NB":
            return True
        if all(p.upper() == "B" for _, p in pieces):
            colours = {(sq % 8 + sq // 8) % 2 for sq, _ in pieces}
            return len(colours) == 1
        return False
