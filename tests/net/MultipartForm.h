#pragma once

#include <QByteArray>
#include <QList>

// Splits a multipart/form-data body the way a server reads it, so tests can
// check each part's headers and bytes.
struct FormPart {
    QByteArray header(const QByteArray& name) const
    {
        for (const QByteArray& line : headers) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }

    QList<QByteArray> headers;
    QByteArray body;
};

// Empty when the content type has no boundary or the body does not end with
// the closing delimiter.
inline QList<FormPart> parseMultipart(const QByteArray& contentType, const QByteArray& body)
{
    const qsizetype at = contentType.indexOf("boundary=");
    if (!contentType.startsWith("multipart/form-data") || at < 0)
        return {};
    QByteArray boundary = contentType.mid(at + 9);
    if (boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    if (!body.startsWith(delimiter + "\r\n") || !body.trimmed().endsWith(delimiter + "--"))
        return {};

    QList<FormPart> parts;
    qsizetype pos = delimiter.size() + 2;
    while (true) {
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (next < 0)
            return {};
        const QByteArray chunk = body.mid(pos, next - pos);
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        if (split < 0)
            return {};
        FormPart part;
        part.headers = chunk.left(split).split('\n');
        for (auto& line : part.headers)
            line = line.trimmed();
        part.body = chunk.mid(split + 4);
        parts.append(part);
        pos = next + 2 + delimiter.size();
        if (body.mid(pos, 2) == "--")
            return parts;
        pos += 2;  // CRLF after the delimiter
    }
}
