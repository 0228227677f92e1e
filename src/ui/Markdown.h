#pragma once

#include <QString>

// CommonMark to HTML for display. Raw HTML and links of every scheme pass
// through, so the result must be shown by a view that loads nothing itself.
QString markdownToHTML(const QString& markdown);
