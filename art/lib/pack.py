"""Reads the game's resource packs ("QVRP"): header of magic, version, zero,
entry count and total size; then 24-byte records of type offset, type length,
name length, name offset (or numeric id), data offset, data size, CRC-32."""
import struct
import zlib


class Pack:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        magic, version, _zero, count, total = struct.unpack_from("<4sHHII", self.data, 0)
        if magic != b"QVRP" or total != len(self.data):
            raise ValueError("%s is not a resource pack" % path)
        self.entries = []
        for i in range(count):
            toff, tlen, nlen, noff, doff, dsize, crc = struct.unpack_from("<IHHIIII", self.data, 16 + 24 * i)
            kind = self.data[toff:toff + tlen].decode("ascii")
            name = self.data[noff:noff + nlen].decode("ascii") if nlen else noff
            body = self.data[doff:doff + dsize]
            if zlib.crc32(body) & 0xFFFFFFFF != crc:
                raise ValueError("%s: damaged entry %s %s" % (path, kind, name))
            self.entries.append((kind, name, body))

    def find(self, kind, name):
        for k, n, body in self.entries:
            if k.upper() == kind.upper() and str(n).upper() == str(name).upper():
                return body
        raise KeyError("%s %s" % (kind, name))

    def of_type(self, kind):
        return [(n, body) for k, n, body in self.entries if k.upper() == kind.upper()]
