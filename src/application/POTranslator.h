#pragma once

#include <QTranslator>

#include <memory>

struct POTranslatorPrivate;

// A translator read from one gettext PO file: comments (only the fuzzy flag),
// msgctxt, msgid, msgstr, continuation strings and C escapes. Plural forms are
// not understood.
class POTranslator : public QTranslator {
    Q_OBJECT
public:
    explicit POTranslator(const QString& filename, QObject* parent = nullptr);
    ~POTranslator() override;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override;

private:
    std::unique_ptr<POTranslatorPrivate> d;
};
