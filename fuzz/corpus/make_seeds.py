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
