#pragma once

#include <QValidator>

// Accepts an absolute address or the name of an existing file or folder; any
// other text is still being typed, never refused.
class UrlValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
};
