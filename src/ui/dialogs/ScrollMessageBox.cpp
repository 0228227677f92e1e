/*
 * Shows a question above a scrollable HTML body, with OK, Cancel and an optional tick box. The
 * body goes into a browser widget whose document and widget both refuse to load resources, and a
 * clicked link leaves the dialog only after its address passes a check for http or https. The
 * caller reads the dialog result and isChecked() separately.
 */
#include "ui/dialogs/ScrollMessageBox.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>

namespace {
// The body may name pictures or pages on this machine; none of them is read.
// The document is where it counts: asked for a resource that its widget does
// not give, a plain QTextDocument reads local files itself.
class NoResourceDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    // An invalid variant means "nothing found", so a picture named in the body is simply not
    // drawn.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

class WebOnlyBrowser : public QTextBrowser {
public:
    // The document is swapped in before any HTML is set, so the body is parsed into this one.
    // Having the browser as parent ties its lifetime to the widget.
    explicit WebOnlyBrowser(QWidget* parent) : QTextBrowser(parent) { setDocument(new NoResourceDocument(this)); }

    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// The host is required as well as the scheme: a file address fails on its scheme, and an http
// address without a host fails too.
bool scrollMessageBoxIsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
}  // namespace

ScrollMessageBox::ScrollMessageBox(QWidget* parent, const QString& title, const QString& text, const QString& body,
                                   const QString& option)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ScrollMessageBox"));
    resize(500, 455);
    setWindowTitle(title);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));

    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    // The text is always parsed as HTML, so a caller must escape names that may contain markup
    // characters.
    label->setTextFormat(Qt::RichText);
    label->setText(text);
    grid->addWidget(label, 0, 0);

    auto* browser = new WebOnlyBrowser(this);
    browser->setObjectName(QStringLiteral("textBrowser"));
    browser->setAcceptRichText(true);
    // Links are handed to the browser here, never followed inside the box.
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    browser->setHtml(body);
    // A screen reader names the list by the question's first line.
    QTextDocument question;
    question.setHtml(text);
    // Line breaks have to be newlines before section() cuts at the first one; a question of two
    // lines is then announced by its first line alone.
    const QString plainQuestion = question.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n'));
    browser->setAccessibleName(plainQuestion.section(QLatin1Char('\n'), 0, 0).trimmed());
    // anchorClicked is still emitted with link opening turned off. An address that fails the check
    // does nothing when clicked.
    connect(browser, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        if (scrollMessageBoxIsWebAddress(url))
            QDesktopServices::openUrl(url);
    });
    grid->addWidget(browser, 1, 0);

    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("bottomHBoxLayout"));
    // Created even when there is no option text, so isChecked() has a box to read and returns
    // false for the hidden one.
    m_option = new QCheckBox(this);
    m_option->setObjectName(QStringLiteral("optionCheckBox"));
    m_option->setVisible(false);
    bottom->addWidget(m_option);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    bottom->addWidget(buttons);
    grid->addLayout(bottom, 2, 0);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    if (!option.isEmpty()) {
        m_option->setText(option);
        m_option->setVisible(true);
    }
}

// Reports the box as it stands, whether the dialog was accepted or cancelled.
bool ScrollMessageBox::isChecked() const
{
    return m_option->isChecked();
}
