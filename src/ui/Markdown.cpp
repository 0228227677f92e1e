/*
 * Renders through cmark, which takes and returns UTF-8.
 */
#include "ui/Markdown.h"

#include <cmark.h>

#include <cstdlib>

QString markdownToHTML(const QString& markdown)
{
    const QByteArray utf8 = markdown.toUtf8();
    char* buffer = cmark_markdown_to_html(utf8.constData(), size_t(utf8.size()), CMARK_OPT_UNSAFE | CMARK_OPT_NOBREAKS);
    if (!buffer)
        return {};
    const QString html = QString::fromUtf8(buffer);
    // cmark allocates the result with malloc, so it is freed once copied.
    std::free(buffer);
    return html;
}
