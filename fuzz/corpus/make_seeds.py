#!/usr/bin/env python3
"""Writes the few tiny seed inputs of the fuzz targets."""
import gzip, io, os, tarfile, zipfile

here = os.path.dirname(os.path.abspath(__file__))

def put(target, name, data):
    os.makedirs(os.path.join(here, target), exist_ok=True)
    with open(os.path.join(here, target, name), "wb") as f:
        f.write(data)

buf = io.BytesIO()
with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("a/b.txt", "hello hello hello")
    z.writestr("d/", "")
put("fuzz_archive_reader", "small.zip", buf.getvalue())

buf = io.BytesIO()
with tarfile.open(fileobj=buf, mode="w:gz") as t:
    info = tarfile.TarInfo("x.txt"); payload = b"tar data"; info.size = len(payload)
    t.addfile(info, io.BytesIO(payload))
    link = tarfile.TarInfo("l"); link.type = tarfile.SYMTYPE; link.linkname = "x.txt"
    t.addfile(link)
put("fuzz_archive_reader", "small.tar.gz", buf.getvalue())
put("fuzz_archive_reader", "empty.zip", b"PK\x05\x06" + b"\x00" * 18)

put("fuzz_gzip_inflate", "hello.gz", gzip.compress(b"hello gzip", mtime=0))
put("fuzz_gzip_inflate", "empty.gz", gzip.compress(b"", mtime=0))

# Content parsers: the first byte of a mod metadata seed picks the reader
# (0 mods.toml, 1 mcmod.info, 2 fabric, 3 quilt, 4 litemod, 5 nil).
put("fuzz_mod_metadata", "mods.toml", b"\x00" + b'modLoader="javafml"\n[[mods]]\nmodId="m"\nversion="${file.jarVersion}"\n'
    b'[[dependencies.m]]\nmodId="x"\nmandatory=true\n')
put("fuzz_mod_metadata", "mcmod.info", b"\x01" + b'{"modListVersion":2,"modList":[{"modid":"mod_m","requiredMods":["Forge@[1,)","a:b@2"]}]}')
put("fuzz_mod_metadata", "fabric.mod.json", b"\x02" + b'{"schemaVersion":1,"id":"m","authors":["a",{"name":"b"}],'
    b'"license":["MIT"],"icon":{"16":"a","32x32":"b"},"depends":{"fabric-api":"*"}}')
put("fuzz_mod_metadata", "quilt.mod.json", b"\x03" + b'{"schema_version":1,"quilt_loader":{"id":"q","version":"1",'
    b'"metadata":{"contributors":{"a":"b"},"icon":{"128":"i"}},"depends":[{"id":"x"}]}}')
put("fuzz_mod_metadata", "litemod.json", b"\x04" + b'{"name":"L","revision":"2","author":"A"}')
put("fuzz_mod_metadata", "nilmod.css", b"\x05" + b'@nilmod { name: "N"; version: 1; authors: \'A\'; }')

put("fuzz_pack_mcmeta", "component.mcmeta", b'{"pack":{"pack_format":15,"supported_formats":[15,34],'
    b'"description":[{"text":"A","color":"gold","bold":true,"underlined":true,"extra":["b",1.5,true]},'
    b'{"text":"<l>","clickEvent":{"action":"open_url","value":"https://e.org"}}]}} trailing')
put("fuzz_pack_mcmeta", "range.mcmeta", b'{"pack":{"min_format":[82,3],"max_format":88,"description":"d"}}')

buf = io.BytesIO()
with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("META-INF/MANIFEST.MF", "Implementation-Version: 1\n")
    z.writestr("fabric.mod.json", '{"id":"m"}')
    z.writestr("d/", "")
    z.writestr(zipfile.ZipInfo("stored.txt"), "stored")
put("fuzz_zip_directory", "small.jar", buf.getvalue())

# NBT: a named root compound with every tag type, in both byte orders.
import struct

def nbt_string(s, order):
    b = s.encode("utf-8")
    return struct.pack(order + "H", len(b)) + b

def nbt_sample(order):
    body = b""
    body += b"\x01" + nbt_string("byte", order) + b"\x7f"
    body += b"\x02" + nbt_string("short", order) + struct.pack(order + "h", -2)
    body += b"\x03" + nbt_string("int", order) + struct.pack(order + "i", 7)
    body += b"\x04" + nbt_string("long", order) + struct.pack(order + "q", 1 << 40)
    body += b"\x05" + nbt_string("float", order) + struct.pack(order + "f", 0.5)
    body += b"\x06" + nbt_string("double", order) + struct.pack(order + "d", 0.25)
    body += b"\x07" + nbt_string("bytes", order) + struct.pack(order + "i", 3) + b"abc"
    body += b"\x08" + nbt_string("text", order) + nbt_string("h\u00e9", order)
    body += b"\x09" + nbt_string("list", order) + b"\x0a" + struct.pack(order + "i", 1) + b"\x00"
    body += b"\x0b" + nbt_string("ints", order) + struct.pack(order + "i", 2) + struct.pack(order + "ii", 1, 2)
    body += b"\x0c" + nbt_string("longs", order) + struct.pack(order + "i", 1) + struct.pack(order + "q", -1)
    body += b"\x0a" + nbt_string("Data", order) + b"\x08" + nbt_string("LevelName", order) + nbt_string("W", order) + b"\x00"
    return b"\x0a" + nbt_string("", order) + body + b"\x00"

put("fuzz_nbt_reader", "sample-big.nbt", nbt_sample(">"))
put("fuzz_nbt_reader", "sample-little.nbt", nbt_sample("<"))
put("fuzz_nbt_reader", "game-strings.nbt", b"\x0a\x00\x00\x08\x00\x01n\x00\x08a\xc0\x80\xed\xa0\xbd\xed\xb8\x80\x00")
put("fuzz_level_dat", "level.dat", gzip.compress(nbt_sample(">"), mtime=0))

# Status replies: first byte is the piece size, then a length-prefixed packet.
def varint(n):
    out = b""
    while n > 127:
        out += bytes([(n & 0x7f) | 0x80]); n >>= 7
    return out + bytes([n])

status = b'{"players":{"online":3}}'
packet = varint(0) + varint(len(status)) + status
put("fuzz_status_reply", "status", b"\x02" + varint(len(packet)) + packet)
put("fuzz_status_reply", "too-big", b"\x00\xff\xff\xff\xff\x0f")
