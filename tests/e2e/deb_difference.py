#!/usr/bin/python3
"""deb_difference.py: what differs between two builds of one Debian package.

Every difference, one line each (a few for a text file): an ar member's header
(time, owner, group, mode, size), a file inside control.tar or data.tar that only
one package holds, a file's type, mode, owner, group, time, size or link, and its
contents: for a program, which ELF sections differ; for a gzip'd file, whether
its uncompressed contents do; for a text, the first changed lines.

    deb_difference.py FIRST.deb SECOND.deb    exits 0 when they are the same bytes
"""

import difflib
import gzip
import hashlib
import io
import struct
import sys
import tarfile
import time

AR_MAGIC = b"!<arch>\n"
AR_HEADER = 60  # name 16, time 12, owner 6, group 6, mode 8, size 10, mark 2
SHT_NOBITS = 8  # an ELF section that takes no room in the file


def ar_members(path):
    """A .deb's ar members in order: (name, header fields, contents)."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(AR_MAGIC):
        raise ValueError(f"{path} is not an ar archive")
    members, at = [], len(AR_MAGIC)
    while at < len(data):
        header = data[at:at + AR_HEADER].decode("ascii", "replace")
        size = int(header[48:58])
        fields = {"time": header[16:28].strip(), "owner": header[28:34].strip(),
                  "group": header[34:40].strip(), "mode": header[40:48].strip(), "size": size}
        start = at + AR_HEADER
        members.append((header[:16].strip().rstrip("/"), fields, data[start:start + size]))
        at = start + size + size % 2
    return members


def tar_entries(contents):
    """A tar member's files: name -> (metadata, contents)."""
    entries = {}
    with tarfile.open(fileobj=io.BytesIO(contents), mode="r:*") as tar:
        for info in tar:
            meta = {"type": info.type.decode(), "mode": f"{info.mode:04o}",
                    "owner": f"{info.uname}({info.uid})", "group": f"{info.gname}({info.gid})",
                    "time": time.strftime("%Y-%m-%d %H:%M:%S UTC", time.gmtime(info.mtime)),
                    "size": info.size, "link": info.linkname}
            data = tar.extractfile(info).read() if info.isfile() else b""
            entries[info.name] = (meta, data)
    return entries


def elf_sections(data):
    """A 64-bit little-endian ELF file's sections: name -> contents; None for others."""
    if data[:4] != b"\x7fELF" or data[4:6] != b"\x02\x01":
        return None
    section_headers, = struct.unpack_from("<Q", data, 0x28)
    entry_size, count, names_index = struct.unpack_from("<HHH", data, 0x3A)
    heads = [struct.unpack_from("<IIQQQQ", data, section_headers + i * entry_size)
             for i in range(count)]
    names_at = heads[names_index][4]
    sections = {}
    for name_at, kind, _flags, _address, offset, size in heads:
        start = names_at + name_at
        name = data[start:data.index(b"\0", start)].decode() or "(unnamed)"
        sections[name] = b"" if kind == SHT_NOBITS else data[offset:offset + size]
    return sections


def runs_differing(a, b):
    """How many separate runs of bytes differ between two equally long strings."""
    runs, inside = 0, False
    for x, y in zip(a, b):
        if x != y and not inside:
            runs += 1
        inside = x != y
    return runs


def how_contents_differ(a, b):
    """A line, or a few, on how two versions of one file differ."""
    digests = f"sha256 {hashlib.sha256(a).hexdigest()[:16]} / {hashlib.sha256(b).hexdigest()[:16]}"
    first, second = elf_sections(a), elf_sections(b)
    if first is not None and second is not None:
        told = []
        for name in sorted(set(first) | set(second)):
            x, y = first.get(name), second.get(name)
            if x is None or y is None:
                told.append(f"{name} in one only")
            elif len(x) != len(y):
                told.append(f"{name} of {len(x)} / {len(y)} bytes")
            elif x != y:
                runs = runs_differing(x, y)
                told.append(f"{name} in {runs} place{'s' if runs > 1 else ''}")
        return [f"contents differ ({digests}); ELF sections that differ: "
                + (", ".join(told) or "none, so its headers do")]
    if a[:2] == b[:2] == b"\x1f\x8b":
        alike = gzip.decompress(a) == gzip.decompress(b)
        return [f"contents differ ({digests}); uncompressed they are "
                + ("alike: the gzip header differs" if alike else "different too")]
    try:
        lines = list(difflib.unified_diff(a.decode().splitlines(), b.decode().splitlines(),
                                          "first", "second", lineterm="", n=1))
    except UnicodeDecodeError:
        return [f"contents differ ({digests}), {len(a)} / {len(b)} bytes"]
    return [f"contents differ ({digests}):"] + ["    " + line for line in lines[:20]]


def tar_differences(member, first, second):
    files_a, files_b = tar_entries(first), tar_entries(second)
    told = []
    for path in sorted(set(files_a) | set(files_b)):
        if path not in files_a or path not in files_b:
            told.append(f"{member}: {path} in the {'first' if path in files_a else 'second'}"
                        " package only")
            continue
        (meta_a, data_a), (meta_b, data_b) = files_a[path], files_b[path]
        told += [f"{member}: {path}: {key} {meta_a[key]} / {meta_b[key]}"
                 for key in meta_a if meta_a[key] != meta_b[key]]
        if data_a != data_b:
            told += [f"{member}: {path}: {line}" for line in how_contents_differ(data_a, data_b)]
    return told or [f"{member}: the same files, differently compressed or archived"]


def differences(first_deb, second_deb):
    """Every difference between two packages; none when their bytes are the same."""
    with open(first_deb, "rb") as a, open(second_deb, "rb") as b:
        if a.read() == b.read():
            return []
    first, second = ar_members(first_deb), ar_members(second_deb)
    names = [m[0] for m in first], [m[0] for m in second]
    if names[0] != names[1]:
        return [f"the ar members differ: {names[0]} / {names[1]}"]
    told = []
    for (member, fields_a, body_a), (_, fields_b, body_b) in zip(first, second):
        told += [f"{member} (ar member): {key} {fields_a[key]} / {fields_b[key]}"
                 for key in fields_a if fields_a[key] != fields_b[key]]
        if body_a == body_b:
            continue
        if ".tar" in member:
            told += tar_differences(member, body_a, body_b)
        else:
            told += [f"{member}: {line}" for line in how_contents_differ(body_a, body_b)]
    return told or ["the members are alike but the archives' bytes are not"]


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    found = differences(sys.argv[1], sys.argv[2])
    for line in found:
        print(line)
    sys.exit(1 if found else 0)
